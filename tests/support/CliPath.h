#pragma once
// The tool the end-to-end tests start: the one this build made (TRAVO_CLI_PATH, set by
// CMake), or the program TRAVO_TEST_CLI names: the Windows build's script that starts its
// .exe under wine, so that the same tests try the Windows tool.
#include <cstdlib>

inline const char* CliUnderTest() {
  static const char* const chosen = [] {
    const char* other = std::getenv("TRAVO_TEST_CLI");
    return other != nullptr && *other != '\0' ? other : TRAVO_CLI_PATH;
  }();
  return chosen;
}

// True while the tests try the Windows tool (TRAVO_TEST_CLI_DRIVE names its drive): a case
// whose file name Windows cannot hold ('"', '\\' within a name) has no Windows form.
inline bool WindowsToolUnderTest() {
  const char* drive = std::getenv("TRAVO_TEST_CLI_DRIVE");
  return drive != nullptr && *drive != '\0';
}
