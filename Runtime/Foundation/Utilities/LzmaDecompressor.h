// LZMA decoding, one-shot and in pieces, of data that starts with the 5 LZMA property bytes.
#pragma once
#include "Runtime/Foundation/Utilities/Decompressor.h"

class LzmaDecompressor final : public IDecompressor
{
public:
    enum : size_t { kPropertiesSize = 5 };

    CompressionType GetCompressionType() const override { return kCompressionLzma; }
    bool Decompress(const void* source, size_t& sourceSize, void* destination, size_t& destinationSize) const override;

    bool CreateStreamContext(void*& context) const override;
    void ReleaseStreamContext(void* context) const override;
    // The first piece must hold at least the 5 property bytes; until then the context stays unstarted.
    bool DecompressStream(void* context, const void* source, size_t& sourceSize, void* destination, size_t& destinationSize) const override;
};
