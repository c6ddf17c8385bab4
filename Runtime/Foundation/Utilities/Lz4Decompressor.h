// LZ4 block decompression (also reads the high-compression encoding; no stream form).
#pragma once
#include "Runtime/Foundation/Utilities/Decompressor.h"

// The stream members refuse: CreateStreamContext returns false and leaves the caller's context
// pointer unchanged, and DecompressStream fails without touching its sizes. Data therefore has to
// reach Decompress as a whole block.
class Lz4Decompressor final : public IDecompressor
{
public:
    CompressionType GetCompressionType() const override { return kCompressionLz4; }
    bool Decompress(const void* source, size_t& sourceSize, void* destination, size_t& destinationSize) const override;

    bool CreateStreamContext(void*&) const override { return false; }
    void ReleaseStreamContext(void*) const override {}
    bool DecompressStream(void*, const void*, size_t&, void*, size_t&) const override { return false; }
};
