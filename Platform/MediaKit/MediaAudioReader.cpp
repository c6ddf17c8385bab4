/*
 * Decodes one audio track on demand into planar float samples. Open builds the demuxer, decoder
 * and resampler; Read then drains m_Pending and calls DecodeMore whenever it is empty, which feeds
 * packets to the decoder until one frame comes out. SeekTo repositions the demuxer, empties the
 * decoder and the pending samples, and leaves a skip time for DecodeMore to trim by. The state is
 * unlocked, so calls on one reader must not overlap.
 */
#include "Platform/MediaKit/MediaAudioReader.h"
#include <algorithm>
#include <cmath>
#include "Platform/MediaKit/MediaChannelMix.h"
#include "Platform/MediaKit/MediaLibraries.h"

namespace MediaKit
{
MediaAudioReader::~MediaAudioReader()
{
    Close();
}

bool MediaAudioReader::Open(const MediaAsset& asset, const MediaAssetTrack& track, std::string* error)
{
    // A reader can be opened again: whatever it held is released first, and every failure below
    // also ends in Close, so a failed Open leaves IsOpen false.
    Close();
    m_Format = OpenMediaContainer(asset.URL(), asset.ResourceLoaderDelegate(), error);
    if (!m_Format || track.streamIndex < 0 || track.streamIndex >= static_cast<int>(m_Format->nb_streams))
    {
        Close();
        return false;
    }
    m_Stream = track.streamIndex;
    AVStream* stream = m_Format->streams[m_Stream];
    const AVCodec* decoder = MediaCalls().avcodec_find_decoder(stream->codecpar->codec_id);
    m_Codec = decoder ? MediaCalls().avcodec_alloc_context3(decoder) : nullptr;
    if (!m_Codec || MediaCalls().avcodec_parameters_to_context(m_Codec, stream->codecpar) < 0 || MediaCalls().avcodec_open2(m_Codec, decoder, nullptr) < 0 ||
        m_Codec->ch_layout.nb_channels <= 0 || m_Codec->sample_rate <= 0)
    {
        if (error)
            *error = "no decoder for the audio track";
        Close();
        return false;
    }
    m_SourceChannels = m_Codec->ch_layout.nb_channels;
    if (m_SourceChannels > kMediaAudioMaxSourceChannels || m_Codec->sample_rate > kMediaAudioMaxSampleRate)
    {
        if (error)
            *error = "the audio track has " + std::to_string(m_SourceChannels) + " channels at " + std::to_string(m_Codec->sample_rate) +
                     " Hz, more than can be mixed";
        Close();
        return false;
    }
    // Lets the demuxer drop the packets of other streams; DecodeMore still checks the stream index
    // of what it receives.
    for (unsigned i = 0; i < m_Format->nb_streams; ++i)
        if (static_cast<int>(i) != m_Stream)
            m_Format->streams[i]->discard = AVDISCARD_ALL;
    // The count the asset declared, whatever the decoder found: the loader sized the taps and feeds by it.
    const int declared = track.formatDescriptions.empty() ? m_SourceChannels : track.formatDescriptions[0].channelsPerFrame;
    m_Channels = std::clamp(declared, 1, kMediaAudioMaxChannels);
    m_SampleFormat = m_Codec->sample_fmt;
    m_SampleRate = m_Codec->sample_rate;
    m_TimeBase = av_q2d(stream->time_base);
    // Input and output share the layout and the rate, so only the sample format changes, to planar
    // float. That is why DecodeMore can size its output by the frame's own sample count.
    if (MediaCalls().swr_alloc_set_opts2(&m_Resampler, &m_Codec->ch_layout, AV_SAMPLE_FMT_FLTP, m_SampleRate, &m_Codec->ch_layout,
                            m_Codec->sample_fmt, m_SampleRate, 0, nullptr) < 0 ||
        MediaCalls().swr_init(m_Resampler) < 0)
    {
        Close();
        return false;
    }
    m_Frame = MediaCalls().av_frame_alloc();
    m_Packet = MediaCalls().av_packet_alloc();
    if (!m_Frame || !m_Packet)
    {
        if (error)
            *error = "out of memory opening the audio track";
        Close();
        return false;
    }
    m_Pending.assign(static_cast<size_t>(m_Channels), std::vector<float>());
    // Left empty when the counts match; DecodeMore takes that as the sign to convert straight into
    // the pending planes without mixing.
    m_Decoded.assign(m_SourceChannels != m_Channels ? static_cast<size_t>(m_SourceChannels) : 0, std::vector<float>());
    return true;
}

void MediaAudioReader::Close()
{
    // Nothing of FFmpeg's is held before its libraries are loaded.
    if (MediaLibrariesLoaded())
    {
        MediaCalls().swr_free(&m_Resampler);
        MediaCalls().av_frame_free(&m_Frame);
        MediaCalls().av_packet_free(&m_Packet);
        MediaCalls().avcodec_free_context(&m_Codec);
    }
    CloseMediaContainer(m_Format);
    // The close takes its pointer by value, so the member must be cleared here or a second Close
    // would free the container again.
    m_Format = nullptr;
    m_Stream = -1;
    m_Channels = m_SourceChannels = m_SampleRate = 0;
    m_SampleFormat = -1;
    m_EndOfStream = false;
    m_Pending.clear();
    m_Decoded.clear();
    m_PendingStart = 0;
}

void MediaAudioReader::SeekTo(double seconds)
{
    if (!IsOpen())
        return;
    // Seconds become ticks of the stream's time base: 1.5 seconds at 1/48000 is 72000. The
    // backward flag lands at or before that tick, and m_SkipSeconds covers the remainder.
    int64_t target = static_cast<int64_t>(std::floor(std::max(seconds, 0.0) / m_TimeBase));
    MediaCalls().av_seek_frame(m_Format, m_Stream, target, AVSEEK_FLAG_BACKWARD);
    // Drops frames of the old position and takes the decoder out of its drained state, so reading
    // works again after the end was reached.
    MediaCalls().avcodec_flush_buffers(m_Codec);
    for (std::vector<float>& channel : m_Pending)
        channel.clear();
    m_PendingStart = 0;
    m_EndOfStream = false;
    m_SkipSeconds = std::max(seconds, 0.0);
}

// True after one frame was taken in, even if trimming left no samples of it; false at the end or
// on a decoder error. Only the end sets m_EndOfStream.
bool MediaAudioReader::DecodeMore()
{
    for (;;)
    {
        int got = MediaCalls().avcodec_receive_frame(m_Codec, m_Frame);
        if (got == 0 && (m_Frame->ch_layout.nb_channels != m_SourceChannels || m_Frame->format != m_SampleFormat))
        {
            // A damaged stream may change its layout midway: the resampler would read planes the frame lacks.
            MediaCalls().av_frame_unref(m_Frame);
            continue;
        }
        if (got == 0)
        {
            int frames = m_Frame->nb_samples;
            // The first samples after a seek may lie before its target.
            int skip = 0;
            if (m_SkipSeconds > 0 && m_Frame->pts != AV_NOPTS_VALUE)
            {
                double start = m_Frame->pts * m_TimeBase;
                // For a target of 1.5 seconds and a frame starting at 1.49, 480 samples go at
                // 48000 Hz. The clamp gives 0 when the frame starts past the target, and at most
                // the whole frame.
                skip = std::clamp(static_cast<int>(std::llround((m_SkipSeconds - start) * m_SampleRate)), 0, frames);
            }
            m_SkipSeconds = 0;
            size_t base = m_Pending[0].size();
            for (std::vector<float>& channel : m_Pending)
                channel.resize(base + static_cast<size_t>(frames));
            std::vector<float*> pending(static_cast<size_t>(m_Channels));
            for (int c = 0; c < m_Channels; ++c)
                pending[static_cast<size_t>(c)] = m_Pending[static_cast<size_t>(c)].data() + base;
            // Another channel count decodes into planes of the source's count first, then mixes into the pending ones.
            std::vector<float*> decoded;
            for (std::vector<float>& plane : m_Decoded)
            {
                plane.resize(static_cast<size_t>(frames));
                decoded.push_back(plane.data());
            }
            float** target = m_Decoded.empty() ? pending.data() : decoded.data();
            int converted = MediaCalls().swr_convert(m_Resampler, reinterpret_cast<uint8_t**>(target), frames,
                                        const_cast<const uint8_t**>(m_Frame->extended_data), frames);
            // A negative result is an error code; as 0 it makes the resize below remove the room
            // added for this frame.
            converted = std::max(converted, 0);
            if (!m_Decoded.empty())
                MixChannelPlanes(decoded.data(), m_SourceChannels, pending.data(), m_Channels, converted);
            for (std::vector<float>& channel : m_Pending)
            {
                // First cut to what was really converted, then drop the skipped samples from the
                // front of the new part, leaving earlier pending ones alone. With 1024 converted
                // and 480 skipped, 544 stay.
                channel.resize(base + static_cast<size_t>(converted));
                channel.erase(channel.begin() + static_cast<long>(base),
                              channel.begin() + static_cast<long>(base + std::min<size_t>(static_cast<size_t>(skip), static_cast<size_t>(converted))));
            }
            return true;
        }
        if (got == AVERROR_EOF)
        {
            m_EndOfStream = true;
            return false;
        }
        if (got != AVERROR(EAGAIN))
            return false;
        if (MediaCalls().av_read_frame(m_Format, m_Packet) < 0)
        {
            // At the end of the file a null packet starts the drain: the decoder hands out the
            // frames it still holds, then reports its end.
            MediaCalls().avcodec_send_packet(m_Codec, nullptr);
            continue;
        }
        if (m_Packet->stream_index == m_Stream)
            MediaCalls().avcodec_send_packet(m_Codec, m_Packet);
        // Each packet read holds a reference, including those of other streams, and must be
        // released before the next read.
        MediaCalls().av_packet_unref(m_Packet);
    }
}

int MediaAudioReader::Read(float* const* channels, int frames)
{
    if (!IsOpen())
        return 0;
    int written = 0;
    while (written < frames)
    {
        // Every channel gets the same number of samples, so the first one's length stands for all.
        size_t available = m_Pending[0].size() - m_PendingStart;
        if (available == 0)
        {
            for (std::vector<float>& channel : m_Pending)
                channel.clear();
            m_PendingStart = 0;
            if (m_EndOfStream || !DecodeMore())
                break;
            // Goes round again rather than copying, since the decoded frame may have added
            // nothing.
            continue;
        }
        size_t take = std::min(available, static_cast<size_t>(frames - written));
        for (int c = 0; c < m_Channels; ++c)
            std::copy_n(m_Pending[static_cast<size_t>(c)].data() + m_PendingStart, take, channels[c] + written);
        // Reading moves an offset instead of erasing. From 1024 pending samples, two reads of 480
        // leave 64; a third takes those, then 416 of the next frame.
        m_PendingStart += take;
        written += static_cast<int>(take);
    }
    return written;
}
}  // namespace MediaKit
