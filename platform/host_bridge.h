#pragma once

#include <memory>
#include <string>

namespace platform {

// What the game needs of the application around it: advertising, analytics, the store review, device
// queries and closing the application. A phone build talks to its host application; the desktop host
// logs analytics to a file and shows no advertising.
class HostBridge {
 public:
  virtual ~HostBridge() = default;
  virtual void startAds(const std::string& applicationKey) = 0;
  virtual bool isTabletDevice() = 0;
  virtual bool hasNotch() = 0;
  virtual void showAd(const std::string& placement) = 0;
  virtual void showBannerAd(const std::string& placement) = 0;
  virtual void hideBannerAd() = 0;
  virtual void loadInterstitial() = 0;
  virtual void askForReview() = 0;
  virtual void exitTarrowSolitaire() = 0;
  // Analytics: an event name and its detail.
  virtual void event(const std::string& name, const std::string& detail) = 0;
  // A desktop's Escape first closes the menu or dialog shown; a phone's Back always leaves.
  virtual bool isDesktop() const { return false; }
};

// The desktop host. Analytics events go, one line each, to "analytics.log" in the data directory.
// A desktop is no tablet, whatever its window's shape; for trying the tablet layout the settings key
// "host_tablet" (1 yes, 0 no) or else the environment variable TARROW_TABLET (1 or 0) says otherwise.
class DesktopHost : public HostBridge {
 public:
  static constexpr const char* kLogName = "analytics.log";
  // The log is moved to "analytics.log.1" (replacing the one before) once it reaches this size.
  static constexpr long kMaxLogBytes = 1024 * 1024;
  static constexpr const char* kTabletKey = "host_tablet";
  static constexpr const char* kTabletVariable = "TARROW_TABLET";
  static constexpr const char* kNotchKey = "host_notch";

  void startAds(const std::string& applicationKey) override {}
  bool isTabletDevice() override;
  bool hasNotch() override;
  void showAd(const std::string& placement) override {}
  void showBannerAd(const std::string& placement) override {}
  void hideBannerAd() override {}
  void loadInterstitial() override {}
  void askForReview() override;
  void exitTarrowSolitaire() override;
  void event(const std::string& name, const std::string& detail) override;
  bool isDesktop() const override { return true; }

  // Where the log goes; empty for the engine's writable directory.
  void setLogDirectory(const std::string& dir) { logDir_ = dir; }
  std::string logPath() const;

 private:
  std::string logDir_;
};

// The installed host (a DesktopHost until another is installed).
HostBridge& host();
void setHost(std::unique_ptr<HostBridge> bridge);

}  // namespace platform
