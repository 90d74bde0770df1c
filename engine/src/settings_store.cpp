/*
 * Keeps settings as text in a map that is loaded from a file on first use and written back only by
 * flush(). The file holds a header, one escaped line per entry with a tab between key and value,
 * and an end line with the entry count, so a cut-off file is recognised. A file that doesn't parse
 * is renamed out of the way and the store starts empty. Typed getters convert the text on each
 * call and fall back to the caller's default if it doesn't fit.
 */
#include "engine/settings_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <sstream>

#include "engine/file_utils.h"
#include "internal.h"

namespace eng {

namespace {
SettingsStore* instance = nullptr;
constexpr const char* kHeader = "tarrow-settings 1";
constexpr const char* kDefaultFileName = "settings.store";

// Tab and newline separate fields and entries in the file, so they may not appear raw in a key or
// value. Other control bytes become hex, for example byte 1 becomes \x01. Bytes from 0x80 up pass
// unchanged, which leaves UTF-8 text readable.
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

// Reverses escapeInto(). A backslash at the end, an unknown escape or a bad hex digit makes it
// return false, and out may then hold part of the text.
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
        // Here i stands on the x, so both digits must still follow. The digits 4 and 1 give 65,
        // the letter A.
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

bool syncAndClose(int fd) {
  bool ok = ::fsync(fd) == 0;
  // close() comes first in the expression so that it runs even when fsync() failed; the other
  // order would leak the descriptor.
  return (::close(fd) == 0) && ok;
}
}  // namespace

SettingsStore* SettingsStore::getInstance() {
  if (!instance) instance = new SettingsStore();
  return instance;
}

// Pointers obtained from getInstance() dangle after this. The next call builds a new store.
void SettingsStore::destroyInstance() {
  delete instance;
  instance = nullptr;
}

// One entry a = 1 gives three lines: the header, a and 1 with a tab between them, and "end 1". The
// map is sorted, so equal contents give equal text.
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
  // Entries collect here and move to the caller's map only once the end line has been checked, so
  // a failed parse leaves values untouched.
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
      // The number must fill the rest of the line: "end 3x" fails, and so does "end " with no
      // digits.
      if (ec != std::errc() || ptr != digits.data() + digits.size()) return false;
      // The count is compared with the distinct keys read, so two lines for one key followed by
      // "end 2" are rejected. Text after the end line is rejected too.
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
  // The lines ran out before an end line, so the file is incomplete.
  return false;
}

std::string SettingsStore::getFilePath() const {
  if (!path_.empty()) return path_;
  return FileUtils::getInstance()->getWritablePath() + kDefaultFileName;
}

// Drops the values in memory, unsaved changes included. The new file is read on the next access.
void SettingsStore::setFilePath(const std::string& path) {
  path_ = path;
  loaded_ = false;
  dirty_ = false;
  values_.clear();
  movedAside_.clear();
}

void SettingsStore::ensureLoaded() {
  if (loaded_) return;
  // Set before reading, so a missing or unreadable file is tried once and not on every access.
  loaded_ = true;
  values_.clear();
  const std::string path = getFilePath();
  std::ifstream in(path, std::ios::binary);
  if (!in) return;  // no store yet: defaults
  std::ostringstream buffer;
  buffer << in.rdbuf();
  in.close();
  std::string text = buffer.str();
  if (parse(text, values_)) return;
  values_.clear();
  // The time in the name keeps copies from different seconds apart, and the old contents survive
  // the next flush().
  movedAside_ = path + ".corrupt-" + std::to_string(static_cast<long long>(std::time(nullptr)));
  if (std::rename(path.c_str(), movedAside_.c_str()) == 0) {
    logMessage("settings store " + path + " is unreadable; moved it to " + movedAside_ +
               " and using defaults");
  } else {
    logMessage("settings store " + path + " is unreadable and could not be moved aside; using defaults");
    // An empty movedAside_ means that no file was moved.
    movedAside_.clear();
  }
}

// The pointer refers into the map, so it is good only until the key is deleted or the path
// changes.
const std::string* SettingsStore::find(const std::string& key) {
  ensureLoaded();
  auto it = values_.find(key);
  return it == values_.end() ? nullptr : &it->second;
}

void SettingsStore::set(const std::string& key, std::string value) {
  ensureLoaded();
  auto it = values_.find(key);
  // Storing an equal value doesn't mark the store dirty, which spares flush() a write.
  if (it != values_.end() && it->second == value) return;
  values_[key] = std::move(value);
  dirty_ = true;
}

bool SettingsStore::getBoolForKey(const std::string& key, bool defaultValue) {
  const std::string* v = find(key);
  if (!v) return defaultValue;
  if (*v == "true") return true;
  if (*v == "false") return false;
  return defaultValue;
}

int SettingsStore::getIntegerForKey(const std::string& key, int defaultValue) {
  const std::string* v = find(key);
  if (!v) return defaultValue;
  int out = 0;
  auto [ptr, ec] = std::from_chars(v->data(), v->data() + v->size(), out);
  // The whole text must be a number within range. "12abc", "1.5" and a value too large for int all
  // give the default. The float and double getters apply the same test.
  return (ec == std::errc() && ptr == v->data() + v->size()) ? out : defaultValue;
}

float SettingsStore::getFloatForKey(const std::string& key, float defaultValue) {
  const std::string* v = find(key);
  if (!v) return defaultValue;
  float out = 0;
  auto [ptr, ec] = std::from_chars(v->data(), v->data() + v->size(), out);
  return (ec == std::errc() && ptr == v->data() + v->size()) ? out : defaultValue;
}

double SettingsStore::getDoubleForKey(const std::string& key, double defaultValue) {
  const std::string* v = find(key);
  if (!v) return defaultValue;
  double out = 0;
  auto [ptr, ec] = std::from_chars(v->data(), v->data() + v->size(), out);
  return (ec == std::errc() && ptr == v->data() + v->size()) ? out : defaultValue;
}

std::string SettingsStore::getStringForKey(const std::string& key, const std::string& defaultValue) {
  const std::string* v = find(key);
  return v ? *v : defaultValue;
}

void SettingsStore::setBoolForKey(const std::string& key, bool value) {
  set(key, value ? "true" : "false");
}
void SettingsStore::setIntegerForKey(const std::string& key, int value) {
  set(key, std::to_string(value));
}

namespace {
template <class T>
std::string shortest(T value) {
  // Shortest text that reads back as the same value.
  char buffer[64];
  auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  // Writes 0.1f as "0.1", not as a long expansion. If the conversion failed the text would be
  // empty, which the number getters answer with the default.
  return std::string(buffer, ec == std::errc() ? ptr : buffer);
}
}  // namespace

void SettingsStore::setFloatForKey(const std::string& key, float value) {
  set(key, shortest(value));
}
void SettingsStore::setDoubleForKey(const std::string& key, double value) {
  set(key, shortest(value));
}
void SettingsStore::setStringForKey(const std::string& key, const std::string& value) {
  set(key, value);
}

bool SettingsStore::hasKey(const std::string& key) {
  return find(key) != nullptr;
}

void SettingsStore::deleteValueForKey(const std::string& key) {
  ensureLoaded();
  if (values_.erase(key)) dirty_ = true;
}

// Writes a temporary file beside the store and renames it over the old one, so the path names
// either the old contents or the complete new ones. On failure dirty_ stays set and a later call
// tries again.
bool SettingsStore::flush() {
  ensureLoaded();
  if (!dirty_) return true;
  const std::string path = getFilePath();
  const std::string temp = path + ".tmp";
  const std::string text = serialize(values_);
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    // The directory is created only after a first open has failed, as it normally exists.
    FileUtils::getInstance()->createDirectory(FileUtils::directoryOf(path));
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  }
  if (fd < 0) {
    logMessage("settings store: cannot write " + temp);
    return false;
  }
  std::size_t written = 0;
  while (written < text.size()) {
    ssize_t n = ::write(fd, text.data() + written, text.size() - written);
    if (n <= 0) {
      // A signal can interrupt the write before any byte is taken; that is no failure, so it is
      // tried again. A short write just advances the offset.
      if (n < 0 && errno == EINTR) continue;
      ::close(fd);
      ::unlink(temp.c_str());
      logMessage("settings store: writing " + temp + " failed");
      return false;
    }
    written += static_cast<std::size_t>(n);
  }
  // The data must reach the disk before the rename, or a crash could leave the real name on an
  // incomplete file.
  if (!syncAndClose(fd) || std::rename(temp.c_str(), path.c_str()) != 0) {
    ::unlink(temp.c_str());
    logMessage("settings store: could not replace " + path);
    return false;
  }
  // Make the rename itself durable.
  std::string dir = FileUtils::directoryOf(path);
  // An empty directory part means the current one. If it can't be opened the flush still succeeds,
  // because the new file is already in place.
  int dfd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  dirty_ = false;
  return true;
}

}  // namespace eng
