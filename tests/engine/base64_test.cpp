/*
 * Checks Base64 encoding and decoding against known vectors, all byte values and malformed text,
 * and the range and generator of the engine's random numbers. The string form of the decoder
 * returns a result that tests false on failure, while the pointer form returns a length and
 * allocates a buffer.
 */
#include "engine/base64.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/random.h"

namespace {

struct Vector {
  const char* encoded;
  const char* decoded;
};

// The test vectors of RFC 4648, section 10.
const Vector kVectors[] = {{"", ""},
                           {"Zg==", "f"},
                           {"Zm8=", "fo"},
                           {"Zm9v", "foo"},
                           {"Zm9vYg==", "foob"},
                           {"Zm9vYmE=", "fooba"},
                           {"Zm9vYmFy", "foobar"}};

TEST(Base64, DecodesAndEncodesTheStandardVectors) {
  for (const Vector& v : kVectors) {
    auto decoded = eng::base64Decode(std::string(v.encoded));
    ASSERT_TRUE(decoded) << v.encoded;
    EXPECT_EQ(std::string(decoded->begin(), decoded->end()), v.decoded);
    EXPECT_EQ(eng::base64Encode(std::string(v.decoded)), v.encoded);
  }
}

TEST(Base64, BinaryRoundTripAndLineBreaks) {
  std::string bytes;
  for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
  std::string text = eng::base64Encode(bytes);
  // The 256 bytes encode to 344 characters; the decoder has to skip the line breaks and the space
  // put among them.
  text.insert(20, "\n");
  text.insert(45, "\r\n ");
  auto decoded = eng::base64Decode(text);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(std::string(decoded->begin(), decoded->end()), bytes);
}

TEST(Base64, RejectsMalformedInput) {
  // "Zh==" has valid characters and padding, but "h" is 33, whose low four bits are not zero and
  // belong to no byte; "Zg==" with 32 is accepted.
  for (const char* bad : {"Zm9v!", "Z", "Zm9vY", "Zg=a", "Zg===", "Zh=="}) {
    EXPECT_FALSE(eng::base64Decode(std::string(bad))) << bad;
  }
}

TEST(Base64, PointerFormAllocatesTheResult) {
  const std::string in = "aGVsbG8gd29ybGQ=";
  unsigned char* out = nullptr;
  // 16 characters with one pad give 12 - 1 = 11 bytes. The caller owns the buffer and returns it
  // with free; on failure the pointer is null.
  int n = eng::base64Decode(reinterpret_cast<const unsigned char*>(in.data()),
                            static_cast<unsigned>(in.size()), &out);
  ASSERT_EQ(n, 11);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 11), "hello world");
  std::free(out);
  n = eng::base64Decode(reinterpret_cast<const unsigned char*>("@@"), 2, &out);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(out, nullptr);
}

TEST(Random, IntegersStayInTheirInclusiveRange) {
  eng::randomEngine().seed(7);
  bool sawMin = false, sawMax = false;
  for (int i = 0; i < 2000; ++i) {
    int v = eng::random_int(-3, 3);
    ASSERT_GE(v, -3);
    ASSERT_LE(v, 3);
    sawMin = sawMin || v == -3;
    sawMax = sawMax || v == 3;
  }
  EXPECT_TRUE(sawMin && sawMax);
  // The shared engine is a standard 32-bit Mersenne twister: its 10000th output from the default
  // seed is fixed by the C++ standard.
  eng::randomEngine().seed(5489u);
  eng::randomEngine().discard(9999);
  EXPECT_EQ(eng::randomEngine()(), 4123659995u);
}

}  // namespace
