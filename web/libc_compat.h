// The C libraries of Debian 12's emscripten (3.1.6) lack arc4random and the floating-point
// std::from_chars and std::to_chars; the browser build force-includes these stand-ins
// (cmake/WebDependencies.cmake). A newer toolchain has them all, and this file can go with it.
#pragma once
#ifdef __cplusplus
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cstdint>
#include <system_error>

#include <unistd.h>

// The browser's crypto.getRandomValues, through getentropy.
inline std::uint32_t arc4random() {
  std::uint32_t value = 0;
  if (getentropy(&value, sizeof value) != 0) value = static_cast<std::uint32_t>(std::rand());
  return value;
}

namespace std {

inline from_chars_result tarrowParseFloating(const char* first, const char* last, long double& out) {
  // strtold wants a terminated string; the text is copied so that nothing past `last` is read.
  char buffer[128];
  const size_t n = static_cast<size_t>(last - first);
  if (n == 0 || n >= sizeof buffer) return {first, errc::invalid_argument};
  memcpy(buffer, first, n);
  buffer[n] = '\0';
  // from_chars takes no leading white space or plus sign, and no hexadecimal without chars_format::hex.
  if (buffer[0] == ' ' || buffer[0] == '+' || buffer[0] == '\t' || buffer[0] == '\n') return {first, errc::invalid_argument};
  // strtold would read "0x1p3" as hexadecimal; from_chars reads its "0" and stops at the "x".
  const size_t digits = buffer[0] == '-' ? 1 : 0;
  if (buffer[digits] == '0' && (buffer[digits + 1] == 'x' || buffer[digits + 1] == 'X')) {
    out = digits ? -0.0L : 0.0L;
    return {first + digits + 1, errc()};
  }
  char* end = nullptr;
  errno = 0;
  out = strtold(buffer, &end);
  if (end == buffer) return {first, errc::invalid_argument};
  if (errno == ERANGE) return {first + (end - buffer), errc::result_out_of_range};
  return {first + (end - buffer), errc()};
}

// The text is read as a long double (wider here than a double); a value past the narrower type's
// range is out of range as from_chars says, and the value is left alone.
template <class T>
inline from_chars_result tarrowFromChars(const char* first, const char* last, T& value) {
  long double v = 0;
  from_chars_result r = tarrowParseFloating(first, last, v);
  if (r.ec != errc()) return r;
  const T narrow = static_cast<T>(v);
  if (__builtin_isinf(narrow) && !__builtin_isinf(v)) return {r.ptr, errc::result_out_of_range};
  value = narrow;
  return r;
}

inline from_chars_result from_chars(const char* first, const char* last, double& value) {
  return tarrowFromChars(first, last, value);
}

inline from_chars_result from_chars(const char* first, const char* last, float& value) {
  return tarrowFromChars(first, last, value);
}

// The shortest text that reads back as the same value, as std::to_chars gives.
template <class T>
inline to_chars_result tarrowShortest(char* first, char* last, T value, int maxDigits) {
  char buffer[64];
  int n = 0;
  for (int digits = 1; digits <= maxDigits; ++digits) {
    n = snprintf(buffer, sizeof buffer, "%.*g", digits, static_cast<double>(value));
    if (static_cast<T>(strtod(buffer, nullptr)) == value) break;
  }
  if (n < 0 || n > last - first) return {last, errc::value_too_large};
  memcpy(first, buffer, static_cast<size_t>(n));
  return {first + n, errc()};
}

inline to_chars_result to_chars(char* first, char* last, double value) {
  return tarrowShortest(first, last, value, 17);
}

inline to_chars_result to_chars(char* first, char* last, float value) {
  return tarrowShortest(first, last, value, 9);
}

}  // namespace std
#endif
