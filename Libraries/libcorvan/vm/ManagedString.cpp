// Placeholder until managed strings land.
#include "Libraries/libcorvan/vm/ManagedString.h"

namespace corvan::vm
{
ManagedStringHeader* NewStringFromUtf8(const char*) { return nullptr; }
ManagedStringHeader* NewStringFromUtf8Counted(const char*, size_t) { return nullptr; }
} // namespace corvan::vm
