// The command line: every option, and the one-line refusals of bad values.
#include "options.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The program name goes in front because a real argument list has it at index 0. The vector is
// taken by value, so the caller's list stays as it was.
ParseResult parse(std::vector<const char*> args) {
  args.insert(args.begin(), "tarrow-solitaire");
  return parseOptions(static_cast<int>(args.size()), args.data());
}

TEST(Options, ReadsEveryOption) {
  const ParseResult r = parse({"--data-dir", "/tmp/x", "--size", "800x1280", "--headless", "--game", "2",
                               "--server", "https://deals.example", "--script", "-"});
  // A refused command line ends the test here, before options that were not fully read are
  // compared.
  ASSERT_EQ(r.error, "");
  EXPECT_EQ(r.options.dataDir, "/tmp/x");
  EXPECT_FLOAT_EQ(r.options.width, 800);
  EXPECT_FLOAT_EQ(r.options.height, 1280);
  EXPECT_TRUE(r.options.headless);
  EXPECT_EQ(r.options.game, 2);
  EXPECT_EQ(r.options.server, "https://deals.example");
  EXPECT_EQ(r.options.script, "-");
}

TEST(Options, RefusesBadValuesWithOneLine) {
  // The values fail in different ways: out of range, as 54 is one past the last game; trailing
  // text, as in "1a"; the wrong scheme; or an option at the end of the line with no value after
  // it.
  const std::vector<std::vector<const char*>> bad = {
      {"--size", "800"},       {"--size", "0x600"}, {"--size", "800x-1"}, {"--size", "axb"},
      {"--game", "54"},        {"--game", "-1"},    {"--game", "1a"},     {"--game"},
      {"--server", "ftp://x"}, {"--script", ""},    {"--bogus"},          {"--data-dir"},
  };
  for (const auto& args : bad) {
    const ParseResult r = parse(args);
    EXPECT_FALSE(r.error.empty()) << args[0];
    EXPECT_EQ(r.error.find('\n'), std::string::npos) << r.error;
  }
}

TEST(Options, SizeAndNumbersAreWholeTexts) {
  EXPECT_EQ(parseSize("1280x800"), std::make_pair(1280, 800));
  EXPECT_FALSE(parseSize("1280x800x2"));
  EXPECT_FALSE(parseSize(" 1280x800"));
  // A leading plus is refused although 5 lies within the limits. The next line shows that the
  // upper limit itself is accepted.
  EXPECT_FALSE(parseInt("+5", 0, 10));
  EXPECT_EQ(parseInt("53", 0, 53), 53);
}

}  // namespace
