/*
 * Reads and writes string values under the HKEY_CURRENT_USER key built in the constructor. A read
 * asks RegGetValueW twice, first for the size and then for the text, and falls back to the default
 * on any failure. A write creates the key on demand and drops errors.
 */
#include "app/wizard-win32/RegistrySettings.h"

#include <windows.h>

#include "libs/platform/Platform.h"

CRegistrySettings::CRegistrySettings(const std::string& organization, const std::string& application)
    : m_sKey(platform::Utf16Of("Software\\" + organization + "\\" + application + "\\" + kSettingsSection)) {}

std::string CRegistrySettings::GetString(const std::string& key, const std::string& defaultValue) const {
  const std::wstring name = platform::Utf16Of(key);
  // The call with no buffer only reports the size in bytes; a missing key or value, or one that is
  // not REG_SZ, gives the default.
  DWORD bytes = 0;
  if (RegGetValueW(HKEY_CURRENT_USER, m_sKey.c_str(), name.c_str(), RRF_RT_REG_SZ, nullptr, nullptr, &bytes) !=
      ERROR_SUCCESS)
    return defaultValue;
  // One spare wchar_t beyond the reported size, so that 10 bytes give room for 6 characters.
  std::wstring value(bytes / sizeof(wchar_t) + 1, L'\0');
  bytes = static_cast<DWORD>(value.size() * sizeof(wchar_t));
  if (RegGetValueW(HKEY_CURRENT_USER, m_sKey.c_str(), name.c_str(), RRF_RT_REG_SZ, nullptr, value.data(), &bytes) !=
      ERROR_SUCCESS)
    return defaultValue;
  // Cuts the text at its first '\0', dropping the terminator and the spare room.
  value.resize(wcslen(value.c_str()));
  return platform::Utf8OfUtf16(value);
}

void CRegistrySettings::WriteString(const std::string& key, const std::string& value) {
  HKEY hKey = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, m_sKey.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &hKey, nullptr) !=
      ERROR_SUCCESS)
    return;
  const std::wstring data = platform::Utf16Of(value);
  // The size counts the terminating '\0': "ab" is (2 + 1) * 2 = 6 bytes.
  RegSetValueExW(hKey, platform::Utf16Of(key).c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(data.c_str()),
                 static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t)));
  RegCloseKey(hKey);
}
