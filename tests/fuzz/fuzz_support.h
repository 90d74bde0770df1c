// Small helpers the fuzz targets share.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace fuzz {

// A property of the target that failed: the fuzzer sees a crash and keeps the input.
inline void check(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "fuzz target: %s\n", what);
    std::abort();
  }
}

// Where the targets keep the files they write: in memory where the system has such a folder (the
// settings store syncs what it writes), else the temporary folder.
inline std::filesystem::path scratchFolder() {
  return std::filesystem::is_directory("/dev/shm") ? std::filesystem::path("/dev/shm")
                                                   : std::filesystem::temp_directory_path();
}

}  // namespace fuzz
