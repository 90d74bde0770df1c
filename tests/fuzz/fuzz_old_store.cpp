// The import of a settings store of the older text format. Any bytes: the parser accepts only whole
// stores, and what it accepts writes back to the same bytes' values. Then the bytes are put where the
// store lives and opened as at a start of the program: imported (and readable with every value
// intact) or moved aside, never a crash.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "engine/settings_store.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

std::string gDir;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const std::filesystem::path base = fuzz::scratchFolder();
  gDir = (base / ("tarrow-fuzz-store-" + std::to_string(getpid()))).string();
  std::filesystem::create_directories(gDir);
  std::atexit([] { std::filesystem::remove_all(gDir); });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::map<std::string, std::string> values;
  const bool whole = eng::SettingsStore::parse(text, values);
  if (whole) {
    std::map<std::string, std::string> again;
    fuzz::check(eng::SettingsStore::parse(eng::SettingsStore::serialize(values), again),
                "a written store is refused");
    fuzz::check(again == values, "a written store reads back different values");
  }

  std::filesystem::remove_all(gDir);
  std::filesystem::create_directories(gDir);
  const std::string path = gDir + "/settings.store";
  {
    std::ofstream out(path, std::ios::binary);
    out << text;
  }
  eng::SettingsStore* store = eng::SettingsStore::getInstance();
  store->setFilePath(path);
  store->hasKey("");
  if (whole) {
    for (const auto& [key, value] : values)
      fuzz::check(store->getStringForKey(key, "\x01missing") == value, "a value changed in the import");
    fuzz::check(store->getMovedAsidePath().empty(), "a whole store was moved aside");
  } else {
    fuzz::check(!store->getMovedAsidePath().empty() || text.rfind("SQLite format 3", 0) == 0 || text.empty(),
                "a broken store was neither moved aside nor opened as a database");
  }
  store->setStringForKey("after", "import");
  store->flush();
  eng::SettingsStore::destroyInstance();
  return 0;
}
