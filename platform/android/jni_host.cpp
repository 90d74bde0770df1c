/*
 * Carries the game's calls out to static Java methods and keeps the state they need: the virtual
 * machine, the host's class loader and the identity of the main thread. A JniHost method hands a
 * class name, method name and signature to callStaticVoid or callStaticBoolean, which gets the
 * thread's environment, resolves class and method, and makes the call inside a local reference
 * frame. setJavaVM has to come first, since without a machine those calls just return false.
 * rememberHostLoader has to run before host classes can be found on threads whose own lookup does
 * not see them.
 */
#include "platform/android/jni_host.h"

#include <atomic>
#include <mutex>
#include <utility>

#include "platform/image_picker.h"

#ifndef TARROW_ANDROID_CLASS_PREFIX
// The prefix must end in a slash, because the class names are pasted straight after it.
// jni_natives.cpp builds its exported names from macros of its own, so a build that changes the
// package or a class here has to change those too.
#define TARROW_ANDROID_CLASS_PREFIX "app/tarrow/solitaire/"
#endif
#ifndef TARROW_ANDROID_ACTIVITY
#define TARROW_ANDROID_ACTIVITY "TarrowSolitaireActivity"
#endif
#ifndef TARROW_ANDROID_PICKER
#define TARROW_ANDROID_PICKER "TarrowImagePicker"
#endif

namespace platform::android {

namespace {

std::atomic<JavaVM*> gVm{nullptr};
// Guards gMainThread and gMainKnown together, so no reader sees the flag set with the old id.
std::mutex gMainMutex;
std::thread::id gMainThread;
bool gMainKnown = false;

// A global reference to the class loader of the host's helper class, taken when the natives are
// registered: FindClass on a thread the engine started sees only the system's classes.
jobject gHostLoader = nullptr;

// Most JNI functions must not be called while an exception is pending, so this runs after a call
// that can throw and before the next one.
bool clearException(JNIEnv* env) {
  if (!env->ExceptionCheck()) return false;
  env->ExceptionClear();
  return true;
}

// Deletes a local reference when it goes out of scope.
struct LocalRef {
  JNIEnv* env;
  jobject ref;
  ~LocalRef() {
    if (ref) env->DeleteLocalRef(ref);
  }
};

// Detaches the thread it belongs to from the machine when that thread ends.
struct AttachedThread {
  JavaVM* vm = nullptr;
  ~AttachedThread() {
    if (vm) vm->DetachCurrentThread();
  }
};

// Code points from U+10000 up become a surrogate pair: U+1F600 less 0x10000 is 0xF600, whose high
// part 0x3D and low ten bits 0x200 give D83D DE00. The caller has already ruled out lone
// surrogates and values above U+10FFFF.
void appendUtf16(std::u16string& out, char32_t c) {
  if (c < 0x10000) {
    out.push_back(static_cast<char16_t>(c));
  } else {
    c -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
  }
}

}  // namespace

HostClasses defaultHostClasses() {
  return {TARROW_ANDROID_CLASS_PREFIX "TarrowHelpers", TARROW_ANDROID_CLASS_PREFIX TARROW_ANDROID_ACTIVITY,
          TARROW_ANDROID_CLASS_PREFIX TARROW_ANDROID_PICKER};
}

void setJavaVM(JavaVM* vm) {
  gVm.store(vm);
}
JavaVM* javaVM() {
  return gVm.load();
}

JNIEnv* currentEnv() {
  JavaVM* vm = gVm.load();
  if (!vm) return nullptr;
  void* env = nullptr;
  const jint got = vm->GetEnv(&env, JNI_VERSION_1_6);
  if (got == JNI_OK) return static_cast<JNIEnv*>(env);
  if (got != JNI_EDETACHED) return nullptr;
  // A thread of the engine's (an HTTP worker, say) stays attached until it ends and is detached as
  // it ends: the machine does not do it by itself, and some abort when an attached thread exits.
  JNIEnv* attached = nullptr;
  if (vm->AttachCurrentThread(reinterpret_cast<void**>(&attached), nullptr) != JNI_OK) return nullptr;
  // Reached only when this call did the attaching, so a thread that was attached elsewhere is not
  // detached here. Later calls on the same thread take the JNI_OK path above.
  thread_local AttachedThread detachAtExit;
  detachAtExit.vm = vm;
  return attached;
}

void setMainThread(std::thread::id id) {
  std::lock_guard<std::mutex> lock(gMainMutex);
  gMainThread = id;
  gMainKnown = true;
}

bool onMainThread() {
  std::lock_guard<std::mutex> lock(gMainMutex);
  // Before a host is installed there is no engine loop to queue to: act at once.
  return !gMainKnown || gMainThread == std::this_thread::get_id();
}

std::u16string utf16FromUtf8(const std::string& utf8) {
  std::u16string out;
  // One to three bytes give one unit and four bytes give two, so the byte count is always room
  // enough.
  out.reserve(utf8.size());
  const auto* s = reinterpret_cast<const unsigned char*>(utf8.data());
  const std::size_t n = utf8.size();
  std::size_t i = 0;
  while (i < n) {
    const unsigned char b = s[i];
    int extra = 0;
    char32_t c = 0;
    // The smallest value that needs this many bytes; C0 80 decodes to 0, below 0x80, and is
    // refused.
    char32_t least = 0;
    if (b < 0x80) {
      out.push_back(static_cast<char16_t>(b));
      ++i;
      continue;
    } else if ((b & 0xE0) == 0xC0) {
      extra = 1, c = b & 0x1F, least = 0x80;
    } else if ((b & 0xF0) == 0xE0) {
      extra = 2, c = b & 0x0F, least = 0x800;
    } else if ((b & 0xF8) == 0xF0) {
      extra = 3, c = b & 0x07, least = 0x10000;
    } else {
      out.push_back(u'\uFFFD');
      ++i;
      continue;
    }
    // The last byte of the sequence must lie inside the text: E2 82 at the very end would need
    // index 2 of 2 bytes, so it fails before anything past the end is read.
    bool ok = i + static_cast<std::size_t>(extra) < n;
    for (int k = 1; ok && k <= extra; ++k) {
      const unsigned char next = s[i + static_cast<std::size_t>(k)];
      if ((next & 0xC0) != 0x80) ok = false;
      c = (c << 6) | (next & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not characters.
    if (!ok || c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
      out.push_back(u'\uFFFD');
      // Only the lead byte is skipped, so a valid character right after a broken sequence is kept;
      // C0 80 gives two U+FFFD.
      ++i;
      continue;
    }
    appendUtf16(out, c);
    i += static_cast<std::size_t>(extra) + 1;
  }
  return out;
}

jstring newJavaString(JNIEnv* env, const std::string& utf8) {
  const std::u16string units = utf16FromUtf8(utf8);
  static_assert(sizeof(jchar) == sizeof(char16_t));
  jstring s = env->NewString(reinterpret_cast<const jchar*>(units.data()), static_cast<jsize>(units.size()));
  if (clearException(env)) return nullptr;
  return s;
}

jclass findHostClass(JNIEnv* env, const std::string& name) {
  jclass cls = env->FindClass(name.c_str());
  if (cls && !clearException(env)) return cls;
  // A failed FindClass leaves an exception pending, which has to go before the loader can be
  // asked.
  clearException(env);
  if (!gHostLoader) return nullptr;
  // ClassLoader.loadClass wants the dotted binary name.
  std::string dotted = name;
  for (char& c : dotted) {
    if (c == '/') c = '.';
  }
  jclass loaderClass = env->GetObjectClass(gHostLoader);
  LocalRef loaderRef{env, loaderClass};
  jmethodID loadClass = env->GetMethodID(loaderClass, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;");
  if (!loadClass || clearException(env)) return nullptr;
  jstring jname = newJavaString(env, dotted);
  if (!jname) return nullptr;
  LocalRef nameRef{env, jname};
  jobject found = env->CallObjectMethod(gHostLoader, loadClass, jname);
  if (clearException(env)) {
    if (found) env->DeleteLocalRef(found);
    return nullptr;
  }
  return static_cast<jclass>(found);
}

bool callStaticVoid(const std::string& cls, const char* method, const char* signature,
                    const std::vector<std::string>& strings) {
  JNIEnv* env = currentEnv();
  if (!env || strings.size() > 2) return false;
  // The frame collects the class and string references made below, and PopLocalFrame frees them
  // together. A thread attached from native code has no return to Java that would free them.
  if (env->PushLocalFrame(8) != JNI_OK) {
    clearException(env);
    return false;
  }
  bool called = false;
  if (jclass c = findHostClass(env, cls)) {
    jmethodID m = env->GetStaticMethodID(c, method, signature);
    if (m && !clearException(env)) {
      jstring args[2] = {nullptr, nullptr};
      bool made = true;
      for (std::size_t i = 0; i < strings.size(); ++i) {
        args[i] = newJavaString(env, strings[i]);
        made = made && args[i];
      }
      if (made) {
        if (strings.empty()) {
          env->CallStaticVoidMethod(c, m);
        } else if (strings.size() == 1) {
          env->CallStaticVoidMethod(c, m, args[0]);
        } else {
          env->CallStaticVoidMethod(c, m, args[0], args[1]);
        }
        clearException(env);
        // True means the method was invoked, even if it threw.
        called = true;
      }
    }
    clearException(env);
  }
  env->PopLocalFrame(nullptr);
  return called;
}

bool callStaticBoolean(const std::string& cls, const char* method) {
  JNIEnv* env = currentEnv();
  if (!env) return false;
  if (env->PushLocalFrame(4) != JNI_OK) {
    clearException(env);
    return false;
  }
  bool answer = false;
  if (jclass c = findHostClass(env, cls)) {
    jmethodID m = env->GetStaticMethodID(c, method, "()Z");
    if (m && !clearException(env)) {
      const jboolean got = env->CallStaticBooleanMethod(c, m);
      // The value returned by a call that threw means nothing, so the exception is checked first.
      answer = !clearException(env) && got == JNI_TRUE;
    }
    clearException(env);
  }
  env->PopLocalFrame(nullptr);
  return answer;
}

JniHost::JniHost(HostClasses classes) : classes_(std::move(classes)) {}

void JniHost::startAds(const std::string& applicationKey) {
  callStaticVoid(classes_.helpers, "startAds", "(Ljava/lang/String;)V", {applicationKey});
}
bool JniHost::isTabletDevice() {
  return callStaticBoolean(classes_.helpers, "isTabletDevice");
}
bool JniHost::hasNotch() {
  return callStaticBoolean(classes_.helpers, "hasNotch");
}
void JniHost::showAd(const std::string& placement) {
  callStaticVoid(classes_.helpers, "showAd", "(Ljava/lang/String;)V", {placement});
}
void JniHost::showBannerAd(const std::string& placement) {
  callStaticVoid(classes_.helpers, "showBannerAd", "(Ljava/lang/String;)V", {placement});
}
void JniHost::hideBannerAd() {
  callStaticVoid(classes_.helpers, "hideBannerAd", "()V");
}
void JniHost::loadInterstitial() {
  callStaticVoid(classes_.helpers, "loadInterstitial", "()V");
}
void JniHost::askForReview() {
  callStaticVoid(classes_.helpers, "askForReview", "()V");
}
void JniHost::exitTarrowSolitaire() {
  callStaticVoid(classes_.helpers, "exitTarrowSolitaire", "()V");
}
void JniHost::event(const std::string& name, const std::string& detail) {
  callStaticVoid(classes_.activity, "event", "(Ljava/lang/String;Ljava/lang/String;)V", {name, detail});
}

void installJniHost(HostClasses classes) {
  setMainThread(std::this_thread::get_id());
  // Copied before `classes` is moved from; the opener keeps its own copy of the name. When the
  // opener answers false, the picker finishes at once with no picture.
  const std::string picker = classes.picker;
  setHost(std::make_unique<JniHost>(std::move(classes)));
  ImagePicker::getInstance()->setHostOpener([picker] { return callStaticVoid(picker, "openImage", "()V"); });
}

void rememberHostLoader(JNIEnv* env, jclass helpers) {
  // The first loader found is kept for good; later calls change nothing.
  if (gHostLoader || !helpers) return;
  jclass classClass = env->GetObjectClass(helpers);
  LocalRef classRef{env, classClass};
  jmethodID getLoader = env->GetMethodID(classClass, "getClassLoader", "()Ljava/lang/ClassLoader;");
  if (!getLoader || clearException(env)) return;
  jobject loader = env->CallObjectMethod(helpers, getLoader);
  if (clearException(env) || !loader) return;
  // A local reference ends with the native call that made it, so use from later calls and other
  // threads needs a global one.
  gHostLoader = env->NewGlobalRef(loader);
  env->DeleteLocalRef(loader);
}

}  // namespace platform::android
