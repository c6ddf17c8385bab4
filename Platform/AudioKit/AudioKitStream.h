// A streamed Ogg Vorbis sound: the encoded bytes stay encoded and each playing channel decodes them as it plays,
// through libvorbisfile over callbacks reading the bytes from memory. Bad or truncated bytes give a result code at
// open and an early end while playing, never a crash.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>
#include "Platform/AudioKit/AudioKitMemory.h"
#include "Platform/AudioKit/AudioKitResult.h"

namespace AudioKit
{
// A stream longer than this (in frames) is refused as corrupt; far above any sound a game streams.
constexpr uint64_t kMaxStreamFrames = 48000ull * 3600ull * 4ull;

// True when the bytes start as an Ogg stream does ("OggS").
bool LooksLikeOgg(const void* data, size_t size);

// Where a channel of a streamed sound takes its frames: the samples of one frame, or null when the source cannot give
// it (past its end, or failed). The pointer lasts until the call after next, so a frame and the one after it (or a
// loop's start) can be read together.
class FrameSource
{
public:
    virtual ~FrameSource() = default;
    virtual const float* Frame(uint32_t frame) = 0;
};

class StreamDecoder : public FrameSource
{
public:
    // The encoded bytes and the read position of the decoder's callbacks.
    struct Bytes
    {
        const unsigned char* data;
        size_t size;
        size_t position;
    };

    ~StreamDecoder() override;
    // Opens the bytes (which must outlive the decoder); kErrFormat when they are not an Ogg Vorbis stream the mixer
    // takes (one or two channels, a rate in the decoder's range), kErrFileBad for an impossible length.
    static Result Open(const unsigned char* data, size_t size, std::unique_ptr<StreamDecoder>& out);

    int Channels() const { return m_Channels; }
    int Frequency() const { return m_Frequency; }
    uint32_t Frames() const { return m_Frames; }
    // The samples of frame `frame`, decoding (and seeking when the frame is not next) as needed; null when the
    // stream cannot give it (past its end, or its bytes fail). The pointer lasts until the call after next: two
    // chunks are kept, so a frame and the one after it (or a loop's start) can be read together.
    const float* Frame(uint32_t frame) override;
    bool Failed() const { return m_Failed; }

private:
    struct Chunk
    {
        KitVector<float, kMemoryStreamDecode> samples;
        uint32_t start = 0;
        uint32_t frames = 0;
        uint64_t lastUse = 0;
    };
    StreamDecoder() = default;
    bool Fill(Chunk& chunk, uint32_t frame);

    Bytes m_Reader{nullptr, 0, 0};
    void* m_File = nullptr;  // OggVorbis_File
    int m_Channels = 0;
    int m_Frequency = 0;
    uint32_t m_Frames = 0;
    uint64_t m_DecoderPosition = 0;
    uint64_t m_Uses = 0;
    bool m_Failed = false;
    Chunk m_Chunks[2];
};
}  // namespace AudioKit
