// LZMA decoding, one-shot and in pieces, of data that starts with the 5 LZMA property bytes.
#pragma once
#include "Runtime/Foundation/Utilities/Decompressor.h"

class LzmaDecompressor final : public IDecompressor
{
public:
    enum : size_t { kPropertiesSize = 5 };
    // What one stream may produce unless the caller says otherwise.
    static constexpr size_t kDefaultMaxStreamOutput = size_t(256) << 20;

    // A stream's property bytes may ask for any dictionary (5d ff ff ff ff asks for 4 GiB); the dictionary never
    // needs to be larger than the output, so it is capped by `maxStreamOutput`, and a stream that would produce
    // more than that is refused with a logged error.
    explicit LzmaDecompressor(size_t maxStreamOutput = kDefaultMaxStreamOutput) : m_MaxStreamOutput(maxStreamOutput) {}

    CompressionType GetCompressionType() const override { return kCompressionLzma; }
    bool Decompress(const void* source, size_t& sourceSize, void* destination, size_t& destinationSize) const override;

    bool CreateStreamContext(void*& context) const override;
    void ReleaseStreamContext(void* context) const override;
    // The first piece must hold at least the 5 property bytes; until then the context stays unstarted.
    bool DecompressStream(void* context, const void* source, size_t& sourceSize, void* destination, size_t& destinationSize) const override;

    size_t GetMaxStreamOutput() const { return m_MaxStreamOutput; }

private:
    size_t m_MaxStreamOutput;
};
