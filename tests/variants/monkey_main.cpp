// The soak command of the rules monkey: the monkey test with a larger budget.
//   rules_monkey --soak N [--seed S] [--animated] [--deal STATE] [gtest options, e.g.
//   --gtest_filter=*Spider*]
// N is the number of actions per game.

#include <cstdlib>
#include <cstring>
#include <iostream>

#include "tests/variants/monkey.h"

namespace {
int usage(const char* program) {
  std::cerr << "usage: " << program
            << " --soak N [--seed S] [--rewind-every K] [--animated] [--deal STATE] [gtest options]\n";
  return 2;
}

bool readCount(const char* text, long& value) {
  char* end = nullptr;
  value = std::strtol(text, &end, 10);
  return end && *end == '\0' && value > 0;
}
}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  monkey::Options& options = monkey::budget();
  bool soak = false;
  for (int i = 1; i < argc; ++i) {
    const bool hasValue = i + 1 < argc;
    long value = 0;
    if (std::strcmp(argv[i], "--soak") == 0 && hasValue && readCount(argv[i + 1], value)) {
      options.actions = static_cast<int>(value);
      soak = true;
      ++i;
    } else if (std::strcmp(argv[i], "--seed") == 0 && hasValue && readCount(argv[i + 1], value)) {
      options.seed = static_cast<std::uint32_t>(value);
      ++i;
    } else if (std::strcmp(argv[i], "--rewind-every") == 0 && hasValue && readCount(argv[i + 1], value)) {
      options.rewindEvery = static_cast<int>(value);
      ++i;
    } else if (std::strcmp(argv[i], "--deal") == 0 && hasValue) {
      options.deal = argv[++i];
    } else if (std::strcmp(argv[i], "--animated") == 0) {
      options.animated = true;
    } else {
      return usage(argv[0]);
    }
  }
  if (!soak) return usage(argv[0]);
  options.report = true;
  return RUN_ALL_TESTS();
}
