/*
 * Helpers for logging to stderr, taking the extension from a path and showing a message to the
 * player.
 */
#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "engine/director.h"
#include "engine/platform.h"
#include "engine/view.h"
#include "internal.h"

namespace eng {

void logMessage(const std::string& message) {
  std::fprintf(stderr, "engine: %s\n", message.c_str());
}

std::string extensionOf(const std::string& path) {
  auto slash = path.find_last_of('/');
  auto dot = path.find_last_of('.');
  // A dot before the last slash belongs to a folder: "v1.2/readme" gives an empty string, while
  // "a/Photo.PNG" gives ".png".
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  std::string ext = path.substr(dot);
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  return ext;
}

void messageBox(const std::string& message, const std::string& title) {
  std::fprintf(stderr, "%s: %s\n", title.c_str(), message.c_str());
  // In a window the player sees it too (it waits for the player to close it).
  if (!liveScheduler()) return;
  // The text has reached stderr already, so a missing or headless view loses just the dialog.
  View* view = Director::getInstance()->getView();
  if (view && !view->isHeadless())
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_WARNING, title.c_str(), message.c_str(), view->getSDLWindow());
}

}  // namespace eng
