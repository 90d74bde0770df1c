// Helpers shared by the engine's sources (not part of the public API).
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "engine/ref.h"

struct SDL_Surface;

namespace eng {

class ActionManager;
class Director;
class EventDispatcher;
class Scheduler;

// Runs init() and autoreleases; deletes and gives nullptr when init fails. Call with `new T(...)`
// from inside T's create() so protected constructors stay protected.
template <class T, class... Args>
T* finishCreate(T* object, Args&&... args) {
  if (!object) return nullptr;
  if (!object->init(static_cast<Args&&>(args)...)) {
    delete object;
    return nullptr;
  }
  object->autorelease();
  return object;
}

// The director's subsystems, or nullptr once it has been destroyed (destructors run late).
ActionManager* liveActionManager();
Scheduler* liveScheduler();
EventDispatcher* liveEventDispatcher();

// One line on stderr: "engine: <message>".
void logMessage(const std::string& message);

// After the settings reached their file: the page copies its persistent folder to the browser's
// storage (web_platform.cpp); on the desktop the file system keeps it already.
#ifdef __EMSCRIPTEN__
void syncPersistentFiles();
// Whether the page is still fetching this resource (a path below the resource root, or a full path
// in it); asking moves it to the front of the page's queue (web_platform.cpp). `toDraw`: a frame
// waits to draw it (the page notes those), rather than a load in the background.
bool webResourcePending(const std::string& path, bool toDraw);
// The page's loop (Director::run): stops its steps for up to `seconds`, or until woken by input
// (an SDL event), handed-over work or a call of wakeWebLoop.
void sleepWebLoop(double seconds);
void wakeWebLoop();
// Runs `work` between two steps of the page's loop: soon, or once the page has the resource.
void webLater(std::function<void()> work);
void webWhenArrived(const std::string& path, std::function<void()> work);
#else
inline void syncPersistentFiles() {}
#endif

// Decodes PNG or JPEG bytes (or a file, by its resolved path) into a surface of RGBA32 pixels that the
// caller frees; nullptr when they cannot be decoded.
SDL_Surface* decodeRGBASurface(const unsigned char* data, std::size_t length);
SDL_Surface* decodeRGBASurfaceFile(const std::string& fullPath);
// Copies an RGBA32 surface into tightly packed rows.
void copyRGBASurface(SDL_Surface* rgba, std::vector<unsigned char>& out);

// The lower-case extension of a path including the dot ("" when none).
std::string extensionOf(const std::string& path);

}  // namespace eng
