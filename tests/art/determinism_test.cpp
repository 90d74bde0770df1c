// The generator gives the same bytes every time, and the build copied the hand-written resources (rules
// texts) into the resource tree.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "resource_files.hpp"

namespace arttest {
namespace {

namespace fs = std::filesystem;

TEST(Generator, SecondRunWritesTheSameBytes) {
  // The process id keeps parallel runs apart. Ids are reused, so leftovers from an older run are
  // removed first.
  const fs::path out = fs::temp_directory_path() / ("artgen_again_" + std::to_string(::getpid()));
  fs::remove_all(out);
  // Quoted so that paths with spaces reach the shell as one argument each.
  const std::string command = std::string("\"") + ARTGEN_PATH + "\" \"" + out.string() + "\"";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  int compared = 0;
  // The new output is what is walked, so a file present only in the build's tree goes unnoticed
  // here.
  for (const char* sub : {"atlases", "res"}) {
    for (const auto& entry : fs::directory_iterator(out / sub)) {
      const fs::path built = fs::path(resource_dir()) / sub / entry.path().filename();
      ASSERT_TRUE(fs::exists(built)) << built;
      EXPECT_EQ(read_file(entry.path().string()), read_file(built.string())) << entry.path().filename();
      ++compared;
    }
  }
  // Without a minimum, an almost empty output would pass.
  EXPECT_GT(compared, 40);
  fs::remove_all(out);
}

TEST(Generator, HandWrittenResourcesAreCopied) {
  const fs::path source = TARROW_SOURCE_RESOURCES;
  if (!fs::is_directory(source)) GTEST_SKIP() << "no hand-written resources yet";
  int copied = 0;
  for (const auto& entry : fs::recursive_directory_iterator(source)) {
    if (!entry.is_regular_file()) continue;
    // The path relative to the source is kept, so a file copied into the wrong subdirectory fails.
    const fs::path target = fs::path(resource_dir()) / fs::relative(entry.path(), source);
    EXPECT_EQ(read_file(entry.path().string()), read_file(target.string())) << target;
    ++copied;
  }
  EXPECT_GT(copied, 0);
}

}  // namespace
}  // namespace arttest
