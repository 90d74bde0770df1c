#include <gtest/gtest.h>

#include "app/options.h"

TEST(ServerOption, OnlyAPlainHttpAddressIsTaken) {
  struct Row {
    const char* value;
    bool taken;
  };
  const Row rows[] = {
      {"http://127.0.0.1:8080", true},
      {"https://challenge.example.org", true},
      {"https://challenge.example.org/base", true},
      {"http://[::1]:1337", true},
      {"", true},
      {"ftp://x", false},
      {"http://", false},
      {"https:///path", false},
      {"http://user:pass@host", false},
      {"http://host/?x=1", false},
      {"http://host/#top", false},
      {"http://host name", false},
      {"http://host\r\nX-Evil: 1", false},
      {"file:///etc/passwd", false},
  };
  for (const Row& r : rows) {
    const char* argv[] = {"tarrow-solitaire", "--server", r.value};
    const ParseResult p = parseOptions(3, argv);
    EXPECT_EQ(p.error.empty(), r.taken) << r.value;
    if (r.taken) {
      EXPECT_EQ(p.options.server, r.value);
    }
  }
}
