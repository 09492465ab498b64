#pragma once
// Text code pages. The old formats hold text in an "OEM" code page (CP850 unless the
// user chose another); the host code page is UTF-8. Conversion goes through the platform
// layer (iconv on Linux, the system's code pages on Windows);
// characters without a mapping become '?'.
#include <array>
#include <string>
#include <string_view>

// The OEM code page in use, a name such as "CP850".
const std::string& OemCodePage();
// Selects the OEM code page; false (and no change) when the system does not know it.
bool SetOemCodePage(const std::string& name);

// True when text has no byte above 127: the same in every code page that keeps ASCII.
bool IsAscii(std::string_view text);

std::string OemToHost(std::string_view oem);
std::string HostToOem(std::string_view host);

// Converts many texts from the OEM code page in use when it was made: a single-byte code
// page through a table of its 256 characters made once (the system is asked per character only
// then), any other through OemToHost. Gives what OemToHost gives.
class OemTextDecoder {
 public:
  OemTextDecoder();
  // oem in the host code page, into out.
  void ToHost(std::string_view oem, std::string& out) const;

 private:
  bool byByte_ = false;
  std::array<std::string, 256> table_;
};
