/*
 * Holds the game's one installed host and implements the desktop one. Game code reaches it through
 * host(), which makes a DesktopHost on first use if setHost has not supplied another. DesktopHost
 * answers device queries from stored settings and appends analytics events to a log file, where
 * review requests are recorded too.
 */
#include "platform/host_bridge.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>

#include "engine/engine.h"

namespace platform {
namespace {

std::unique_ptr<HostBridge>& installed() {
  static std::unique_ptr<HostBridge> bridge;
  return bridge;
}

// Analytics lines are tab-separated; keep the fields on one line whatever they hold.
std::string oneLine(std::string text) {
  std::replace_if(
      text.begin(), text.end(), [](char c) { return c == '\n' || c == '\r' || c == '\t'; }, ' ');
  return text;
}

}  // namespace

bool DesktopHost::isTabletDevice() {
  auto* store = eng::SettingsStore::getInstance();
  // A stored value wins over the environment: 0 under this key answers false even with
  // TARROW_TABLET set to 1.
  if (store->hasKey(kTabletKey)) return store->getIntegerForKey(kTabletKey, 0) != 0;
  if (const char* forced = std::getenv(kTabletVariable)) return std::string(forced) == "1";
  return false;
}

bool DesktopHost::hasNotch() {
  return eng::SettingsStore::getInstance()->getIntegerForKey(kNotchKey, 0) != 0;
}

void DesktopHost::askForReview() {
  event("review_requested", "");
}

void DesktopHost::exitTarrowSolitaire() {
  eng::Director::getInstance()->end();
}

std::string DesktopHost::logPath() const {
  const std::string dir = logDir_.empty() ? eng::FileUtils::getInstance()->getWritablePath() : logDir_;
  if (dir.empty()) return kLogName;
  return dir.back() == '/' ? dir + kLogName : dir + "/" + kLogName;
}

void DesktopHost::event(const std::string& name, const std::string& detail) {
  const std::string path = logPath();
  // Bounded: the full log becomes the one old log kept, and a new one starts.
  struct stat st {};
  // Checked before writing, so the log can pass the limit by one line.
  if (::stat(path.c_str(), &st) == 0 && st.st_size >= kMaxLogBytes)
    std::rename(path.c_str(), (path + ".1").c_str());
  std::ofstream log(path, std::ios::app);
  if (!log) return;
  log << static_cast<long long>(std::time(nullptr)) << '\t' << oneLine(name) << '\t' << oneLine(detail)
      << '\n';
}

HostBridge& host() {
  auto& bridge = installed();
  if (!bridge) bridge = std::make_unique<DesktopHost>();
  return *bridge;
}

// Destroys the previous host, so a reference obtained earlier from host() must not be used after
// this.
void setHost(std::unique_ptr<HostBridge> bridge) {
  installed() = std::move(bridge);
}

}  // namespace platform
