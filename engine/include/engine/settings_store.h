// The settings store: values by key with defaults, kept in one file. flush() writes a temporary file,
// syncs it and renames it over the store, so a crash or kill at any moment leaves the old or the new
// store, never a torn one. A store that cannot be read is moved aside (named in a message on
// stderr) and the program starts from defaults. Keys and values may hold any bytes (newlines,
// non-ASCII); floats and doubles round-trip exactly. The store is used on the main thread only.
#pragma once

#include <map>
#include <string>

namespace eng {

class SettingsStore {
 public:
  static SettingsStore* getInstance();
  static void destroyInstance();

  bool getBoolForKey(const std::string& key, bool defaultValue = false);
  int getIntegerForKey(const std::string& key, int defaultValue = 0);
  float getFloatForKey(const std::string& key, float defaultValue = 0);
  double getDoubleForKey(const std::string& key, double defaultValue = 0);
  std::string getStringForKey(const std::string& key, const std::string& defaultValue = "");
  void setBoolForKey(const std::string& key, bool value);
  void setIntegerForKey(const std::string& key, int value);
  void setFloatForKey(const std::string& key, float value);
  void setDoubleForKey(const std::string& key, double value);
  void setStringForKey(const std::string& key, const std::string& value);
  bool hasKey(const std::string& key);
  void deleteValueForKey(const std::string& key);
  // Writes the store when something changed since the last flush. False when writing failed (the
  // old file is then untouched).
  bool flush();

  // Uses another file (by default "settings.store" in the writable directory). Values not yet
  // flushed are dropped; the new file is read on the next access.
  void setFilePath(const std::string& path);
  std::string getFilePath() const;
  // Where the last unreadable store was moved ("" when none was).
  const std::string& getMovedAsidePath() const { return movedAside_; }

  // The text form of a store and its parser (exposed for tests). parse() returns false for anything
  // that is not a complete store.
  static std::string serialize(const std::map<std::string, std::string>& values);
  static bool parse(const std::string& text, std::map<std::string, std::string>& values);

 private:
  SettingsStore() = default;
  void ensureLoaded();
  void set(const std::string& key, std::string value);
  const std::string* find(const std::string& key);

  std::string path_;
  bool loaded_ = false;
  bool dirty_ = false;
  std::map<std::string, std::string> values_;
  std::string movedAside_;
};

}  // namespace eng
