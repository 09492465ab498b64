#include "libs/util/CodePage.h"

#include <mutex>
#include <string>

#include "libs/platform/Platform.h"

namespace {

constexpr const char* kHostCodePage = "UTF-8";

std::string Convert(std::string_view text, const std::string& from, const std::string& to) {
  return platform::CodePageConverter(from, to).Convert(text);
}

bool IsKnownCodePage(const std::string& name) { return platform::CodePageConverter(name, kHostCodePage).Usable(); }

// True when the printable ASCII characters stay themselves in the code page, so that
// ASCII text needs no conversion.
bool KeepsAscii(const std::string& name) {
  std::string ascii;
  for (char c = 0x20; c < 0x7F; ++c) ascii.push_back(c);
  return Convert(ascii, kHostCodePage, name) == ascii;
}

// The program-wide OEM code page, chosen once by the user; readers on any thread.
struct OemSetting {
  std::mutex mutex;
  std::string name = "CP850";
  bool keepsAscii = true;
};

OemSetting& Setting() {
  static OemSetting setting;
  return setting;
}

std::pair<std::string, bool> CurrentOem() {
  OemSetting& s = Setting();
  std::lock_guard<std::mutex> lock(s.mutex);
  return {s.name, s.keepsAscii};
}

}  // namespace

bool IsAscii(std::string_view text) {
  for (char c : text)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

const std::string& OemCodePage() {
  // One copy per thread, so the reference stays valid while another thread changes it.
  thread_local std::string name;
  name = CurrentOem().first;
  return name;
}

bool SetOemCodePage(const std::string& name) {
  if (name.empty() || !IsKnownCodePage(name)) return false;
  bool keeps = KeepsAscii(name);
  OemSetting& s = Setting();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.name = name;
  s.keepsAscii = keeps;
  return true;
}

std::string OemToHost(std::string_view oem) {
  auto [name, keepsAscii] = CurrentOem();
  if (keepsAscii && IsAscii(oem)) return std::string(oem);
  return Convert(oem, name, kHostCodePage);
}

std::string HostToOem(std::string_view host) {
  auto [name, keepsAscii] = CurrentOem();
  if (keepsAscii && IsAscii(host)) return std::string(host);
  return Convert(host, kHostCodePage, name);
}

OemTextDecoder::OemTextDecoder() {
  const platform::CodePageConverter toHost(CurrentOem().first, kHostCodePage);
  if (!toHost.Usable()) return;
  // A code page is read byte by byte when every byte converts alone and the bytes together
  // convert to the same as one by one (no shift states, no multibyte characters).
  std::string all, oneByOne;
  bool whole = true;
  for (int b = 0; b < 256; ++b) {
    const char byte = static_cast<char>(b);
    all.push_back(byte);
    table_[static_cast<size_t>(b)] = toHost.Convert(std::string_view(&byte, 1));
    oneByOne += table_[static_cast<size_t>(b)];
    // A lead byte of a multibyte code page converts to '?' alone.
    if (table_[static_cast<size_t>(b)] == "?" && b != '?') whole = false;
  }
  byByte_ = whole && toHost.Convert(all) == oneByOne;
}

void OemTextDecoder::ToHost(std::string_view oem, std::string& out) const {
  out.clear();
  if (!byByte_) {
    out = OemToHost(oem);
    return;
  }
  for (char c : oem) {
    const std::string& host = table_[static_cast<unsigned char>(c)];
    if (host.size() == 1)
      out.push_back(host[0]);
    else
      out += host;
  }
}
