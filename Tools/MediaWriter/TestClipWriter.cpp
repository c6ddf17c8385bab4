/*
 * Encodes generated pictures and tones into one media file and can then patch a field of the
 * finished file. WriteTestClip opens the muxer and encoders, then loops over the pictures:
 * PaintFrame fills an RGBA buffer, the scaler converts it to the encoder's pixel format, and Drain
 * takes the frame through the encoder to the muxer. FillSound makes the sound frames, which go to
 * each audio track in step with the pictures. The encoders are flushed before the trailer is
 * written, and the depth is patched only once the file is closed.
 */
#include "Tools/MediaWriter/TestClipWriter.h"
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>
#include "Tools/MediaWriter/TestClipPattern.h"
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

namespace MediaWriter
{
namespace
{
constexpr int kMostAACChannels = 2;  // the most the writer encodes as AAC (ClipOptions::audioChannels)
// PCM encoders take frames of any length; this one keeps the sound's pieces as short as AAC's.
constexpr int kPCMFrameSamples = 1024;

// Owns its codec context and frees it, while the stream belongs to the AVFormatContext. The vector
// of audio tracks is sized once and walked by reference, so no two Encoders share a context.
struct Encoder
{
    AVCodecContext* context = nullptr;
    AVStream* stream = nullptr;
    ~Encoder() { avcodec_free_context(&context); }
};

// Returns false so that a caller can store the message and leave in one statement. A null error is
// allowed and drops the text.
bool Fail(std::string* error, const std::string& text)
{
    if (error)
        *error = text;
    return false;
}

// Sends one frame (or the flush, with null) and writes every packet the encoder gives back.
bool Drain(AVFormatContext* format, Encoder& encoder, AVFrame* frame)
{
    if (avcodec_send_frame(encoder.context, frame) < 0)
        return false;
    AVPacket* packet = av_packet_alloc();
    bool ok = true;
    for (;;)
    {
        int got = avcodec_receive_packet(encoder.context, packet);
        // Both are normal ends: EAGAIN means the encoder wants another frame first, EOF that a
        // flush has given up its last packet.
        if (got == AVERROR(EAGAIN) || got == AVERROR_EOF)
            break;
        if (got < 0)
        {
            ok = false;
            break;
        }
        // The muxer may pick another time base for the stream when it writes the header, so times
        // are converted here. From 1/30 to 1/15360, for example, a pts of 1 becomes 512.
        av_packet_rescale_ts(packet, encoder.context->time_base, encoder.stream->time_base);
        packet->stream_index = encoder.stream->index;
        // This call takes over the packet's data and leaves the packet blank, so the loop can
        // reuse the same one.
        if (av_interleaved_write_frame(format, packet) < 0)
        {
            ok = false;
            break;
        }
    }
    av_packet_free(&packet);
    return ok;
}

// One frame of every channel's tone from sample `first` on, silent past the clip's end: planar floats for AAC,
// interleaved 16-bit integers for PCM.
void FillSound(AVFrame& sound, int64_t first, int64_t totalSamples)
{
    const int channels = sound.ch_layout.nb_channels;
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < sound.nb_samples; ++i)
        {
            const float value = first + i < totalSamples ? ToneSample(c, first + i) : 0.0f;
            // Interleaved samples of one moment lie side by side: with 6 channels, sample 2 of
            // channel 1 goes to index 2 * 6 + 1 = 13. The tone's amplitude of 0.5 peaks near
            // 16384, well within 16 bits.
            if (sound.format == AV_SAMPLE_FMT_S16)
                reinterpret_cast<int16_t*>(sound.data[0])[i * channels + c] = static_cast<int16_t>(std::lround(value * 32767.0f));
            else
                reinterpret_cast<float*>(sound.extended_data[c])[i] = value;
        }
}

// Fills rows without padding, which matches the stride of width * 4 given to sws_scale. The buffer
// must already hold width * height * 4 bytes.
void PaintFrame(std::vector<uint8_t>& rgba, const ClipOptions& options, int frame)
{
    for (int y = 0; y < options.height; ++y)
        for (int x = 0; x < options.width; ++x)
        {
            BarColour c = ColourOfBar(BarAtColumn(x, options.width), frame, options.framesPerSecond);
            uint8_t* p = &rgba[(static_cast<size_t>(y) * options.width + x) * 4];
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = c.a;
        }
}
}  // namespace

bool WriteTestClip(const std::string& path, const ClipOptions& options, std::string* error)
{
    av_log_set_level(AV_LOG_ERROR);
    bool prores = options.codec == VideoCodec::kProRes4444;
    const bool pcm = options.audioChannels > kMostAACChannels;
    const char* muxer = prores || pcm || options.quickTimeContainer ? "mov" : "mp4";
    // Tested before anything is allocated, so this return has nothing to release.
    if (options.withAudio && options.audioChannels < 1)
        return Fail(error, "an audio track needs at least one channel");
    AVFormatContext* format = nullptr;
    if (avformat_alloc_output_context2(&format, nullptr, muxer, path.c_str()) < 0 || !format)
        return Fail(error, "cannot make a " + std::string(muxer) + " writer");

    Encoder video;
    // Without audio there are no tracks and the vector stays empty, which later also leaves
    // `sound` null. With audio the count is held to 1..8: a request for 0 gives 1, a request for
    // 20 gives 8.
    const int audioTracks = options.withAudio ? std::max(1, std::min(options.audioTrackCount, 8)) : 0;
    std::vector<Encoder> audio(static_cast<size_t>(audioTracks));
    const AVCodec* videoCodec = avcodec_find_encoder_by_name(prores ? "prores_ks" : "libx264");
    if (!videoCodec)
    {
        avformat_free_context(format);
        return Fail(error, "no video encoder");
    }
    video.stream = avformat_new_stream(format, nullptr);
    video.context = avcodec_alloc_context3(videoCodec);
    video.context->width = options.width;
    video.context->height = options.height;
    video.context->time_base = AVRational{1, options.framesPerSecond};
    video.context->framerate = AVRational{options.framesPerSecond, 1};
    // Lets at most one second of pictures pass between H.264 keyframes.
    video.context->gop_size = options.framesPerSecond;
    // Only the ProRes format has an alpha plane; in the H.264 clip the alpha painted into the bars
    // is dropped.
    video.context->pix_fmt = prores ? AV_PIX_FMT_YUVA444P10LE : AV_PIX_FMT_YUV420P;
    if (prores)
    {
        av_opt_set(video.context->priv_data, "profile", "4444", 0);
        av_opt_set_int(video.context->priv_data, "alpha_bits", 16, 0);
        // The same four characters are searched for when the declared depth is patched at the end,
        // so the two must agree.
        video.context->codec_tag = MKTAG('a', 'p', '4', 'h');
    }
    else
    {
        av_opt_set(video.context->priv_data, "preset", "ultrafast", 0);
        av_opt_set(video.context->priv_data, "crf", "12", 0);
    }
    // MP4 and MOV keep codec headers in the sample description, not in the packets. The flag must
    // be set before avcodec_open2, which produces those headers.
    if (format->oformat->flags & AVFMT_GLOBALHEADER)
        video.context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(video.context, videoCodec, nullptr) < 0)
    {
        avformat_free_context(format);
        return Fail(error, "cannot open the video encoder");
    }
    // Has to follow avcodec_open2, because the parameters copied include the headers made while
    // opening.
    avcodec_parameters_from_context(video.stream->codecpar, video.context);
    video.stream->time_base = video.context->time_base;

    for (Encoder& track : audio)
    {
        const AVCodec* audioCodec = avcodec_find_encoder(pcm ? AV_CODEC_ID_PCM_S16LE : AV_CODEC_ID_AAC);
        track.stream = avformat_new_stream(format, nullptr);
        track.context = avcodec_alloc_context3(audioCodec);
        track.context->sample_rate = kToneSampleRate;
        track.context->sample_fmt = pcm ? AV_SAMPLE_FMT_S16 : AV_SAMPLE_FMT_FLTP;
        av_channel_layout_default(&track.context->ch_layout, options.audioChannels);
        // 64 kbit/s per channel: 64000 for mono, 128000 for stereo.
        if (!pcm)
            track.context->bit_rate = 128000 * options.audioChannels / 2;
        track.context->time_base = AVRational{1, kToneSampleRate};
        if (format->oformat->flags & AVFMT_GLOBALHEADER)
            track.context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        if (!audioCodec || avcodec_open2(track.context, audioCodec, nullptr) < 0)
        {
            avformat_free_context(format);
            return Fail(error, "cannot open the audio encoder");
        }
        avcodec_parameters_from_context(track.stream->codecpar, track.context);
        track.stream->time_base = track.context->time_base;
    }

    if (avio_open(&format->pb, path.c_str(), AVIO_FLAG_WRITE) < 0)
    {
        avformat_free_context(format);
        return Fail(error, "cannot write " + path);
    }
    // From here on a failure clears `ok` and does not return, so the cleanup at the end runs
    // either way.
    bool ok = avformat_write_header(format, nullptr) >= 0;

    AVFrame* picture = av_frame_alloc();
    picture->format = video.context->pix_fmt;
    picture->width = options.width;
    picture->height = options.height;
    av_frame_get_buffer(picture, 0);
    // Source and target have the same size, so this only converts the pixel format.
    SwsContext* scaler = sws_getContext(options.width, options.height, AV_PIX_FMT_RGBA, options.width, options.height,
                                        video.context->pix_fmt, SWS_POINT, nullptr, nullptr, nullptr);
    std::vector<uint8_t> rgba(static_cast<size_t>(options.width) * options.height * 4);

    AVFrame* sound = nullptr;
    int64_t nextSample = 0;
    if (!audio.empty())
    {
        // One frame serves all tracks, since each track is opened with the same settings; those of
        // the first are used.
        sound = av_frame_alloc();
        sound->format = audio[0].context->sample_fmt;
        // The AAC encoder dictates its frame length, while PCM reports 0 and takes the fallback.
        sound->nb_samples = audio[0].context->frame_size > 0 ? audio[0].context->frame_size : kPCMFrameSamples;
        av_channel_layout_copy(&sound->ch_layout, &audio[0].context->ch_layout);
        sound->sample_rate = kToneSampleRate;
        av_frame_get_buffer(sound, 0);
    }
    // Widened to 64 bits before multiplying. 60 pictures at 30 fps make 60 * 48000 / 30 = 96000
    // samples.
    const int64_t totalSamples = static_cast<int64_t>(options.frameCount) * kToneSampleRate / options.framesPerSecond;

    for (int frame = 0; ok && frame < options.frameCount; ++frame)
    {
        PaintFrame(rgba, options, frame);
        // The encoder may still hold a reference to the last picture's buffer. Without this, the
        // next picture could overwrite one that is not encoded yet.
        av_frame_make_writable(picture);
        const uint8_t* source[1] = {rgba.data()};
        int stride[1] = {options.width * 4};
        sws_scale(scaler, source, stride, 0, options.height, picture->data, picture->linesize);
        // The encoder's time base is one picture long, so the picture's number is its time.
        picture->pts = frame;
        ok = Drain(format, video, picture);
        // The sound keeps up with the pictures, so the muxer interleaves them closely.
        int64_t soundUntil = static_cast<int64_t>(frame + 1) * kToneSampleRate / options.framesPerSecond;
        // At 30 fps the first picture reaches to sample 1600, so two pieces of 1024 follow it. A
        // total of 96000 samples takes 94 such pieces, the last with 768 samples of tone and 256
        // of silence.
        while (ok && sound && nextSample < soundUntil && nextSample < totalSamples)
        {
            av_frame_make_writable(sound);
            FillSound(*sound, nextSample, totalSamples);
            sound->pts = nextSample;
            nextSample += sound->nb_samples;
            for (Encoder& track : audio)
                ok = ok && Drain(format, track, sound);
        }
    }
    // Encoders may hold frames back; a null frame makes them hand over the rest, which must be in
    // the file before the trailer.
    ok = ok && Drain(format, video, nullptr);
    for (Encoder& track : audio)
        ok = ok && Drain(format, track, nullptr);
    ok = av_write_trailer(format) >= 0 && ok;

    sws_freeContext(scaler);
    av_frame_free(&picture);
    av_frame_free(&sound);
    avio_closep(&format->pb);
    avformat_free_context(format);
    if (!ok)
        return Fail(error, "encoding " + path + " failed");
    // The patch reopens the file by its path, so it comes after avio_closep has written out
    // everything.
    if (options.declaredDepth != 0 && !SetSampleEntryDepth(path, prores ? "ap4h" : "avc1", options.declaredDepth))
        return Fail(error, "no video sample entry in " + path);
    return true;
}

bool SetSampleEntryDepth(const std::string& path, const char fourCC[4], int depth)
{
    FILE* file = std::fopen(path.c_str(), "r+b");
    if (!file)
        return false;
    std::vector<uint8_t> bytes;
    uint8_t chunk[65536];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        bytes.insert(bytes.end(), chunk, chunk + got);
    // stsd: type, version and flags, entry count, then the first entry's size and type; a visual sample entry
    // holds its depth 82 bytes after the entry's start.
    const size_t kDepthOffset = 82;
    bool done = false;
    // `i` is at the type field of a box, 12 bytes before the first entry. The depth is thus
    // written at i + 94 and i + 95, and the bound of i + 100 keeps both inside the file.
    for (size_t i = 0; !done && i + 16 + kDepthOffset + 2 <= bytes.size(); ++i)
    {
        if (std::memcmp(&bytes[i], "stsd", 4) != 0)
            continue;
        size_t entry = i + 12;
        // Each track has an stsd of its own, so one with another entry type, such as a sound
        // track's, is passed over and the search goes on.
        if (std::memcmp(&bytes[entry + 4], fourCC, 4) != 0)
            continue;
        // The file stores the number high byte first: a depth of 24 becomes 0, 24.
        uint8_t value[2] = {static_cast<uint8_t>(depth >> 8), static_cast<uint8_t>(depth)};
        done = std::fseek(file, static_cast<long>(entry + kDepthOffset), SEEK_SET) == 0 &&
               std::fwrite(value, 1, 2, file) == 2;
    }
    // fclose stands first so that it runs even when nothing was found; it also flushes the write,
    // so its failure counts as a failed patch.
    return std::fclose(file) == 0 && done;
}
}  // namespace MediaWriter
