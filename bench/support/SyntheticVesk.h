#pragma once
// A synthetic VESK dictionary for the benchmarks: sections of 500 variables, every variable
// with a label, value labels and two ranges, every section with a form that shows each
// variable at its screen position and a line of text per variable.
#include <string>

#include "tests/vesk/VeskBuilder.h"

constexpr int kVeskVarsPerSection = 500;

inline std::string SyntheticVeskBytes(int sections) {
  using namespace vesktest;
  VeskBuilder b;
  HeaderSpec h;
  h.labels = {"Synthetic survey"};
  b.Header(h);
  for (int s = 0; s < sections; ++s) {
    const std::string sec = "S" + std::to_string(s);
    std::string text;
    b.Section({.name = sec, .code = std::to_string(s % 10), .labels = {"Section " + sec}});
    for (int v = 0; v < kVeskVarsPerSection; ++v) {
      const std::string name = "V" + std::to_string(s * kVeskVarsPerSection + v);
      b.Variable({.name = name, .start = static_cast<int16_t>(2 + 2 * v), .len = 2, .form = "F" + sec,
                  .missing = 99, .row = static_cast<uint8_t>(v % 20), .col = static_cast<uint8_t>(v / 20 * 3),
                  .ranges = {{1, 10}, {98, 99}},
                  .labels = {"Question " + name, "1", "Yes", "2", "No", "99", "Missing"}});
      text += "Q" + std::to_string(v) + "\t[  ]\n";
    }
    b.Form({.name = "F" + sec, .lines = kVeskVarsPerSection, .fields = kVeskVarsPerSection, .text = text});
  }
  b.Key({.tag = 'M', .vars = {"V0"}});
  return b.Bytes();
}
