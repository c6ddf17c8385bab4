/*
 * Encodes interleaved float frames into a complete Ogg Vorbis stream held in memory. Samples go
 * through the Vorbis analysis in small chunks, the finished packets go into an Ogg stream, and its
 * pages are appended to the byte vector. The three header packets must come first, and the
 * analysis must be told of the end before the last pages are flushed.
 */
#include <sndfile.h>
#include <vorbis/vorbisenc.h>
#include <cstring>
#include "Platform/AudioKit/AudioKitDecoder.h"
#include "Platform/AudioKit/AudioKitEncoder.h"

namespace AudioKit
{
std::string EncoderLibraryVersions()
{
    return std::string(sf_version_string()) + " | " + vorbis_version_string();
}

namespace
{
constexpr int kSerialNumber = 0x56454C4D;
constexpr uint32_t kAnalysisFrames = 1024;

// The page only points into the stream's own storage, so its bytes are copied here before the next
// page is asked for.
void AppendPage(const ogg_page& page, std::vector<unsigned char>& bytes)
{
    bytes.insert(bytes.end(), page.header, page.header + page.header_len);
    bytes.insert(bytes.end(), page.body, page.body + page.body_len);
}

// Moves every finished packet of the analysis into the stream and the stream's full pages into the bytes.
void DrainPackets(vorbis_dsp_state& dsp, vorbis_block& block, ogg_stream_state& stream, std::vector<unsigned char>& bytes)
{
    while (vorbis_analysis_blockout(&dsp, &block) == 1)
    {
        vorbis_analysis(&block, nullptr);
        vorbis_bitrate_addblock(&block);
        ogg_packet packet;
        while (vorbis_bitrate_flushpacket(&dsp, &packet) == 1)
        {
            ogg_stream_packetin(&stream, &packet);
            ogg_page page;
            // Gives nothing until a full page has gathered; what is left stays in the stream for a
            // later packet or the final flush.
            while (ogg_stream_pageout(&stream, &page) != 0)
                AppendPage(page, bytes);
        }
    }
}
}  // namespace

std::vector<unsigned char> EncodeOggVorbis(const float* frames, uint32_t frameCount, int channels, int sampleRate, float quality)
{
    std::vector<unsigned char> bytes;
    // An empty vector is the answer to refused input. The quality test is negated so that NaN
    // fails it too; null frames pass only with a count of zero, which gives a stream without
    // audio.
    if ((frames == nullptr && frameCount != 0) || channels < 1 || channels > kMaxDecodedChannels || sampleRate < kMinSampleRate ||
        sampleRate > kMaxSampleRate || !(quality >= -0.1f && quality <= 1.0f))
        return bytes;
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, channels, sampleRate, quality) != 0)
    {
        vorbis_info_clear(&info);
        return bytes;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, kSerialNumber);
    ogg_packet header, commentHeader, codeHeader;
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codeHeader);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentHeader);
    ogg_stream_packetin(&stream, &codeHeader);
    ogg_page page;
    // The headers end a page of their own, so audio starts on a fresh page as decoders expect.
    while (ogg_stream_flush(&stream, &page) != 0)
        AppendPage(page, bytes);
    for (uint32_t done = 0; done < frameCount;)
    {
        // 2500 frames go in as 1024, 1024 and 452.
        const uint32_t count = frameCount - done < kAnalysisFrames ? frameCount - done : kAnalysisFrames;
        float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(count));
        // Vorbis wants one array per channel: in stereo, channel 1 of frame 1 comes from
        // frames[3].
        for (uint32_t i = 0; i < count; ++i)
            for (int c = 0; c < channels; ++c)
                buffer[c][i] = frames[static_cast<size_t>(done + i) * static_cast<size_t>(channels) + static_cast<size_t>(c)];
        vorbis_analysis_wrote(&dsp, static_cast<int>(count));
        DrainPackets(dsp, block, stream, bytes);
        done += count;
    }
    // Zero samples mark the end of the input, which lets the analysis release its last blocks and
    // flag the final packet as the end of the stream.
    vorbis_analysis_wrote(&dsp, 0);
    DrainPackets(dsp, block, stream, bytes);
    while (ogg_stream_flush(&stream, &page) != 0)
        AppendPage(page, bytes);
    // The block and the analysis state refer to the info, so it is cleared last.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return bytes;
}
}  // namespace AudioKit
