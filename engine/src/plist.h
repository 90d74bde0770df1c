// A reader for the XML property-list subset used by sprite sheets: dict, array, string, integer,
// real, true and false.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace eng::plist {

struct Value {
  enum class Kind { DICT, ARRAY, STRING, INTEGER, REAL, BOOL };
  Kind kind = Kind::STRING;
  std::string text;  // string, integer and real values as written
  bool boolean = false;
  // A named pair: a std::pair of the still incomplete Value does not build with every library.
  struct Entry;
  std::vector<Entry> dict;
  std::vector<Value> array;

  const Value* find(const std::string& key) const;
  double number() const;
};

struct Value::Entry {
  std::string first;
  Value second;
};

// The top-level value (the element inside <plist>), or nullopt when the text is malformed.
std::optional<Value> parse(const std::string& xml);

}  // namespace eng::plist
