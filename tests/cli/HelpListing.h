#pragma once
// Reading the tool's full help text back in tests.
#include <sstream>
#include <string>
#include <vector>

// The command names of the full help's "Commands:" list.
inline std::vector<std::string> ListedCommands(const std::string& help) {
  std::vector<std::string> commands;
  const size_t start = help.find("\nCommands:\n");
  if (start == std::string::npos) return commands;
  std::istringstream lines(help.substr(start + 11));
  for (std::string line; std::getline(lines, line) && !line.empty();) {
    std::istringstream words(line);
    std::string name;
    words >> name;
    commands.push_back(name);
  }
  return commands;
}

// The forms of the "usage:" lines of a help text or a usage error, without "usage: " and
// the indentation of the lines after it.
inline std::vector<std::string> UsageForms(const std::string& text) {
  std::vector<std::string> forms;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("usage: ", 0) == 0 || (!forms.empty() && line.rfind("       ", 0) == 0)) {
      forms.push_back(line.substr(7));
    } else if (!forms.empty()) {
      break;
    }
  }
  return forms;
}
