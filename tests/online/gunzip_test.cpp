/*
 * Checks the parts of Parse that need neither a server nor a client object: recognising and
 * inflating gzip data, the arithmetic that picks a deal's position, and the table from catalogue
 * game to server number. Most cases sit in tables of rows, and payloads are built in memory from
 * strings and then damaged or cut where a failure is wanted. The tests share no state, so they can
 * run in any order.
 */
#include <gtest/gtest.h>

#include "online_fixture.h"

using online_test::gzip;

namespace {

std::vector<unsigned char> bytes(const std::string& s) {
  return {s.begin(), s.end()};
}

std::string text(const std::vector<unsigned char>& b) {
  return {b.begin(), b.end()};
}

// zlib format (RFC 1950) rather than gzip.
std::string zlibWrapped(const std::string& s) {
  // compressBound gives the worst-case size, so compress cannot run out of room. `length` goes in
  // as the capacity and comes back as the bytes written, which is where the result is cut.
  std::vector<unsigned char> out(compressBound(s.size()));
  uLongf length = out.size();
  compress(out.data(), &length, reinterpret_cast<const Bytef*>(s.data()), s.size());
  return {out.begin(), out.begin() + static_cast<std::ptrdiff_t>(length)};
}

}  // namespace

TEST(Gunzip, RecognisesGzipByItsFirstTwoBytes) {
  EXPECT_TRUE(Parse::isGzippedData({0x1F, 0x8B}));
  EXPECT_TRUE(Parse::isGzippedData(bytes(gzip("x"))));
  EXPECT_FALSE(Parse::isGzippedData({0x8B, 0x1F}));
  EXPECT_FALSE(Parse::isGzippedData({0x1F}));
  EXPECT_FALSE(Parse::isGzippedData({}));
  EXPECT_FALSE(Parse::isGzippedData(bytes(zlibWrapped("x"))));
}

TEST(Gunzip, AnswersTheTextAndOneNulOrNothing) {
  const std::string deal = online_test::dealFor(4);
  const std::string exact(Parse::kInflateLimit, 'e');
  const std::string over(Parse::kInflateLimit + 1, 'o');
  const std::string whole = gzip(deal);
  std::string corrupt = whole;
  // The middle byte lies in the deflate data, past the 10-byte header and before the 8-byte
  // trailer. XOR with a non-zero value is sure to change it.
  corrupt[corrupt.size() / 2] = static_cast<char>(corrupt[corrupt.size() / 2] ^ 0x55);
  std::string badCrc = whole;
  // The trailer is a 4-byte CRC followed by a 4-byte length, so size() - 6 is the third byte of
  // the CRC. The deflate data stays intact and only the checksum can fail.
  badCrc[badCrc.size() - 6] = static_cast<char>(badCrc[badCrc.size() - 6] ^ 0x01);
  struct Row {
    std::string input;
    std::string expected;  // without the NUL; "" means an empty answer
    const char* why;
  };
  const Row rows[] = {
      {whole, deal, "a deal"},
      {gzip("a"), "a", "one byte"},
      {gzip(exact), exact, "exactly the limit"},
      {gzip(over), "", "one byte past the limit"},
      {gzip(std::string(1 << 20, 'z')), "", "a megabyte bomb"},
      {whole.substr(0, whole.size() / 2), "", "truncated in the middle"},
      {whole.substr(0, whole.size() - 4), "", "truncated trailer"},
      {whole.substr(0, 2), "", "only the magic bytes"},
      {corrupt, "", "damaged deflate data"},
      {badCrc, "", "wrong checksum"},
      {zlibWrapped(deal), "", "zlib instead of gzip"},
      {deal, "", "plain text"},
      {"", "", "nothing"},
  };
  for (const Row& r : rows) {
    const auto out = Parse::gunzippedData(bytes(r.input));
    if (r.expected.empty()) {
      EXPECT_TRUE(out.empty()) << r.why;
    } else {
      // The terminating NUL is counted in the size: "a" must come back as two bytes.
      ASSERT_EQ(out.size(), r.expected.size() + 1) << r.why;
      EXPECT_EQ(out.back(), 0) << r.why;
      EXPECT_EQ(text(out).substr(0, r.expected.size()), r.expected) << r.why;
    }
  }
}

TEST(Walk, PositionsWrapWithoutOverflow) {
  struct Row {
    int offset, played, count, expected;
  };
  // Worked example: 12 % 5 is 2, and 2 + 3 played is 5, which wraps to 0. The rows near 2147483647
  // would overflow an int if offset and played were added before the modulo. A count of zero or
  // less answers 0, and offset -3 with count 5 answers 2, not the -3 that % alone gives.
  const Row rows[] = {
      {12, 0, 5, 2},
      {12, 1, 5, 3},
      {12, 2, 5, 4},
      {12, 3, 5, 0},
      {12, 4, 5, 1},
      {2147483647, 2147483647, 2147483647, 0},
      {2147483647, 1, 2147483647, 1},
      {2147483646, 2147483647, 1000, (2147483646 % 1000 + 2147483647 % 1000) % 1000},
      {0, 0, 1, 0},
      {7, 3, 0, 0},
      {7, 3, -4, 0},
      {-3, 0, 5, 2},
  };
  for (const Row& r : rows)
    EXPECT_EQ(Parse::walkPosition(r.offset, r.played, r.count), r.expected)
        << r.offset << " + " << r.played << " mod " << r.count;
}

TEST(Translation, EveryServedGameHasOneServerNumber) {
  EXPECT_EQ(Parse::serverTranslation.back(), -1);
  EXPECT_EQ(Parse::serverTranslation[8], 40);
  EXPECT_EQ(Parse::serverTranslation[45], Parse::kNotServed);
  EXPECT_EQ(Parse::serverTranslation[53], 48);
  std::vector<int> seen;
  for (int i = 0; i < Parse::kGames; ++i) {
    const int n = Parse::serverTranslation[static_cast<std::size_t>(i)];
    if (n == Parse::kNotServed) continue;
    // Two catalogue games with one server number would share a server class and a count.
    EXPECT_EQ(std::count(seen.begin(), seen.end(), n), 0) << "server number " << n << " twice";
    seen.push_back(n);
  }
  EXPECT_EQ(seen.size(), 53u);
}
