/*
 * Turns property-list text into a sheet description in two stages. A recursive-descent parser
 * first builds a tree of values from a single forward-moving cursor, then the sheet reader looks
 * up the keys it needs in that tree and converts their text to numbers. The first problem stops
 * the work: the parser returns null, the public function returns nullopt, and the message goes to
 * the caller's error string if one was given. The small parsers for sizes and rectangles are
 * separate because both the metadata and the frames store them as strings.
 */
#include "plist_reader.hpp"

#include <cctype>
#include <cstdio>
#include <memory>

namespace arttest {

namespace {

// The kind tells which field counts: text for strings and integers, flag for booleans, entries for
// dictionaries. Integers stay as text until the reader converts them. Entries keep file order and
// duplicate keys, which lets parse_sheet notice a frame listed twice.
struct Value {
  enum Kind { kDict, kString, kInteger, kBool } kind = kString;
  std::string text;
  bool flag = false;
  std::vector<std::pair<std::string, std::unique_ptr<Value>>> entries;

  // Returns the first match, or null when the key is absent. A value that is not a dictionary has
  // no entries, so asking it for a key also gives null. The tree owns the result, so the root must
  // outlive it.
  const Value* get(const std::string& key) const {
    for (const auto& [k, v] : entries) {
      if (k == key) return v.get();
    }
    return nullptr;
  }
};

// The cursor never passes the end of the text; string compare throws when its start lies beyond
// the end, so any new helper must keep to that. The parser holds a reference to the text, which
// must outlive it.
class Parser {
 public:
  explicit Parser(const std::string& text) : s_(text) {}

  std::unique_ptr<Value> document(std::string* error) {
    skip_prolog();
    if (!expect_open("plist")) return fail(error, "no <plist>");
    auto root = value();
    if (!root) return fail(error, "bad value in <plist>: " + error_);
    if (!expect_close("plist")) return fail(error, "no </plist>");
    return root;
  }

 private:
  std::unique_ptr<Value> fail(std::string* error, const std::string& what) {
    if (error != nullptr) *error = what;
    return nullptr;
  }

  void skip_space() {
    while (pos_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[pos_]))) ++pos_;
  }

  void skip_prolog() {
    for (;;) {
      skip_space();
      if (s_.compare(pos_, 2, "<?") == 0 || s_.compare(pos_, 2, "<!") == 0) {
        // An unterminated declaration moves the cursor to the end, where the loop stops and the
        // search for <plist> then fails.
        pos_ = s_.find('>', pos_);
        pos_ = pos_ == std::string::npos ? s_.size() : pos_ + 1;
      } else {
        return;
      }
    }
  }

  // Reads "<name ...>" or "<name/>"; returns the name, sets `empty` for the self-closing form.
  bool open_tag(std::string* name, bool* empty) {
    skip_space();
    // A closing tag is refused without being consumed, so it is still there for whoever expects
    // it.
    if (pos_ >= s_.size() || s_[pos_] != '<' || (pos_ + 1 < s_.size() && s_[pos_ + 1] == '/')) return false;
    const size_t end = s_.find('>', pos_);
    if (end == std::string::npos) return false;
    std::string inside = s_.substr(pos_ + 1, end - pos_ - 1);
    *empty = !inside.empty() && inside.back() == '/';
    // The slash goes before the name is cut at the first space, so "<dict/>" yields "dict" and
    // "<plist version="1.0">" yields "plist".
    if (*empty) inside.pop_back();
    *name = inside.substr(0, inside.find(' '));
    pos_ = end + 1;
    return true;
  }

  bool expect_open(const std::string& want) {
    std::string name;
    bool empty = false;
    // A tag with the wrong name has already been consumed by now, so a caller cannot try another
    // name; it has to give up.
    return open_tag(&name, &empty) && name == want && !empty;
  }

  bool expect_close(const std::string& want) {
    skip_space();
    const std::string tag = "</" + want + ">";
    if (s_.compare(pos_, tag.size(), tag) != 0) return false;
    pos_ += tag.size();
    return true;
  }

  bool at_close() {
    skip_space();
    return s_.compare(pos_, 2, "</") == 0;
  }

  // Returns the raw characters up to the closing tag, with spaces kept and entities left
  // undecoded. Without a closing tag it returns nothing and jumps to the end, so the next tag
  // expected there fails the parse.
  std::string text_until(const std::string& name) {
    const std::string tag = "</" + name + ">";
    const size_t end = s_.find(tag, pos_);
    if (end == std::string::npos) {
      pos_ = s_.size();
      return {};
    }
    std::string t = s_.substr(pos_, end - pos_);
    pos_ = end + tag.size();
    return t;
  }

  std::unique_ptr<Value> value() {
    std::string name;
    bool empty = false;
    if (!open_tag(&name, &empty)) {
      error_ = "expected a tag";
      return nullptr;
    }
    auto v = std::make_unique<Value>();
    if (name == "true" || name == "false") {
      v->kind = Value::kBool;
      v->flag = name == "true";
      // Both "<true/>" and "<true></true>" are accepted.
      if (!empty && !expect_close(name)) return nullptr;
      return v;
    }
    if (name == "string" || name == "integer") {
      v->kind = name == "string" ? Value::kString : Value::kInteger;
      if (!empty) v->text = text_until(name);
      return v;
    }
    if (name == "dict") {
      v->kind = Value::kDict;
      if (empty) return v;
      // At the end of the text this is still not a close, but the key check then fails, so a
      // truncated dictionary cannot loop forever.
      while (!at_close()) {
        if (!expect_open("key")) {
          error_ = "expected <key>";
          return nullptr;
        }
        std::string key = text_until("key");
        auto child = value();
        if (!child) return nullptr;
        v->entries.emplace_back(std::move(key), std::move(child));
      }
      if (!expect_close("dict")) {
        error_ = "expected </dict>";
        return nullptr;
      }
      return v;
    }
    error_ = "unexpected <" + name + ">";
    return nullptr;
  }

  const std::string& s_;
  size_t pos_ = 0;
  std::string error_;
};

}  // namespace

std::optional<Rect> parse_rect(const std::string& s) {
  Rect r;
  char tail = 0;
  // The return value of sscanf does not show whether a literal after the last conversion matched,
  // so the final brace is read as a character and compared. "{{10,20},{256,384}}" gives five
  // conversions with '}' as the tail; without the last brace there are only four.
  if (std::sscanf(s.c_str(), " {{%d,%d},{%d,%d}%c", &r.x, &r.y, &r.w, &r.h, &tail) != 5 || tail != '}') {
    return std::nullopt;
  }
  return r;
}

std::optional<std::pair<int, int>> parse_size(const std::string& s) {
  int w = 0;
  int h = 0;
  char tail = 0;
  if (std::sscanf(s.c_str(), " {%d,%d%c", &w, &h, &tail) != 3 || tail != '}') return std::nullopt;
  return std::pair{w, h};
}

std::optional<SheetFile> parse_sheet(const std::string& text, std::string* error) {
  Parser parser(text);
  auto root = parser.document(error);
  if (!root) return std::nullopt;
  auto bad = [error](const std::string& what) {
    if (error != nullptr) *error = what;
    return std::nullopt;
  };
  const Value* frames = root->get("frames");
  const Value* meta = root->get("metadata");
  // The kind is checked too, since a string under this key would otherwise look like a sheet with
  // no frames.
  if (frames == nullptr || frames->kind != Value::kDict) return bad("no frames dictionary");
  if (meta == nullptr || meta->kind != Value::kDict) return bad("no metadata dictionary");
  SheetFile sheet;
  const Value* texture = meta->get("textureFileName");
  const Value* size = meta->get("size");
  const Value* format = meta->get("format");
  if (texture == nullptr || size == nullptr || format == nullptr) return bad("incomplete metadata");
  sheet.texture = texture->text;
  sheet.format = std::atoi(format->text.c_str());
  const auto wh = parse_size(size->text);
  if (!wh) return bad("bad metadata size " + size->text);
  sheet.width = wh->first;
  sheet.height = wh->second;
  for (const auto& [name, f] : frames->entries) {
    const Value* rect = f->get("frame");
    const Value* rotated = f->get("rotated");
    const Value* source = f->get("sourceSize");
    // The offset and the colour rectangle only have to be present; their contents are not read.
    if (rect == nullptr || rotated == nullptr || source == nullptr || f->get("offset") == nullptr ||
        f->get("sourceColorRect") == nullptr) {
      return bad("frame " + name + " lacks a key");
    }
    const auto r = parse_rect(rect->text);
    const auto src = parse_size(source->text);
    if (!r || !src) return bad("frame " + name + " has a malformed rectangle");
    // This must come before the assignment below, which would silently replace the earlier frame.
    if (sheet.frames.count(name) != 0) return bad("frame " + name + " appears twice");
    // This key is optional; an empty name in the result means the frame uses the sheet's own
    // texture.
    const Value* page = f->get("textureFileName");
    sheet.frames[name] = {*r, rotated->kind == Value::kBool && rotated->flag, src->first, src->second,
                          page != nullptr ? page->text : std::string()};
  }
  return sheet;
}

}  // namespace arttest
