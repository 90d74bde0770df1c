// The phone host's bridge, end to end through JNI: an embedded Java VM runs the host's Java classes
// (which note every call), our natives are registered on them, and the real table runs headless.

#include "platform/android/jni_host.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <jni.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "engine/engine.h"
#include "platform/host_bridge.h"
#include "platform/image_picker.h"
#include "script_runner.h"
#include "table_fixture.h"

namespace pa = platform::android;

namespace {

const std::string kPackage = TARROW_TEST_PACKAGE_PATH;

JNIEnv* env() {
  return pa::currentEnv();
}

jclass findClass(const std::string& name) {
  jclass c = env()->FindClass(name.c_str());
  if (env()->ExceptionCheck()) {
    env()->ExceptionDescribe();
    env()->ExceptionClear();
  }
  return c;
}

// Calls a static method "(I)V" or "([B)V"-like of a Java class, as the host would.
void callJava(const std::string& cls, const char* method, const char* signature, jvalue arg) {
  jclass c = findClass(cls);
  ASSERT_NE(c, nullptr) << cls;
  jmethodID m = env()->GetStaticMethodID(c, method, signature);
  ASSERT_NE(m, nullptr) << cls << '.' << method;
  env()->CallStaticVoidMethodA(c, m, &arg);
  if (env()->ExceptionCheck()) {
    env()->ExceptionDescribe();
    env()->ExceptionClear();
    ADD_FAILURE() << cls << '.' << method << " threw";
  }
  env()->DeleteLocalRef(c);
}

void callJavaInt(const std::string& cls, const char* method, int value) {
  jvalue v;
  v.i = value;
  callJava(cls, method, "(I)V", v);
}

// The host's calls noted by the Java side since the last drain: "method\targ\targ", as Java holds them.
std::vector<std::u16string> drain() {
  std::vector<std::u16string> calls;
  jclass c = findClass(kPackage + "HostCalls");
  if (!c) return calls;
  jmethodID m = env()->GetStaticMethodID(c, "drain", "()[Ljava/lang/String;");
  auto* array = static_cast<jobjectArray>(env()->CallStaticObjectMethod(c, m));
  const jsize n = array ? env()->GetArrayLength(array) : 0;
  for (jsize i = 0; i < n; ++i) {
    auto* s = static_cast<jstring>(env()->GetObjectArrayElement(array, i));
    std::u16string text(static_cast<std::size_t>(env()->GetStringLength(s)), u'\0');
    env()->GetStringRegion(s, 0, static_cast<jsize>(text.size()), reinterpret_cast<jchar*>(text.data()));
    calls.push_back(text);
    env()->DeleteLocalRef(s);
  }
  if (array) env()->DeleteLocalRef(array);
  env()->DeleteLocalRef(c);
  return calls;
}

std::u16string u16(const std::string& ascii) {
  return std::u16string(ascii.begin(), ascii.end());
}

// The calls whose method is `name`.
std::vector<std::u16string> callsOf(const std::vector<std::u16string>& calls, const std::string& name) {
  std::vector<std::u16string> out;
  const std::u16string method = u16(name);
  for (const auto& c : calls) {
    if (c == method || c.rfind(method + u"\t", 0) == 0) out.push_back(c);
  }
  return out;
}

void setDevice(bool tablet, bool notch) {
  jclass c = findClass(kPackage + "HostCalls");
  ASSERT_NE(c, nullptr);
  jmethodID m = env()->GetStaticMethodID(c, "setDevice", "(ZZ)V");
  env()->CallStaticVoidMethod(c, m, tablet ? JNI_TRUE : JNI_FALSE, notch ? JNI_TRUE : JNI_FALSE);
  env()->DeleteLocalRef(c);
}

// What the host's picker answer reached the delegate with, and on which thread.
struct RecordingDelegate : ImagePickerDelegate {
  void didFinishPickingWithResult(eng::Texture2D* texture) override {
    ++calls;
    thread = std::this_thread::get_id();
    gotTexture = texture != nullptr;
    if (texture) {
      width = texture->getPixelsWide();
      height = texture->getPixelsHigh();
    }
  }
  int calls = 0;
  std::thread::id thread;
  bool gotTexture = false;
  int width = 0, height = 0;
};

// A 3x2 red picture, as a picker hands over a file's bytes.
const std::vector<unsigned char> kPng = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44,
    0x52, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x02, 0x08, 0x06, 0x00, 0x00, 0x00, 0x9d,
    0x74, 0x66, 0x1a, 0x00, 0x00, 0x00, 0x11, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0x38,
    0x21, 0x27, 0xf7, 0x1f, 0x86, 0x19, 0x90, 0x39, 0x00, 0x9b, 0x15, 0x0c, 0x13, 0xb3, 0x99,
    0x58, 0x79, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

// Hands bytes (or null) to the native picker from a Java thread of the host's.
void pickOnJavaThread(const std::vector<unsigned char>* bytes) {
  jvalue v;
  v.l = nullptr;
  jbyteArray array = nullptr;
  if (bytes) {
    array = env()->NewByteArray(static_cast<jsize>(bytes->size()));
    env()->SetByteArrayRegion(array, 0, static_cast<jsize>(bytes->size()),
                              reinterpret_cast<const jbyte*>(bytes->data()));
    v.l = array;
  }
  callJava(kPackage + "HostDriver", "pickOnThread", "([B)V", v);
  if (array) env()->DeleteLocalRef(array);
}

// ---------------------------------------------------------------------------------------------------
// The wrappers, with no table.

TEST(JniHost, EachWrapperReachesItsJavaMethodWithItsArguments) {
  pa::JniHost host;
  const std::string key = "0123456789abcdef0123456789abcdef0123456789abcdef";
  struct Case {
    const char* what;
    void (*call)(pa::JniHost&, const std::string&);
    std::u16string expected;
  };
  const Case cases[] = {
      {"startAds", [](pa::JniHost& h, const std::string& k) { h.startAds(k); }, u"startAds\t" + u16(key)},
      {"showAd", [](pa::JniHost& h, const std::string&) { h.showAd("InterstitialPortraitPhone"); },
       u"showAd\tInterstitialPortraitPhone"},
      {"showBannerAd", [](pa::JniHost& h, const std::string&) { h.showBannerAd("BannerPortraitPhone"); },
       u"showBannerAd\tBannerPortraitPhone"},
      {"hideBannerAd", [](pa::JniHost& h, const std::string&) { h.hideBannerAd(); }, u"hideBannerAd"},
      {"loadInterstitial", [](pa::JniHost& h, const std::string&) { h.loadInterstitial(); },
       u"loadInterstitial"},
      {"askForReview", [](pa::JniHost& h, const std::string&) { h.askForReview(); }, u"askForReview"},
      {"exitTarrowSolitaire", [](pa::JniHost& h, const std::string&) { h.exitTarrowSolitaire(); },
       u"exitTarrowSolitaire"},
      {"event", [](pa::JniHost& h, const std::string&) { h.event("game_started", "Klondike 1 Card"); },
       u"event\tgame_started\tKlondike 1 Card"},
  };
  drain();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.call(host, key);
    EXPECT_EQ(drain(), std::vector<std::u16string>{c.expected});
    EXPECT_FALSE(env()->ExceptionCheck());
  }

  setDevice(true, false);
  EXPECT_TRUE(host.isTabletDevice());
  EXPECT_FALSE(host.hasNotch());
  setDevice(false, true);
  EXPECT_FALSE(host.isTabletDevice());
  EXPECT_TRUE(host.hasNotch());
  EXPECT_EQ(drain(),
            (std::vector<std::u16string>{u"isTabletDevice", u"hasNotch", u"isTabletDevice", u"hasNotch"}));
}

TEST(JniHost, TextThatIsNotAsciiArrivesUnchanged) {
  pa::JniHost host;
  drain();
  // A dash, a spade, a character outside the basic plane (two UTF-16 units, which modified UTF-8
  // writes differently from UTF-8) and a NUL inside the text.
  static constexpr char kDetail[] = "Klondike \xE2\x80\x94 \xE2\x99\xA0 \xF0\x9F\x82\xA1 a\0b";
  const std::string detail(kDetail, sizeof kDetail - 1);
  host.event("game_win", detail);
  const std::u16string expected = std::u16string(u"event\tgame_win\tKlondike \u2014 \u2660 \U0001F0A1 a") +
                                  std::u16string(1, u'\0') + u"b";
  EXPECT_EQ(drain(), std::vector<std::u16string>{expected});
}

TEST(JniHost, Utf8BecomesUtf16WithBrokenBytesReplaced) {
  struct Case {
    std::string utf8;
    std::u16string utf16;
  };
  const Case cases[] = {
      {"plain", u"plain"},
      {"\xC3\xA9t\xC3\xA9", u"\u00E9t\u00E9"},
      {"\xF0\x9F\x82\xA1", u"\U0001F0A1"},
      {"\xFF", u"\uFFFD"},
      {"a\xE2\x80", u"a\uFFFD\uFFFD"},                    // cut short
      {"\xC0\x80", u"\uFFFD\uFFFD"},                      // an overlong NUL is no character
      {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},            // a lone surrogate written out
      {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // past U+10FFFF
  };
  for (const Case& c : cases) EXPECT_EQ(pa::utf16FromUtf8(c.utf8), c.utf16) << c.utf8;
}

TEST(JniHost, AMissingClassOrMethodOrAThrowingHostDoesNothing) {
  const std::string classes[] = {"no/such/HostClass", kPackage + "EmptyHelpers",
                                 kPackage + "ThrowingHelpers"};
  drain();
  for (const std::string& cls : classes) {
    SCOPED_TRACE(cls);
    pa::JniHost host({cls, cls, cls});
    host.startAds("0123456789abcdef0123456789abcdef0123456789abcdef");
    host.showAd("InterstitialPortraitPhone");
    host.showBannerAd("BannerPortraitPhone");
    host.hideBannerAd();
    host.loadInterstitial();
    host.askForReview();
    host.exitTarrowSolitaire();
    host.event("game_started", "Klondike");
    EXPECT_FALSE(host.isTabletDevice());
    EXPECT_FALSE(host.hasNotch());
    EXPECT_FALSE(env()->ExceptionCheck()) << "an exception was left pending";
    EXPECT_FALSE(pa::callStaticVoid(cls, "openImage", "()V"));
  }
  EXPECT_TRUE(drain().empty());
}

// A class or method name as the JNI naming rule writes it in an exported symbol: "/" becomes "_",
// "_" "_1", ";" "_2", "[" "_3", and anything else that is not a letter or digit "_0" and four
// hexadecimal digits.
std::string jniMangled(const std::string& name) {
  std::string out;
  for (const char ch : name) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '/') {
      out += '_';
    } else if (c == '_') {
      out += "_1";
    } else if (c == ';') {
      out += "_2";
    } else if (c == '[') {
      out += "_3";
    } else if (std::isalnum(c) && c < 0x80) {
      out += static_cast<char>(c);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "_0%04x", c);
      out += hex;
    }
  }
  return out;
}

TEST(JniHost, TheNativesAreExportedUnderTheirJniNames) {
  // A host that loads the library without registering the natives finds them by these names.
  EXPECT_EQ(jniMangled("com/my_co/Game"), "com_my_1co_Game");
  const pa::HostClasses classes = pa::defaultHostClasses();
  const std::vector<std::string> expected = {
      "Java_" + jniMangled(classes.helpers) + "_nativeTWCallback",
      "Java_" + jniMangled(classes.activity) + "_nativeCallback",
      "Java_" + jniMangled(classes.activity) + "_bannerLoadedCallback",
      "Java_" + jniMangled(classes.picker) + "_nativeImagePicked",
  };
  // The build's own list (from its package and class settings, comma-separated) says the same.
  std::vector<std::string> built;
  const std::string names = TARROW_TEST_JNI_NAMES;
  for (std::size_t start = 0; start <= names.size();) {
    const std::size_t end = std::min(names.find(',', start), names.size());
    built.push_back(names.substr(start, end - start));
    start = end + 1;
  }
  EXPECT_EQ(built, expected);
  for (const std::string& name : expected) EXPECT_NE(dlsym(RTLD_DEFAULT, name.c_str()), nullptr) << name;
  // The host's System.loadLibrary calls JNI_OnLoad: it takes the machine for the calls to the host.
  using OnLoad = jint (*)(JavaVM*, void*);
  auto onLoad = reinterpret_cast<OnLoad>(dlsym(RTLD_DEFAULT, "JNI_OnLoad"));
  ASSERT_NE(onLoad, nullptr);
  JavaVM* vm = pa::javaVM();
  pa::setJavaVM(nullptr);
  EXPECT_EQ(onLoad(vm, nullptr), JNI_VERSION_1_6);
  EXPECT_EQ(pa::javaVM(), vm);
  pa::setJavaVM(vm);
  EXPECT_FALSE(env()->ExceptionCheck());
}

int javaThreadCount() {
  jclass c = findClass("java/lang/Thread");
  jmethodID m = env()->GetStaticMethodID(c, "activeCount", "()I");
  const jint n = env()->CallStaticIntMethod(c, m);
  env()->DeleteLocalRef(c);
  return n;
}

TEST(JniHost, AThreadOfTheEnginesIsDetachedFromTheMachineWhenItEnds) {
  pa::JniHost host;
  drain();
  const int before = javaThreadCount();
  for (int i = 0; i < 3; ++i) {
    std::thread worker([&host] { host.event("game_started", "Klondike"); });
    worker.join();
  }
  EXPECT_EQ(drain().size(), 3u) << "each worker reached Java";
  // A thread that ended attached would stay in the machine's list of threads.
  for (int i = 0; i < 100 && javaThreadCount() > before; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(javaThreadCount(), before);
}

// ---------------------------------------------------------------------------------------------------
// The real table with the JNI host installed.

class JniTable : public TableFixture {
 protected:
  void SetUp() override {
    TableFixture::SetUp();
    setDevice(false, false);
    pa::installJniHost();
    drain();
  }
  void TearDown() override {
    TableFixture::TearDown();
    platform::setHost(std::make_unique<platform::DesktopHost>());
  }
  // Passes time in frames of 1/20 s: fine enough for the delays measured here.
  void seconds(double s) {
    for (int i = 0; i < static_cast<int>(s * 20 + 0.5); ++i) eng::Director::getInstance()->stepFrame(0.05f);
  }
  // The tasks waiting for the engine's main thread.
  static std::size_t pendingOnMain() {
    return eng::Director::getInstance()->getScheduler()->pendingMainThreadTasks();
  }
  // Passes long stretches of time in quarter seconds.
  void longWait(double s) {
    for (int i = 0; i < static_cast<int>(s * 4); ++i) eng::Director::getInstance()->stepFrame(0.25f);
  }
  void advertisingMayStart() { callJavaInt(pa::defaultHostClasses().activity, "nativeCallback", 0); }
  // The player confirms a new deal in the question box.
  void confirmNewDeal() {
    table()->MessageBox("banner_18.png", TarrowSolitaire::kTagNewDeal, TarrowSolitaire::kTagCancel);
    eng::ui::Widget* yes = eng::ui::Helper::seekWidgetByTag(table(), TarrowSolitaire::kTagNewDeal);
    ASSERT_NE(yes, nullptr);
    table()->MessageBoxAction(yes, eng::ui::Widget::TouchEventType::ENDED);
    step(2);
  }
};

TEST_F(JniTable, AdvertisingAskedForBeforeTheTableStartsAtTheEndOfItsInitialisation) {
  advertisingMayStart();
  EXPECT_TRUE(callsOf(drain(), "startAds").empty()) << "no table yet: only noted";
  launch(800, 1280);
  const std::vector<std::u16string> calls = drain();
  const auto started = callsOf(calls, "startAds");
  ASSERT_EQ(started.size(), 1u);
  const std::u16string key = started[0].substr(std::u16string(u"startAds\t").size());
  EXPECT_EQ(key.size(), 48u);
  EXPECT_TRUE(std::all_of(key.begin(), key.end(),
                          [](char16_t c) { return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f'); }));
  // It comes after what the initialisation sends (the game's start), not before.
  const auto at = std::find(calls.begin(), calls.end(), started[0]);
  const auto gameStarted = std::find_if(calls.begin(), calls.end(), [](const std::u16string& c) {
    return c.rfind(u"event\tgame_started\t", 0) == 0;
  });
  ASSERT_NE(gameStarted, calls.end());
  EXPECT_GT(at, gameStarted);
}

TEST_F(JniTable, TheFirstBannerWaitsItsDelayPlusFiveSecondsAndAPendingOneIsNotAskedAgain) {
  launch(800, 1280);
  advertisingMayStart();
  drain();
  // A banner has loaded (twice, quickly): one show, 1 s + the first banner's 5 s later.
  callJavaInt(kPackage + "TarrowHelpers", "nativeTWCallback", 2);
  callJavaInt(kPackage + "TarrowHelpers", "nativeTWCallback", 2);
  seconds(5.9);
  EXPECT_TRUE(callsOf(drain(), "showBannerAd").empty());
  seconds(0.2);
  EXPECT_EQ(callsOf(drain(), "showBannerAd"),
            std::vector<std::u16string>{u"showBannerAd\tBannerPortraitPhone"});
  seconds(3);
  EXPECT_TRUE(callsOf(drain(), "showBannerAd").empty());
  // Later banners wait only their own delay.
  callJavaInt(kPackage + "TarrowHelpers", "nativeTWCallback", 2);
  seconds(0.9);
  EXPECT_TRUE(callsOf(drain(), "showBannerAd").empty());
  seconds(0.2);
  EXPECT_EQ(callsOf(drain(), "showBannerAd").size(), 1u);
}

TEST_F(JniTable, BannersShowInPortraitOnPhonesAndInBothOrientationsOnTablets) {
  struct Case {
    float width, height;
    bool tablet;
    std::vector<std::u16string> banners;
  };
  const Case cases[] = {
      {1280, 800, false, {}},
      {1280, 800, true, {u"showBannerAd\tBannerLandscapeTablet"}},
      {800, 1280, false, {u"showBannerAd\tBannerPortraitPhone"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) +
                 (c.tablet ? " tablet" : " phone"));
    shutDown();
    setDevice(c.tablet, false);
    launch(c.width, c.height);
    advertisingMayStart();
    drain();
    callJavaInt(kPackage + "TarrowHelpers", "nativeTWCallback", 2);
    seconds(8);
    EXPECT_EQ(callsOf(drain(), "showBannerAd"), c.banners);
  }
}

TEST_F(JniTable, TwoInterstitialLoadsWithinTenSecondsSendOneAndACallbackOffTheMainThreadIsQueued) {
  launch(800, 1280);
  drain();
  // The first request comes on a Java thread of the host's: it waits for the main thread.
  const std::size_t queued = pendingOnMain();
  callJava(kPackage + "HostDriver", "twCallbackOnThread", "(I)V", jvalue{.i = 3});
  EXPECT_EQ(pendingOnMain(), queued + 1);
  seconds(3);
  callJavaInt(kPackage + "TarrowHelpers", "nativeTWCallback", 3);
  seconds(7.5);
  EXPECT_EQ(callsOf(drain(), "loadInterstitial").size(), 1u);
  seconds(10);
  EXPECT_TRUE(callsOf(drain(), "loadInterstitial").empty());
}

TEST_F(JniTable, CallbacksBeforeTheTableExistsDoNothingThen) {
  // A loaded banner, an interstitial load and a banner height before the table: none is kept for later.
  callJavaInt(kPackage + "TarrowHelpers", "nativeTWCallback", 3);
  callJavaInt(kPackage + "TarrowHelpers", "nativeTWCallback", 2);
  callJavaInt(pa::defaultHostClasses().activity, "bannerLoadedCallback", 90);
  launch(800, 1280);
  advertisingMayStart();
  EXPECT_EQ(table()->bannerHeight(), 0);
  seconds(11);
  const std::vector<std::u16string> calls = drain();
  EXPECT_TRUE(callsOf(calls, "loadInterstitial").empty());
  EXPECT_TRUE(callsOf(calls, "showBannerAd").empty());
  // With the table there, the same calls act.
  callJavaInt(kPackage + "TarrowHelpers", "nativeTWCallback", 3);
  callJavaInt(pa::defaultHostClasses().activity, "bannerLoadedCallback", 90);
  EXPECT_EQ(table()->bannerHeight(), 90);
  seconds(11);
  EXPECT_EQ(callsOf(drain(), "loadInterstitial").size(), 1u);
}

TEST_F(JniTable, TheActivitysCallbacksFromAJavaThreadActOnTheMainThread) {
  launch(800, 1280);
  drain();
  const std::size_t queued = pendingOnMain();
  callJava(kPackage + "HostDriver", "bannerLoadedOnThread", "(I)V", jvalue{.i = 120});
  callJava(kPackage + "HostDriver", "nativeCallbackOnThread", "(I)V", jvalue{.i = 0});
  EXPECT_EQ(pendingOnMain(), queued + 2);
  EXPECT_EQ(table()->bannerHeight(), 0) << "not on the host's thread";
  EXPECT_TRUE(callsOf(drain(), "startAds").empty()) << "not on the host's thread";
  step(1);
  EXPECT_EQ(table()->bannerHeight(), 120);
  EXPECT_EQ(callsOf(drain(), "startAds").size(), 1u);
}

TEST_F(JniTable, TheDeviceIsAskedOnceAndAMissingHostMethodIsRememberedAsFalse) {
  setDevice(true, true);
  launch(800, 1280);
  drain();
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(table()->isTablet());
    EXPECT_TRUE(table()->hasNotch());
  }
  EXPECT_TRUE(callsOf(drain(), "isTabletDevice").empty()) << "asked once, at the start";

  pa::HostClasses missing = pa::defaultHostClasses();
  missing.helpers = "no/such/Helpers";
  pa::installJniHost(missing);
  table()->forgetDeviceAnswers();
  EXPECT_FALSE(table()->isTablet());
  EXPECT_FALSE(table()->hasNotch());
  EXPECT_FALSE(env()->ExceptionCheck());
  // The host's class is back, but the answer stays the one remembered.
  pa::installJniHost();
  EXPECT_FALSE(table()->isTablet());
  EXPECT_FALSE(table()->hasNotch());
  const std::vector<std::u16string> calls = drain();
  EXPECT_TRUE(callsOf(calls, "isTabletDevice").empty());
  EXPECT_TRUE(callsOf(calls, "hasNotch").empty());
}

TEST_F(JniTable, AnInterstitialShowsOnlyAtANewDealAndAtMostOnceAMinute) {
  launch(800, 1280);
  advertisingMayStart();
  longWait(61);
  EXPECT_TRUE(callsOf(drain(), "showAd").empty()) << "not without a new deal";
  confirmNewDeal();
  EXPECT_EQ(callsOf(drain(), "showAd"), std::vector<std::u16string>{u"showAd\tInterstitialPortraitPhone"});
  longWait(30);
  confirmNewDeal();
  EXPECT_TRUE(callsOf(drain(), "showAd").empty()) << "a minute has not passed";
  longWait(31);
  confirmNewDeal();
  EXPECT_EQ(callsOf(drain(), "showAd").size(), 1u);
}

TEST_F(JniTable, BackReleasedSavesTheGameAndClosesTheApplication) {
  launch(800, 1280);
  auto* store = eng::SettingsStore::getInstance();
  // Forget the save the start made, so that only Back can write it again.
  store->setStringForKey("state", "");
  store->flush();
  const std::string state = game()->stateString();
  drain();
  eng::Director::getInstance()->injectKey(eng::EventKeyboard::KeyCode::KEY_BACK, true);
  eng::Director::getInstance()->injectKey(eng::EventKeyboard::KeyCode::KEY_BACK, false);
  step(1);
  EXPECT_EQ(store->getStringForKey("state", ""), state);
  EXPECT_EQ(callsOf(drain(), "exitTarrowSolitaire").size(), 1u);
}

TEST_F(JniTable, APictureFromAJavaThreadReachesTheDelegateOnTheMainThread) {
  launch(800, 1280);
  struct Case {
    const char* what;
    const std::vector<unsigned char>* bytes;
    bool texture;
  };
  const std::vector<unsigned char> junk = {'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c', 't', 'u', 'r', 'e'};
  const Case cases[] = {
      {"a picture", &kPng, true}, {"cancelled", nullptr, false}, {"not a picture", &junk, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RecordingDelegate delegate;
    drain();
    ImagePicker::getInstance()->pickImage(&delegate);
    EXPECT_EQ(drain(), std::vector<std::u16string>{u"openImage"});
    const std::size_t queued = pendingOnMain();
    pickOnJavaThread(c.bytes);
    // The Java thread has ended: the bytes were decoded there, and only the answer waits for the
    // main thread.
    EXPECT_EQ(delegate.calls, 0);
    EXPECT_EQ(pendingOnMain(), queued + 1);
    EXPECT_EQ(ImagePicker::getInstance()->lastMessage().empty(), c.bytes != &junk)
        << "judged on the Java thread";
    for (int i = 0; i < 30 && delegate.calls == 0; ++i) step(1);
    ASSERT_EQ(delegate.calls, 1);
    EXPECT_EQ(delegate.thread, std::this_thread::get_id());
    EXPECT_EQ(delegate.gotTexture, c.texture);
    if (c.texture) {
      EXPECT_EQ(delegate.width, 3);
      EXPECT_EQ(delegate.height, 2);
    }
  }
}

TEST_F(JniTable, WithoutTheHostsPickerThePickerClosesAtOnceWithNothing) {
  launch(800, 1280);
  pa::HostClasses classes = pa::defaultHostClasses();
  classes.picker = "no/such/Picker";
  pa::installJniHost(classes);
  RecordingDelegate delegate;
  ImagePicker::getInstance()->pickImage(&delegate);
  EXPECT_EQ(delegate.calls, 1);
  EXPECT_FALSE(delegate.gotTexture);
  EXPECT_FALSE(env()->ExceptionCheck());
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
  std::string classPath = std::string("-Djava.class.path=") + TARROW_JAVA_CLASSPATH;
  JavaVMOption options[] = {{const_cast<char*>(classPath.c_str()), nullptr},
                            {const_cast<char*>("-Xmx128m"), nullptr},
                            {const_cast<char*>("-XX:+UseSerialGC"), nullptr}};
  JavaVMInitArgs args{};
  args.version = JNI_VERSION_1_8;
  args.nOptions = sizeof options / sizeof options[0];
  args.options = options;
  args.ignoreUnrecognized = JNI_FALSE;
  JavaVM* vm = nullptr;
  JNIEnv* jenv = nullptr;
  if (JNI_CreateJavaVM(&vm, reinterpret_cast<void**>(&jenv), &args) != JNI_OK) {
    std::fprintf(stderr, "jni_host_tests: the Java VM did not start\n");
    return 1;
  }
  pa::setJavaVM(vm);
  if (!pa::registerNatives(jenv)) {
    std::fprintf(stderr, "jni_host_tests: the natives could not be registered\n");
    return 1;
  }
  // The VM is left to the end of the process: destroying it waits for its own threads.
  return RUN_ALL_TESTS();
}
