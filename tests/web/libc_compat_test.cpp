// The page's stand-ins for the floating-point std::from_chars and std::to_chars (web/libc_compat.h),
// built with emcc and run under Node.js by `bash scripts/web.sh test`. Exit status: the failures.
#include "web/libc_compat.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

struct ParseCase {
  const char* text;
  bool ok;
  double value;
  int used;  // characters read
  std::errc error;
};

const ParseCase kParses[] = {
    {"1.5", true, 1.5, 3, std::errc()},
    {"-2e3x", true, -2000, 4, std::errc()},
    {"0x1p3", true, 0, 1, std::errc()},  // no hexadecimal without chars_format::hex
    {"-0x10", true, -0.0, 2, std::errc()},
    {"7", true, 7, 1, std::errc()},
    {" 1", false, 0, 0, std::errc::invalid_argument},
    {"+1", false, 0, 0, std::errc::invalid_argument},
    {"abc", false, 0, 0, std::errc::invalid_argument},
    {"", false, 0, 0, std::errc::invalid_argument},
    {"1e999", false, 0, 5, std::errc::result_out_of_range},
};

}  // namespace

int main() {
  int failures = 0;
  for (const ParseCase& c : kParses) {
    double value = 42;
    const std::from_chars_result r = std::from_chars(c.text, c.text + std::strlen(c.text), value);
    const bool ok = r.ec == std::errc();
    const bool right = ok == c.ok && r.ec == c.error && r.ptr - c.text == c.used &&
                       (ok ? value == c.value && std::signbit(value) == std::signbit(c.value) : value == 42);
    if (!right) {
      std::printf("from_chars(\"%s\"): ok %d value %g read %d\n", c.text, ok, value, static_cast<int>(r.ptr - c.text));
      ++failures;
    }
  }
  // A float past its range is out of range although the double would fit.
  float f = 1;
  const char* big = "1e300";
  if (std::from_chars(big, big + 5, f).ec != std::errc::result_out_of_range || f != 1) {
    std::printf("from_chars(\"1e300\") into a float: not out of range\n");
    ++failures;
  }
  // The shortest text reads back as the same value.
  const double values[] = {0.1, 1.0 / 3, 1e300, -2.5, 123456789.0, 5e-324};
  const char* shortest[] = {"0.1", nullptr, "1e+300", "-2.5", "123456789", "5e-324"};
  for (int i = 0; i < 6; ++i) {
    char text[64];
    const std::to_chars_result r = std::to_chars(text, text + sizeof text, values[i]);
    *r.ptr = '\0';
    double back = 0;
    std::from_chars(text, r.ptr, back);
    if (back != values[i] || (shortest[i] && std::strcmp(text, shortest[i]) != 0)) {
      std::printf("to_chars(%.17g) gave \"%s\"\n", values[i], text);
      ++failures;
    }
  }
  char tiny[3];
  if (std::to_chars(tiny, tiny + sizeof tiny, 0.125).ec != std::errc::value_too_large) {
    std::printf("to_chars into 3 characters: not too large\n");
    ++failures;
  }
  std::printf("%d failure(s)\n", failures);
  return failures;
}
