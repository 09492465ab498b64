#pragma once
// Texts of forms (kind 4) measured with the system's fonts through GDI while one lives, as
// the command-line tool measures them. Its own file, without <windows.h>: the forms
// library has a LOGFONT of its own.
#include <memory>

class CSystemFontMeasuring {
 public:
  CSystemFontMeasuring();
  ~CSystemFontMeasuring();
  CSystemFontMeasuring(const CSystemFontMeasuring&) = delete;
  CSystemFontMeasuring& operator=(const CSystemFontMeasuring&) = delete;

 private:
  struct Installed;
  std::unique_ptr<Installed> m_installed;
};
