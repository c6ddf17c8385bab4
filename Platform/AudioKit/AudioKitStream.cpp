/*
 * Decodes Ogg Vorbis bytes held in memory through libvorbisfile and hands out interleaved frames
 * one at a time. Open checks the bytes and reads their layout and length; Frame then serves from
 * two decoded chunks and has Fill decode afresh when neither holds the frame. The reader callbacks
 * share one Bytes record inside the decoder, which points at the encoded bytes without copying
 * them. Once a seek fails or a fill gives nothing, m_Failed stays set and Frame gives null from
 * then on.
 */
#include "Platform/AudioKit/AudioKitStream.h"
#include <vorbis/vorbisfile.h>
#include <cstdio>
#include <cstring>
#include "Platform/AudioKit/AudioKitDecoder.h"

namespace AudioKit
{
namespace
{
constexpr uint32_t kChunkFrames = 4096;

using MemoryStream = StreamDecoder::Bytes;

size_t StreamRead(void* destination, size_t size, size_t count, void* source)
{
    MemoryStream& stream = *static_cast<MemoryStream*>(source);
    if (size == 0 || count == 0)
        return 0;
    // Whole items only, as fread counts them. StreamSeek keeps position within size, so the
    // subtraction cannot wrap; at the end this gives 0, which vorbisfile takes as end of file.
    const size_t available = (stream.size - stream.position) / size;
    const size_t taken = count < available ? count : available;
    std::memcpy(destination, stream.data + stream.position, taken * size);
    stream.position += taken * size;
    return taken;
}

int StreamSeek(void* source, ogg_int64_t offset, int whence)
{
    MemoryStream& stream = *static_cast<MemoryStream*>(source);
    const ogg_int64_t base = whence == SEEK_CUR ? static_cast<ogg_int64_t>(stream.position) : whence == SEEK_END ? static_cast<ogg_int64_t>(stream.size) : 0;
    const ogg_int64_t target = base + offset;
    // A target equal to the size is allowed, since vorbisfile seeks to the end to learn the
    // length. A refused seek leaves the position as it was.
    if (target < 0 || target > static_cast<ogg_int64_t>(stream.size))
        return -1;
    stream.position = static_cast<size_t>(target);
    return 0;
}

long StreamTell(void* source)
{
    return static_cast<long>(static_cast<MemoryStream*>(source)->position);
}

OggVorbis_File& FileOf(void* file)
{
    return *static_cast<OggVorbis_File*>(file);
}
}  // namespace

bool LooksLikeOgg(const void* data, size_t size)
{
    return data != nullptr && size >= 4 && std::memcmp(data, "OggS", 4) == 0;
}

StreamDecoder::~StreamDecoder()
{
    // Null when Open failed before handing the file over. No close callback was given, so ov_clear
    // leaves the encoded bytes alone.
    if (m_File != nullptr)
    {
        ov_clear(&FileOf(m_File));
        delete &FileOf(m_File);
    }
}

Result StreamDecoder::Open(const unsigned char* data, size_t size, std::unique_ptr<StreamDecoder>& out)
{
    out.reset();
    if (data == nullptr || size == 0)
        return kErrFileBad;
    if (!LooksLikeOgg(data, size))
        return kErrFormat;
    std::unique_ptr<StreamDecoder> decoder(new StreamDecoder());
    decoder->m_Reader = Bytes{data, size, 0};
    OggVorbis_File* file = new OggVorbis_File;
    // The reader record is the decoder's own, so its address stays put for the callbacks.
    ov_callbacks callbacks{&StreamRead, &StreamSeek, nullptr, &StreamTell};
    if (ov_open_callbacks(&decoder->m_Reader, file, nullptr, 0, callbacks) != 0)
    {
        delete file;
        return kErrFormat;
    }
    // From here the decoder owns the file, so the early returns below free it through the
    // destructor.
    decoder->m_File = file;
    vorbis_info* info = ov_info(file, -1);
    const ogg_int64_t total = ov_pcm_total(file, -1);
    if (info == nullptr || ov_seekable(file) == 0 || info->channels < 1 || info->channels > kMaxDecodedChannels || info->rate < kMinSampleRate ||
        info->rate > kMaxSampleRate)
        return kErrFormat;
    // Chained streams of changing layout cannot be mixed as one sound.
    for (int link = 1; link < ov_streams(file); ++link)
    {
        vorbis_info* other = ov_info(file, link);
        if (other == nullptr || other->channels != info->channels || other->rate != info->rate)
            return kErrFormat;
    }
    // The limit is 691,200,000 frames, which fits the 32-bit frame count stored below.
    if (total <= 0 || static_cast<uint64_t>(total) > kMaxStreamFrames)
        return kErrFileBad;
    decoder->m_Channels = info->channels;
    decoder->m_Frequency = static_cast<int>(info->rate);
    decoder->m_Frames = static_cast<uint32_t>(total);
    // Sized once, so Fill writes in place and pointers into a chunk stay good until it is
    // refilled.
    for (Chunk& chunk : decoder->m_Chunks)
        chunk.samples.resize(static_cast<size_t>(kChunkFrames) * static_cast<size_t>(info->channels));
    out = std::move(decoder);
    return kOk;
}

const float* StreamDecoder::Frame(uint32_t frame)
{
    if (frame >= m_Frames || m_Failed)
        return nullptr;
    ++m_Uses;
    for (Chunk& chunk : m_Chunks)
        if (chunk.frames != 0 && frame >= chunk.start && frame - chunk.start < chunk.frames)
        {
            chunk.lastUse = m_Uses;
            return chunk.samples.data() + static_cast<size_t>(frame - chunk.start) * static_cast<size_t>(m_Channels);
        }
    // The chunk used longest ago is refilled, so the pointer from the previous call survives:
    // frame 4095 stays in one chunk while 4096 is decoded into the other.
    Chunk& oldest = m_Chunks[0].lastUse <= m_Chunks[1].lastUse ? m_Chunks[0] : m_Chunks[1];
    if (!Fill(oldest, frame))
        return nullptr;
    oldest.lastUse = m_Uses;
    return oldest.samples.data();
}

bool StreamDecoder::Fill(Chunk& chunk, uint32_t frame)
{
    OggVorbis_File& file = FileOf(m_File);
    // Emptied first, so a failed seek cannot leave old samples looking valid.
    chunk.frames = 0;
    // Playing straight on skips the seek, as the decoder already stands at the next frame.
    if (frame != m_DecoderPosition)
    {
        if (ov_pcm_seek(&file, static_cast<ogg_int64_t>(frame)) != 0)
        {
            m_Failed = true;
            return false;
        }
        m_DecoderPosition = frame;
    }
    chunk.start = frame;
    // Holes (lost pages) are skipped; an error or the end of the bytes ends the chunk where it is.
    int holes = 0;
    while (chunk.frames < kChunkFrames)
    {
        float** pcm = nullptr;
        int link = 0;
        const long got = ov_read_float(&file, &pcm, static_cast<int>(kChunkFrames - chunk.frames), &link);
        // Up to 63 holes are skipped in one fill; the 64th ends the chunk, so badly damaged bytes
        // cannot hold the loop for long.
        if (got == OV_HOLE && ++holes < 64)
            continue;
        if (got <= 0)
            break;
        // The library gives one array per channel; the chunk holds them interleaved.
        for (long i = 0; i < got; ++i)
            for (int c = 0; c < m_Channels; ++c)
                chunk.samples[static_cast<size_t>(chunk.frames + static_cast<uint32_t>(i)) * static_cast<size_t>(m_Channels) + static_cast<size_t>(c)] = pcm[c][i];
        chunk.frames += static_cast<uint32_t>(got);
        m_DecoderPosition += static_cast<uint64_t>(got);
    }
    if (chunk.frames == 0)
    {
        // The header promised frames the bytes do not hold: the stream ends here.
        m_Failed = true;
        return false;
    }
    return true;
}
}  // namespace AudioKit
