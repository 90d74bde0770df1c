/*
 * Keeps the on/off options in an array in memory and copies them to and from the settings store.
 * Loading comes first, since until then every option reads as off. Setters change memory and raise
 * a flag, and nothing reaches the store until the write call, which does nothing while the flag is
 * down. The deck choice goes its own way and is stored as soon as it changes.
 */
#include <array>
#include <cstdio>
#include <string>

#include "table/tarrow_solitaire.h"

namespace {

std::array<bool, kNumberOfPreferences> gPreferences{};
bool gPreferencesChanged = false;

constexpr std::array<bool, kNumberOfPreferences> kDefaults = {
    true,   // prefSound
    true,   // prefShowScore
    true,   // prefShowHint
    true,   // prefShowCounts
    false,  // prefSpare4
    false,  // prefSpare5
    false,  // prefSmallCards
    true,   // prefMirrored
    false,  // prefSpare8
    false,  // prefCustomWallpaper
    false,  // prefCustomBack
    true,   // prefCleanBack
    false,  // prefClassicBack
};

std::string preferenceKey(int index) {
  char key[16];
  std::snprintf(key, sizeof key, "pref%d", index);
  return key;
}

bool validPreference(int p) {
  return p >= 0 && p < kNumberOfPreferences;
}

}  // namespace

void TarrowSolitaire::pref_initPreferences() {
  eng::SettingsStore* store = eng::SettingsStore::getInstance();
  if (store->getIntegerForKey("pref_version", -1) == kPreferencesVersion) {
    for (int i = 0; i < kNumberOfPreferences; ++i)
      gPreferences[static_cast<size_t>(i)] = store->getBoolForKey(preferenceKey(i), false);
    return;
  }
  // A missing or different version discards the stored options: the defaults are taken and written
  // out at once, with the flag raised so that the write is not skipped.
  gPreferences = kDefaults;
  gPreferencesChanged = true;
  pref_writePreferences();
}

bool TarrowSolitaire::pref_getPreference(TWPrefernce p) {
  // An index outside 0 to 12 reads as off instead of reaching past the array.
  return validPreference(p) && gPreferences[static_cast<size_t>(p)];
}

void TarrowSolitaire::pref_setPreference(TWPrefernce p, bool on) {
  if (!validPreference(p)) return;
  bool& entry = gPreferences[static_cast<size_t>(p)];
  if (entry == on) return;
  entry = on;
  gPreferencesChanged = true;
}

bool TarrowSolitaire::pref_changed() {
  return gPreferencesChanged;
}

void TarrowSolitaire::pref_writePreferences() {
  if (!gPreferencesChanged) return;
  gPreferencesChanged = false;
  eng::SettingsStore* store = eng::SettingsStore::getInstance();
  for (int i = 0; i < kNumberOfPreferences; ++i)
    store->setBoolForKey(preferenceKey(i), gPreferences[static_cast<size_t>(i)]);
  // The version is written after all the options, since it vouches for a complete set.
  store->setIntegerForKey("pref_version", kPreferencesVersion);
  store->flush();
}

bool TarrowSolitaire::selectDeck(int choice) {
  if (choice == deckChoice_) return false;
  deckChoice_ = choice;
  eng::SettingsStore::getInstance()->setIntegerForKey("pref_deckChoice", choice);
  return true;
}
