#pragma once
// "callback NAME ARG...": hands one ad-listener callback to the listener the
// game registered, as if the service had sent it. A string argument that ends
// the list (a message, a reason) takes the rest of the line and may be empty.
#include <string>

namespace callback_command {
// text: what follows "callback" on the line, "NAME ARG...".
// Returns an empty string when delivered, else what was wrong.
std::string deliver(const std::string& text);
}  // namespace callback_command
