#pragma once
// Where the benchmarks put their files: TRAVO_BENCH_DIR when set, else /tmp.
#include <cstdlib>
#include <string>

inline std::string BenchDir() {
  const char* dir = std::getenv("TRAVO_BENCH_DIR");
  return dir && *dir ? dir : "/tmp";
}
