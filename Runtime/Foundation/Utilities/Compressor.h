// The compressor interface the archive and cache writers work through.
#pragma once
#include <cstddef>
#include "Runtime/Foundation/Utilities/CompressionType.h"

class ICompressor
{
public:
    virtual ~ICompressor() = default;

    virtual CompressionType GetCompressionType() const = 0;
    virtual size_t GetMaxCompressedSize(size_t sourceSize) const = 0;
    // destinationSize: the space on entry, the bytes written on success.
    virtual bool Compress(const void* source, size_t sourceSize, void* destination, size_t& destinationSize) const = 0;

    // Streaming: a codec without a stream form returns a null context and fails every piece.
    virtual void* CreateStreamContext() const = 0;
    virtual void ReleaseStreamContext(void* context) const = 0;
    virtual bool CompressStream(void* context, const void* source, size_t& sourceSize, void* destination, size_t& destinationSize) const = 0;
};
