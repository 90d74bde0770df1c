// Small platform services.
#pragma once

#include <string>

namespace eng {

// Shows a message to the user: one line on stderr ("title: message") and, when the program has a
// window, a message box that waits until the player closes it.
void messageBox(const std::string& message, const std::string& title);

}  // namespace eng
