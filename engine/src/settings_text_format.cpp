// The older text form of the settings store, still read once to import a store written by earlier
// versions: a header line, one "key<TAB>value" line per entry with both sides escaped, and an end line
// with the count, so a file cut short anywhere is refused.
#include <charconv>
#include <map>
#include <string>
#include <string_view>

#include "engine/settings_store.h"

namespace eng {

namespace {

constexpr const char* kHeader = "tarrow-settings 1";

void escapeInto(std::string& out, const std::string& text) {
  static const char* hex = "0123456789abcdef";
  for (unsigned char c : text) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        if (c < 0x20 || c == 0x7f) {
          out += "\\x";
          out += hex[c >> 4];
          out += hex[c & 15];
        } else {
          out += static_cast<char>(c);
        }
    }
  }
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool unescape(std::string_view text, std::string& out) {
  out.clear();
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c != '\\') {
      out += c;
      continue;
    }
    if (++i >= text.size()) return false;
    switch (text[i]) {
      case '\\':
        out += '\\';
        break;
      case 't':
        out += '\t';
        break;
      case 'n':
        out += '\n';
        break;
      case 'r':
        out += '\r';
        break;
      case 'x': {
        if (i + 2 >= text.size()) return false;
        int hi = hexValue(text[i + 1]), lo = hexValue(text[i + 2]);
        if (hi < 0 || lo < 0) return false;
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
        break;
      }
      default:
        return false;
    }
  }
  return true;
}

}  // namespace

std::string SettingsStore::serialize(const std::map<std::string, std::string>& values) {
  std::string out = kHeader;
  out += '\n';
  for (const auto& [key, value] : values) {
    escapeInto(out, key);
    out += '\t';
    escapeInto(out, value);
    out += '\n';
  }
  out += "end " + std::to_string(values.size()) + "\n";
  return out;
}

bool SettingsStore::parse(const std::string& text, std::map<std::string, std::string>& values) {
  std::map<std::string, std::string> parsed;
  std::size_t pos = 0;
  auto nextLine = [&](std::string_view& line) {
    if (pos >= text.size()) return false;
    std::size_t nl = text.find('\n', pos);
    if (nl == std::string::npos) return false;  // every line, the last included, ends in '\n'
    line = std::string_view(text).substr(pos, nl - pos);
    pos = nl + 1;
    return true;
  };
  std::string_view line;
  if (!nextLine(line) || line != kHeader) return false;
  while (nextLine(line)) {
    // Entry lines always hold a tab (tabs inside keys are escaped), so a key "end 3" is no end line.
    if (line.rfind("end ", 0) == 0 && line.find('\t') == std::string_view::npos) {
      std::size_t count = 0;
      auto digits = line.substr(4);
      auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), count);
      if (ec != std::errc() || ptr != digits.data() + digits.size()) return false;
      if (count != parsed.size() || pos != text.size()) return false;
      values = std::move(parsed);
      return true;
    }
    std::size_t tab = line.find('\t');
    if (tab == std::string_view::npos) return false;
    std::string key, value;
    if (!unescape(line.substr(0, tab), key) || !unescape(line.substr(tab + 1), value)) return false;
    parsed[key] = value;
  }
  return false;
}

}  // namespace eng
