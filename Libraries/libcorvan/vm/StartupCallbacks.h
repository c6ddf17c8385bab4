// The set of functions that static initialisers register before the runtime starts (RegisterStartupCallback is
// declared with the code-generation interface); start-up runs them once, before it loads the metadata.
#pragma once

#include "Libraries/libcorvan/include/codegen/RegistrationRecords.h"

#include <cstddef>

namespace corvan::vm
{
void RunStartupCallbacks();
size_t StartupCallbackCount();
} // namespace corvan::vm
