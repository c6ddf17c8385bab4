// Random bytes from the system's random device for the class library's random-number provider.
#pragma once

#include <cstddef>

namespace corvan::os
{
class OsCrypto
{
public:
    static int OpenProvider(); // always 1; the provider may still be missing
    static void* GetProvider(); // null when the device could not be opened
    static void ReleaseProvider(void*) {}
    // 1 when count bytes arrived, 0 for a foreign provider or a failed read.
    static int FillRandomBytes(void* provider, size_t count, unsigned char* buffer);
};
} // namespace corvan::os
