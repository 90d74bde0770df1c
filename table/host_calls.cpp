// The table's side of the host bridge: advertising pacing, device queries, analytics and closing.
#include <string>

#include "engine/engine.h"
#include "platform/host_bridge.h"
#include "table/tarrow_solitaire.h"

namespace {

// The ad network's application key: a build setting of 48 lowercase hexadecimal characters.
#ifndef TARROW_AD_APPLICATION_KEY
#define TARROW_AD_APPLICATION_KEY "000000000000000000000000000000000000000000000000"
#endif
constexpr const char* kAdApplicationKey = TARROW_AD_APPLICATION_KEY;
constexpr float kInterstitialLoadDelay = 10;
constexpr float kLoadedBannerDelay = 1;
constexpr int kBannerActionTag = 8201;
constexpr int kInterstitialActionTag = 8202;

// Remembers a start signal that arrived while there was no table to act on it.
bool adsStartRequestedFlag = false;
// Added to the first banner's delay and then zeroed: with the 1 second used after a loaded banner,
// the first waits 6 seconds and later ones 1.
float firstBannerExtraDelay = 5.0f;

// Builds names such as "InterstitialPortraitPhone" from the current visible size; a square area
// counts as landscape.
std::string placement(const char* kind, bool tablet) {
  const eng::Size visible = eng::Director::getInstance()->getVisibleSize();
  return std::string(kind) + (visible.width < visible.height ? "Portrait" : "Landscape") +
         (tablet ? "Tablet" : "Phone");
}

}  // namespace

bool TarrowSolitaire::adsStartRequested() {
  return adsStartRequestedFlag;
}

void TarrowSolitaire::startAds() {
  // Opens the gate that showAd, showBannerAd and hideBannerAd check before they reach the host.
  adsStarted_ = true;
  platform::host().startAds(kAdApplicationKey);
}

void TarrowSolitaire::showAd() {
  if (adsStarted_) platform::host().showAd(placement("Interstitial", isTablet()));
}

// Phones get banners in portrait, tablets in both orientations. layoutBar receives the same answer
// when the menu bar is placed.
bool TarrowSolitaire::canShowBanner() {
  const eng::Size frame = frameSize();
  return frame.width < frame.height || isTablet();
}

void TarrowSolitaire::showBannerAd(float delay) {
  // bannerPending_ allows one delayed banner at a time; a request made during the wait is dropped,
  // not queued.
  if (!adsStarted_ || !canShowBanner() || bannerPending_) return;
  bannerPending_ = true;
  const float d = firstBannerExtraDelay + delay;
  firstBannerExtraDelay = 0;
  eng::Action* show = eng::Sequence::create(
      eng::DelayTime::create(d), eng::CallFunc::create([this] { internalShowBannerAd(); }), nullptr);
  show->setTag(kBannerActionTag);
  runAction(show);
}

void TarrowSolitaire::internalShowBannerAd() {
  // Cleared before the size check, so a banner skipped here does not block the next request. The
  // check is repeated because the screen may have turned during the delay.
  bannerPending_ = false;
  const eng::Size visible = eng::Director::getInstance()->getVisibleSize();
  if (visible.width < visible.height || isTablet())
    platform::host().showBannerAd(placement("Banner", isTablet()));
}

void TarrowSolitaire::hideBannerAd() {
  if (adsStarted_) platform::host().hideBannerAd();
}

// Unlike hideBannerAd, this reaches the host even when ads have not been started.
void TarrowSolitaire::removeBannerAd() {
  platform::host().hideBannerAd();
}

void TarrowSolitaire::loadInterstitialAd() {
  // Repeated calls within the 10 second wait collapse into one load; the flag falls once the host
  // has been asked.
  if (interstitialLoadPending_) return;
  interstitialLoadPending_ = true;
  eng::Action* load =
      eng::Sequence::create(eng::DelayTime::create(kInterstitialLoadDelay),
                            eng::CallFunc::create([this] { internalLoadInterstitialAd(); }), nullptr);
  load->setTag(kInterstitialActionTag);
  runAction(load);
}

void TarrowSolitaire::internalLoadInterstitialAd() {
  platform::host().loadInterstitial();
  interstitialLoadPending_ = false;
}

bool TarrowSolitaire::isTablet() {
  // The host is asked once and the answer kept, until forgetDeviceAnswers makes the next call ask
  // again.
  if (!tabletKnown_) {
    tablet_ = platform::host().isTabletDevice();
    tabletKnown_ = true;
  }
  return tablet_;
}

bool TarrowSolitaire::hasNotch() {
  if (!notchKnown_) {
    notch_ = platform::host().hasNotch();
    notchKnown_ = true;
  }
  return notch_;
}

void TarrowSolitaire::forgetDeviceAnswers() {
  tabletKnown_ = false;
  notchKnown_ = false;
}

void TarrowSolitaire::askForReview() {
  platform::host().askForReview();
}

void TarrowSolitaire::exitTarrowSolitaire() {
  platform::host().exitTarrowSolitaire();
}

void TarrowSolitaire::logEvent(const std::string& name, const std::string& detail) {
  platform::host().event(name, detail);
}

void TarrowSolitaire::newBannerHeight(int height) {
  bannerHeight_ = height;
}

void TarrowSolitaire::answerReview() {
  auto* store = eng::SettingsStore::getInstance();
  // Stored and flushed before the host is asked, so the answer is kept whatever the review request
  // leads to.
  store->setIntegerForKey("pref_hasReviewedVersion", 2);
  store->flush();
  askForReview();
}

// Code 3 schedules an interstitial load and code 2 a banner, if the screen allows one. Other
// codes, and calls without a table, are ignored.
void nativeTWCallback(int code) {
  TarrowSolitaire* table = TarrowSolitaire::instance();
  if (!table) return;
  if (code == 3) {
    table->loadInterstitialAd();
  } else if (code == 2 && table->canShowBanner()) {
    table->showBannerAd(kLoadedBannerDelay);
  }
}

void nativeCallback(int code) {
  // Code 0 alone starts the ads; without a table the request is left in adsStartRequestedFlag for
  // adsStartRequested to report.
  if (code != 0) return;
  if (TarrowSolitaire* table = TarrowSolitaire::instance()) {
    table->startAds();
  } else {
    adsStartRequestedFlag = true;
  }
}

void bannerLoadedCallback(int height) {
  if (TarrowSolitaire* table = TarrowSolitaire::instance()) table->newBannerHeight(height);
}
