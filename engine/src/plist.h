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
  std::vector<std::pair<std::string, Value>> dict;
  std::vector<Value> array;

  const Value* find(const std::string& key) const;
  double number() const;
};

// The top-level value (the element inside <plist>), or nullopt when the text is malformed.
std::optional<Value> parse(const std::string& xml);

}  // namespace eng::plist
