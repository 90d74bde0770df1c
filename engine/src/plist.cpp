/*
 * Reads an XML property list into a tree of Value objects. document finds the plist tag, then
 * value and valueFromTag recurse through dicts and arrays, all sharing one read position that only
 * moves forward. A failure at any depth returns an empty optional up to parse, so the caller never
 * sees a partial tree.
 */
#include "plist.h"

#include <cstdlib>

namespace eng::plist {

// Entries keep file order and are searched one by one; for a duplicate key the first wins. The
// pointer refers into this Value, so it is valid only while the dict is unchanged.
const Value* Value::find(const std::string& key) const {
  for (const auto& [k, v] : dict)
    if (k == key) return &v;
  return nullptr;
}

double Value::number() const {
  if (kind == Kind::BOOL) return boolean ? 1 : 0;
  // Text is converted only on request. Text that does not start with a number gives 0, and "12px"
  // gives 12.
  return std::strtod(text.c_str(), nullptr);
}

namespace {

class Parser {
 public:
  explicit Parser(const std::string& s) : s_(s) {}

  std::optional<Value> document() {
    // Skip the prolog, doctype and comments up to <plist ...>.
    std::string tag;
    while (nextTag(tag)) {
      // Only the start is compared, because the tag text includes attributes such as a version.
      if (tag.rfind("plist", 0) == 0) {
        auto v = value();
        if (!v) return std::nullopt;
        return v;
      }
    }
    return std::nullopt;
  }

 private:
  // Reads the next element tag (text between '<' and '>'), skipping <?...?>, <!...> and comments.
  bool nextTag(std::string& tag) {
    while (true) {
      std::size_t lt = s_.find('<', pos_);
      if (lt == std::string::npos) return false;
      // Comments need their own search for the end, since they may contain '>' themselves.
      if (s_.compare(lt, 4, "<!--") == 0) {
        std::size_t end = s_.find("-->", lt);
        if (end == std::string::npos) return false;
        pos_ = end + 3;
        continue;
      }
      std::size_t gt = s_.find('>', lt);
      if (gt == std::string::npos) return false;
      tag = s_.substr(lt + 1, gt - lt - 1);
      pos_ = gt + 1;
      if (!tag.empty() && (tag[0] == '?' || tag[0] == '!')) continue;
      return true;
    }
  }

  // Takes everything up to the closing tag as text and moves past it. A missing closing tag is a
  // failure.
  bool textUntil(const std::string& closing, std::string& out) {
    std::size_t end = s_.find("</" + closing, pos_);
    if (end == std::string::npos) return false;
    out = unescape(s_.substr(pos_, end - pos_));
    std::size_t gt = s_.find('>', end);
    if (gt == std::string::npos) return false;
    pos_ = gt + 1;
    return true;
  }

  static std::string unescape(const std::string& t) {
    std::string out;
    for (std::size_t i = 0; i < t.size(); ++i) {
      if (t[i] == '&') {
        static const std::pair<const char*, char> entities[] = {
            {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
        bool matched = false;
        for (auto [name, c] : entities) {
          std::size_t n = std::char_traits<char>::length(name);
          if (t.compare(i, n, name) == 0) {
            out += c;
            // The loop adds the last step itself: for "&lt;" at 0, i becomes 3 and then 4. Decoded
            // characters are not looked at again, so "&amp;lt;" ends as "&lt;".
            i += n - 1;
            matched = true;
            break;
          }
        }
        if (!matched) out += '&';
      } else {
        out += t[i];
      }
    }
    return out;
  }

  // Cuts off attributes and a closing slash: "string/" gives "string". A closing tag such as
  // "/dict" gives an empty name, so callers compare those whole.
  static std::string name(const std::string& tag) {
    std::size_t end = tag.find_first_of(" \t\r\n/");
    return tag.substr(0, end);
  }

  std::optional<Value> value() {
    std::string tag;
    if (!nextTag(tag)) return std::nullopt;
    return valueFromTag(tag);
  }

  std::optional<Value> valueFromTag(const std::string& tag) {
    Value v;
    const std::string n = name(tag);
    const bool selfClosing = !tag.empty() && tag.back() == '/';
    if (n == "true" || n == "false") {
      v.kind = Value::Kind::BOOL;
      v.boolean = n == "true";
      if (!selfClosing) {
        std::string ignored;
        if (!textUntil(n, ignored)) return std::nullopt;
      }
      return v;
    }
    if (n == "string" || n == "integer" || n == "real" || n == "date" || n == "data") {
      // Dates and data stay as plain text; nothing is decoded here.
      v.kind = n == "integer" ? Value::Kind::INTEGER : n == "real" ? Value::Kind::REAL : Value::Kind::STRING;
      if (selfClosing) return v;
      if (!textUntil(n, v.text)) return std::nullopt;
      return v;
    }
    if (n == "dict") {
      v.kind = Value::Kind::DICT;
      if (selfClosing) return v;
      while (true) {
        std::string t;
        if (!nextTag(t)) return std::nullopt;
        if (t == "/dict") return v;
        if (name(t) != "key") return std::nullopt;
        std::string key;
        if (!textUntil("key", key)) return std::nullopt;
        auto child = value();
        if (!child) return std::nullopt;
        v.dict.push_back({std::move(key), std::move(*child)});
      }
    }
    if (n == "array") {
      v.kind = Value::Kind::ARRAY;
      if (selfClosing) return v;
      while (true) {
        std::string t;
        if (!nextTag(t)) return std::nullopt;
        if (t == "/array") return v;
        // The tag was already read to check for the end of the array, so it is handed on; value
        // would skip to the next one.
        auto child = valueFromTag(t);
        if (!child) return std::nullopt;
        v.array.push_back(std::move(*child));
      }
    }
    return std::nullopt;
  }

  // Only a reference: the text must outlive the parser. parse ensures this by using the parser
  // within a single expression.
  const std::string& s_;
  std::size_t pos_ = 0;
};

}  // namespace

std::optional<Value> parse(const std::string& xml) {
  return Parser(xml).document();
}

}  // namespace eng::plist
