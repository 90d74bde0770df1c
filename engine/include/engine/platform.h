// Small platform services.
#pragma once

#include <string>

namespace eng {

// Shows a message to the user: on the desktop one line on stderr ("title: message").
void messageBox(const std::string& message, const std::string& title);

}  // namespace eng
