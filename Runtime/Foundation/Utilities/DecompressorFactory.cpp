/*
 * Maps a stored compression type to its decoder and constructs that decoder in memory taken under
 * the caller's label. Both LZ4 types share one decoder.
 */
#include "Runtime/Foundation/Utilities/Decompressor.h"
#include "Runtime/Foundation/Utilities/Lz4Decompressor.h"
#include "Runtime/Foundation/Utilities/LzmaDecompressor.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include <cstdio>

namespace
{
template<class T>
IDecompressor* NewDecompressor(MemoryLabel label)
{
    void* memory = AllocateWithLabel(sizeof(T), 16, label, kAllocateOptionNone, __FILE__, __LINE__);
    // Constructs in place only if the allocation succeeded; otherwise the caller gets null.
    return memory != nullptr ? new (memory) T() : nullptr;
}
}  // namespace

IDecompressor* CreateDecompressor(int32_t compressionType, MemoryLabel label)
{
    switch (compressionType)
    {
        case kCompressionNone: return nullptr;
        case kCompressionLzma: return NewDecompressor<LzmaDecompressor>(label);
        case kCompressionLz4:
        case kCompressionLz4HC: return NewDecompressor<Lz4Decompressor>(label);
        default: break;
    }
    // Large enough for any value: the fixed text takes 63 characters, a 32-bit number at most 11,
    // plus the NUL.
    char message[96];
    snprintf(message, sizeof(message), "Decompressing this format (%d) is not supported on this platform.", compressionType);
    ReportLogMessage(message, 0, __FILE__, __LINE__, kLogModeError);
    return nullptr;
}
