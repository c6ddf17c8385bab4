/*
 * Decodes one whole LZ4 block per call: destinationSize goes in as the capacity and comes back as
 * the bytes produced, while sourceSize is only read.
 */
#include "Runtime/Foundation/Utilities/Lz4Decompressor.h"
#include "Runtime/Foundation/Utilities/Lz4BlockLimits.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include <cstdio>
#include <lz4.h>

bool Lz4Decompressor::Decompress(const void* source, size_t& sourceSize, void* destination, size_t& destinationSize) const
{
    // Must precede the casts to int below, which larger sizes would not survive. A refusal here
    // leaves destinationSize as it was, whereas a failed decode sets it to 0.
    if (!Lz4BlockSizesSupported(sourceSize, destinationSize))
        return false;
    const int produced = LZ4_decompress_safe(static_cast<const char*>(source), static_cast<char*>(destination),
                                             static_cast<int>(sourceSize), static_cast<int>(destinationSize));
    if (produced <= 0)
    {
        destinationSize = 0;
        // An empty block also decodes to 0 bytes, but it is never stored; 0 is a failure here.
        if (produced < 0)
        {
            char message[160];
            snprintf(message, sizeof(message),
                     "LZ4 block of %zu bytes is corrupt, truncated or larger than its destination", sourceSize);
            ReportLogMessage(message, 0, __FILE__, __LINE__, kLogModeError);
        }
        return false;
    }
    destinationSize = static_cast<size_t>(produced);
    return true;
}
