// LZ4 block compression (no stream form).
#pragma once
#include "Runtime/Foundation/Utilities/Compressor.h"

// The stream members are inert: the context is null, so there is nothing to release, and
// CompressStream fails without touching its sizes. GetMaxCompressedSize returns 0 for a source
// above the block limit.
class Lz4Compressor final : public ICompressor
{
public:
    CompressionType GetCompressionType() const override { return kCompressionLz4; }
    size_t GetMaxCompressedSize(size_t sourceSize) const override;
    bool Compress(const void* source, size_t sourceSize, void* destination, size_t& destinationSize) const override;

    void* CreateStreamContext() const override { return nullptr; }
    void ReleaseStreamContext(void*) const override {}
    bool CompressStream(void*, const void*, size_t&, void*, size_t&) const override { return false; }
};
