// The networking's script messages, sent to every active game object: the name, and the int argument or none.
#pragma once
#include <cstdint>

// False for a name that is not one of the networking's messages (nothing is sent then).
bool SendNetworkScriptMessage(const char* name, const int32_t* argument);
