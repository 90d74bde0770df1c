#pragma once

// The phone host: the game's calls to the host application go through JNI to static methods of the
// host's Java classes, looked up by name and signature at every call. A class or method that cannot
// be found makes the call do nothing (a query answers false); a Java exception is always cleared, so
// a missing or failing host method never takes the virtual machine down.

#include <jni.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/host_bridge.h"

namespace platform::android {

// The host classes, as JNI names ("app/tarrow/solitaire/TarrowHelpers").
struct HostClasses {
  std::string helpers;
  std::string activity;
  std::string picker;
};

// The classes of the build's host package (build settings).
HostClasses defaultHostClasses();

// The virtual machine the natives and the host calls use; set by JNI_OnLoad or by whoever created it.
void setJavaVM(JavaVM* vm);
JavaVM* javaVM();

// The calling thread's JNI environment, attaching the thread to the virtual machine when it is not
// (a thread the engine started); null without a virtual machine.
JNIEnv* currentEnv();

// The engine's main thread: the thread that installed the host. Host call-backs that arrive on
// another thread are queued to it.
void setMainThread(std::thread::id id);
bool onMainThread();

// A Java string of UTF-8 text. Java's own "modified UTF-8" differs from UTF-8 for NUL and for
// characters outside the basic plane, so the text goes through UTF-16; bytes that are not UTF-8
// become U+FFFD. Null when the machine cannot make the string (the exception is cleared).
jstring newJavaString(JNIEnv* env, const std::string& utf8);
// The UTF-16 units of UTF-8 text (exposed for tests).
std::u16string utf16FromUtf8(const std::string& utf8);

// Finds a host class by its JNI name: through the system's lookup, and when that fails through the
// class loader of the host's helper class (threads the engine started see only the system classes).
// Null, with no exception left pending, when it does not exist. The caller deletes the local reference.
jclass findHostClass(JNIEnv* env, const std::string& name);

// Calls a static void method of a host class whose arguments are all strings (none, one or two, as
// `signature` says); false (and nothing called) when the class or the method is missing or a string
// cannot be made. Exceptions thrown by the method are cleared.
bool callStaticVoid(const std::string& cls, const char* method, const char* signature,
                    const std::vector<std::string>& strings = {});
// Calls a static boolean method "()Z"; false when the class or method is missing or it throws.
bool callStaticBoolean(const std::string& cls, const char* method);

class JniHost : public HostBridge {
 public:
  explicit JniHost(HostClasses classes = defaultHostClasses());

  void startAds(const std::string& applicationKey) override;
  bool isTabletDevice() override;
  bool hasNotch() override;
  void showAd(const std::string& placement) override;
  void showBannerAd(const std::string& placement) override;
  void hideBannerAd() override;
  void loadInterstitial() override;
  void askForReview() override;
  void exitTarrowSolitaire() override;
  void event(const std::string& name, const std::string& detail) override;

  const HostClasses& classes() const { return classes_; }

 private:
  HostClasses classes_;
};

// Installs a JniHost as the game's host, makes the calling thread the main thread and lets the image
// picker open the host's picker ("openImage" "()V" of the picker class).
void installJniHost(HostClasses classes = defaultHostClasses());

// Keeps the class loader of the host's helper class for lookups from the engine's own threads.
void rememberHostLoader(JNIEnv* env, jclass helpers);

// Registers the native methods on the host classes (for a host that loads the library itself, and
// for tests); false when a class is missing or a registration fails.
bool registerNatives(JNIEnv* env, const HostClasses& classes = defaultHostClasses());

// What the natives do, callable without a virtual machine: queued to the main thread when called on
// another thread.
void onTWCallback(int code);
void onNativeCallback(int code);
void onBannerLoaded(int height);
// The picker's result: bytes of the picture's file, or null when the player cancelled. Decoded on
// the calling thread; the texture is made and the picker's delegate told on the main thread.
void onImagePicked(JNIEnv* env, jbyteArray bytes);

}  // namespace platform::android
