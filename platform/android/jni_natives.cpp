// The native methods the host's Java classes call, under the names the JNI naming rule gives them for
// the build's host package, and the same functions for RegisterNatives.
#include <jni.h>

#include <cstddef>
#include <vector>

#include "engine/engine.h"
#include "platform/android/jni_host.h"
#include "platform/image_picker.h"
#include "table/tarrow_solitaire.h"

#ifndef TARROW_JNI_PREFIX
#define TARROW_JNI_PREFIX app_tarrow_solitaire
#endif
#ifndef TARROW_JNI_ACTIVITY
#define TARROW_JNI_ACTIVITY TarrowSolitaireActivity
#endif
#ifndef TARROW_JNI_PICKER
#define TARROW_JNI_PICKER TarrowImagePicker
#endif

#define TW_CAT2(a, b) a##b
#define TW_CAT(a, b) TW_CAT2(a, b)
// Java_<package>_<class>_<method>, each part already mangled by the build.
#define TW_JNI(cls, method) TW_CAT(TW_CAT(TW_CAT(Java_, TARROW_JNI_PREFIX), TW_CAT(_, cls)), TW_CAT(_, method))

namespace platform::android {

namespace {

// Runs `task` now on the engine's main thread, or queues it there from any other thread: the table
// is only ever touched from the main thread.
template <typename Task>
void onEngineThread(Task task) {
  if (onMainThread()) {
    task();
    return;
  }
  eng::Director::getInstance()->getScheduler()->runOnMainThread(task);
}

}  // namespace

void onTWCallback(int code) {
  onEngineThread([code] { nativeTWCallback(code); });
}

void onNativeCallback(int code) {
  onEngineThread([code] { nativeCallback(code); });
}

void onBannerLoaded(int height) {
  onEngineThread([height] { bannerLoadedCallback(height); });
}

void onImagePicked(JNIEnv* env, jbyteArray bytes) {
  ImagePicker* picker = ImagePicker::getInstance();
  if (!bytes) {
    picker->hostResult(nullptr, 0);
    return;
  }
  // Copied out of the Java array at once, so the host may reuse it; decoding happens here, on the
  // host's thread, and only the finished image goes to the main thread.
  const jsize length = env->GetArrayLength(bytes);
  std::vector<unsigned char> copy(static_cast<std::size_t>(length > 0 ? length : 0));
  if (length > 0) env->GetByteArrayRegion(bytes, 0, length, reinterpret_cast<jbyte*>(copy.data()));
  if (env->ExceptionCheck()) {
    env->ExceptionClear();
    picker->hostResult(nullptr, 0);
    return;
  }
  if (copy.empty()) {
    // An empty answer is no picture, not a cancel: the delegate hears nothing usable either way.
    static const unsigned char nothing = 0;
    picker->hostResult(&nothing, 0);
    return;
  }
  picker->hostResult(copy.data(), copy.size());
}

}  // namespace platform::android

using namespace platform::android;

extern "C" {

JNIEXPORT void JNICALL TW_JNI(TarrowHelpers, nativeTWCallback)(JNIEnv*, jclass, jint code) {
  onTWCallback(code);
}

JNIEXPORT void JNICALL TW_JNI(TARROW_JNI_ACTIVITY, nativeCallback)(JNIEnv*, jclass, jint code) {
  onNativeCallback(code);
}

JNIEXPORT void JNICALL TW_JNI(TARROW_JNI_ACTIVITY, bannerLoadedCallback)(JNIEnv*, jclass, jint height) {
  onBannerLoaded(height);
}

JNIEXPORT void JNICALL TW_JNI(TARROW_JNI_PICKER, nativeImagePicked)(JNIEnv* env, jclass, jbyteArray bytes) {
  onImagePicked(env, bytes);
}

// Loaded by the host's System.loadLibrary: the machine is remembered for the calls to the host.
JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
  setJavaVM(vm);
  JNIEnv* env = nullptr;
  if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) == JNI_OK && env) {
    const HostClasses classes = defaultHostClasses();
    if (jclass helpers = env->FindClass(classes.helpers.c_str())) {
      rememberHostLoader(env, helpers);
      env->DeleteLocalRef(helpers);
    }
    if (env->ExceptionCheck()) env->ExceptionClear();
  }
  return JNI_VERSION_1_6;
}

}  // extern "C"

namespace platform::android {

bool registerNatives(JNIEnv* env, const HostClasses& classes) {
  struct Entry {
    const std::string* cls;
    JNINativeMethod method;
  };
  const Entry entries[] = {
      {&classes.helpers,
       {const_cast<char*>("nativeTWCallback"), const_cast<char*>("(I)V"),
        reinterpret_cast<void*>(&TW_JNI(TarrowHelpers, nativeTWCallback))}},
      {&classes.activity,
       {const_cast<char*>("nativeCallback"), const_cast<char*>("(I)V"),
        reinterpret_cast<void*>(&TW_JNI(TARROW_JNI_ACTIVITY, nativeCallback))}},
      {&classes.activity,
       {const_cast<char*>("bannerLoadedCallback"), const_cast<char*>("(I)V"),
        reinterpret_cast<void*>(&TW_JNI(TARROW_JNI_ACTIVITY, bannerLoadedCallback))}},
      {&classes.picker,
       {const_cast<char*>("nativeImagePicked"), const_cast<char*>("([B)V"),
        reinterpret_cast<void*>(&TW_JNI(TARROW_JNI_PICKER, nativeImagePicked))}},
  };
  bool all = true;
  for (const Entry& e : entries) {
    jclass cls = findHostClass(env, *e.cls);
    if (!cls) {
      all = false;
      continue;
    }
    if (e.cls == &classes.helpers) rememberHostLoader(env, cls);
    if (env->RegisterNatives(cls, &e.method, 1) != JNI_OK) all = false;
    if (env->ExceptionCheck()) {
      env->ExceptionClear();
      all = false;
    }
    env->DeleteLocalRef(cls);
  }
  return all;
}

}  // namespace platform::android
