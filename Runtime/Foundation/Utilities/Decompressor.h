// The decompressor interface archive and cache readers work through, and its factory.
#pragma once
#include <cstddef>
#include "Runtime/Foundation/Memory/MemoryLabel.h"
#include "Runtime/Foundation/Utilities/CompressionType.h"

class IDecompressor
{
public:
    virtual ~IDecompressor() = default;

    virtual CompressionType GetCompressionType() const = 0;
    // sourceSize / destinationSize: the space on entry; on success the bytes consumed and produced.
    virtual bool Decompress(const void* source, size_t& sourceSize, void* destination, size_t& destinationSize) const = 0;

    // Streaming: the context is created (or reset when it exists) by CreateStreamContext, fed with
    // pieces by DecompressStream and released by ReleaseStreamContext (a null context is ignored).
    virtual bool CreateStreamContext(void*& context) const = 0;
    virtual void ReleaseStreamContext(void* context) const = 0;
    virtual bool DecompressStream(void* context, const void* source, size_t& sourceSize, void* destination, size_t& destinationSize) const = 0;
};

// The decompressor for a stored compression type, allocated under `label` (16-byte aligned);
// null for kCompressionNone and for types this platform cannot read (the latter logs an error).
// Destroy it with VELMO_DELETE(decompressor, label).
IDecompressor* CreateDecompressor(int32_t compressionType, MemoryLabel label);
