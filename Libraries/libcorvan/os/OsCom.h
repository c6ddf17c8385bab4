// The COM and Windows-runtime services the runtime's wrappers would ask the system for. This platform has neither:
// each answers "platform not supported" (0x80131539) and clears its out value.
#pragma once

#include <cstdint>

namespace corvan::os
{
class OsCom
{
public:
    // The free-threaded marshaler aggregated by `outer`.
    static int32_t CreateFreeThreadedMarshaler(void* outer, void** marshaler);
    // A platform string of `length` UTF-16 units.
    static int32_t CreatePlatformString(const char16_t* text, uint32_t length, void** platformString);
};
} // namespace corvan::os
