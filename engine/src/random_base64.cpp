/*
 * Supplies random numbers and base64 conversion. The random functions draw from one engine, seeded
 * once on first use. The base64 decoder is strict about padding and leftover bits but skips
 * spaces, tabs and line breaks; the pointer overloads wrap the same conversion for callers with
 * raw buffers.
 */
#include <cstdlib>
#include <cstring>

#include "engine/base64.h"
#include "engine/random.h"

namespace eng {

std::mt19937& randomEngine() {
  static std::mt19937 engine{std::random_device{}()};
  return engine;
}

// Both ends are included, and reversed bounds are swapped, as the distribution requires min <=
// max.
int random_int(int min, int max) {
  if (max < min) std::swap(min, max);
  std::uniform_int_distribution<int> d(min, max);
  return d(randomEngine());
}

float random_real(float min, float max) {
  // Written as a negation so that a NaN bound also returns min instead of reaching the
  // distribution.
  if (!(min < max)) return min;
  std::uniform_real_distribution<float> d(min, max);
  return d(randomEngine());
}

namespace {
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int valueOf(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}
}  // namespace

std::optional<std::vector<unsigned char>> base64Decode(std::string_view text) {
  std::vector<unsigned char> out;
  out.reserve(text.size() * 3 / 4);
  unsigned int buffer = 0;
  int bits = 0;
  int symbols = 0;
  int padding = 0;
  for (unsigned char c : text) {
    if (c == ' ' || c == '\n' || c == '\r' || c == '\t') continue;
    if (c == '=') {
      ++padding;
      ++symbols;
      continue;
    }
    if (padding > 0) return std::nullopt;  // data after padding
    int v = valueOf(c);
    if (v < 0) return std::nullopt;
    ++symbols;
    // Six bits enter per symbol and a byte leaves once eight are waiting. For "TWE=" the values
    // 19, 22 and 4 give 77 and 97, "Ma", with two zero bits left. Old high bits shift out of the
    // unsigned buffer harmlessly.
    buffer = (buffer << 6) | static_cast<unsigned int>(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<unsigned char>((buffer >> bits) & 0xFF));
    }
  }
  if (padding > 2) return std::nullopt;
  // Padded input must come in whole groups of four; unpadded input may stop after 2 or 3 symbols.
  if (padding > 0 && symbols % 4 != 0) return std::nullopt;
  // A single symbol in the last group carries six bits, too few for a byte.
  if (symbols % 4 == 1) return std::nullopt;
  // Leftover bits must be zero in a canonical encoding.
  if (bits > 0 && (buffer & ((1u << bits) - 1)) != 0) return std::nullopt;
  return out;
}

// On success the caller owns the malloc'd buffer and must free() it. Invalid input and input that
// decodes to nothing both return 0 with *out null.
int base64Decode(const unsigned char* in, unsigned int length, unsigned char** out) {
  if (!out) return 0;
  *out = nullptr;
  if (!in) return 0;
  auto decoded = base64Decode(std::string_view(reinterpret_cast<const char*>(in), length));
  if (!decoded || decoded->empty()) return 0;
  *out = static_cast<unsigned char*>(std::malloc(decoded->size()));
  if (!*out) return 0;
  std::memcpy(*out, decoded->data(), decoded->size());
  return static_cast<int>(decoded->size());
}

std::string base64Encode(const unsigned char* data, std::size_t length) {
  std::string out;
  out.reserve((length + 2) / 3 * 4);
  for (std::size_t i = 0; i < length; i += 3) {
    // Missing bytes count as zero and their symbols become '='. The single byte 77 gives 19, 16
    // and two pads, "TQ==".
    unsigned int n = static_cast<unsigned int>(data[i]) << 16;
    if (i + 1 < length) n |= static_cast<unsigned int>(data[i + 1]) << 8;
    if (i + 2 < length) n |= data[i + 2];
    out += kAlphabet[(n >> 18) & 63];
    out += kAlphabet[(n >> 12) & 63];
    out += i + 1 < length ? kAlphabet[(n >> 6) & 63] : '=';
    out += i + 2 < length ? kAlphabet[n & 63] : '=';
  }
  return out;
}

std::string base64Encode(std::string_view data) {
  return base64Encode(reinterpret_cast<const unsigned char*>(data.data()), data.size());
}

}  // namespace eng
