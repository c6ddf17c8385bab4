/*
 * Opens a clip's container with FFmpeg, either from a file path or through a custom I/O context
 * whose reads and seeks are answered from a resource-loader delegate. OpenMediaContainer and
 * CloseMediaContainer form a pair: the delegate's source travels in the I/O context's opaque
 * pointer, and the close finds it again through the custom-I/O flag. LoadValuesForKeys opens a
 * container, copies what it needs from the streams into track records and closes it, so the asset
 * holds no FFmpeg object afterwards. Status and track queries answer from what the last load
 * stored.
 */
#include "Platform/MediaKit/MediaAsset.h"
#include <algorithm>
#include <cstring>
#include "Platform/MediaKit/MediaFaultHook.h"
#include "Platform/MediaKit/MediaLoadingRequest.h"
#include "Platform/MediaKit/MediaLibraries.h"

namespace MediaKit
{
namespace
{
constexpr int kIOBufferBytes = 64 * 1024;

// The byte source of a URL served by a delegate: every read becomes a loading request.
struct DelegateSource
{
    std::string url;
    MediaResourceLoaderDelegate* delegate = nullptr;
    // Fixed at open from the delegate's content length. The position stays within 0 and this size,
    // because reads are clamped to it and seeks beyond it are refused.
    int64_t size = 0;
    int64_t position = 0;
};

// FFmpeg's read callback: gives a positive byte count or a negative error, never 0. A short count
// is fine, since FFmpeg asks again from the advanced position.
int ReadFromDelegate(void* opaque, uint8_t* buffer, int size)
{
    DelegateSource* source = static_cast<DelegateSource*>(opaque);
    if (source->position >= source->size)
        return AVERROR_EOF;
    // Clamped to the bytes left: at position 65536 of a 100000-byte clip, a 65536-byte buffer asks
    // for 34464.
    int64_t want = std::min<int64_t>(size, source->size - source->position);
    MediaLoadingRequest request(source->url, false, true, source->position, want);
    bool accepted = source->delegate->ShouldWaitForLoadingOfRequestedResource(request);
    int64_t got = 0;
    for (const std::shared_ptr<MediaData>& data : request.TakeResponses())
    {
        // The delegate may answer in several pieces, or with more than was asked. Limiting each
        // copy to the room left keeps it inside the buffer: with 10 bytes wanted, two pieces of 6
        // give 6 and then 4.
        size_t take = static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(data->Length()), want - got));
        std::memcpy(buffer + got, data->Bytes(), take);
        got += static_cast<int64_t>(take);
    }
    // A request left open or refused gives what arrived; nothing at all is a read error, never a wait.
    if (!request.IsFinished())
    {
        request.Cancel();
        source->delegate->DidCancelLoadingRequest(request);
    }
    if (got == 0)
        return accepted ? AVERROR_EOF : AVERROR(EIO);
    source->position += got;
    return static_cast<int>(got);
}

// Moves only the cursor; the delegate hears of the new place with the next read's range. A size
// query answers without moving.
int64_t SeekInDelegate(void* opaque, int64_t offset, int whence)
{
    DelegateSource* source = static_cast<DelegateSource*>(opaque);
    // The force bit may be combined with the mode, so it is cleared before the comparisons.
    whence &= ~AVSEEK_FORCE;
    if (whence == AVSEEK_SIZE)
        return source->size;
    // An offset from the end is negative to land inside: -100 in a 1000-byte clip gives 900.
    // Landing exactly on the size is allowed, and the next read then reports the end.
    int64_t target = whence == SEEK_SET ? offset : (whence == SEEK_CUR ? source->position + offset : source->size + offset);
    if (target < 0 || target > source->size)
        return AVERROR(EINVAL);
    source->position = target;
    return target;
}

std::string PathOfFileURL(const std::string& url)
{
    if (url.compare(0, 7, "file://") == 0)
        return url.substr(7);
    return url;
}

bool IsFileURL(const std::string& url)
{
    // A name without any scheme counts as a plain path, so it needs no delegate.
    return url.find("://") == std::string::npos || url.compare(0, 7, "file://") == 0;
}

MediaFormatDescription DescribeStream(const AVStream* stream)
{
    const AVCodecParameters* parameters = stream->codecpar;
    MediaFormatDescription description;
    // FFmpeg keeps the sample entry's tag with the first character in the low byte.
    uint32_t tag = parameters->codec_tag;
    // Reverses the byte order to put the first character in the high byte: 'avc1' is 0x31637661 in
    // FFmpeg and becomes 0x61766331 here.
    description.mediaSubType = (tag & 0xFF) << 24 | ((tag >> 8) & 0xFF) << 16 | ((tag >> 16) & 0xFF) << 8 | (tag >> 24);
    if (parameters->codec_type == AVMEDIA_TYPE_VIDEO && parameters->bits_per_coded_sample > 0)
    {
        description.hasDepthExtension = true;
        description.depth = parameters->bits_per_coded_sample;
    }
    if (parameters->codec_type == AVMEDIA_TYPE_AUDIO)
    {
        description.sourceChannelsPerFrame = parameters->ch_layout.nb_channels;
        // Both counts are kept: the source's own, and the limited one that MediaAudioReader takes
        // as its output count.
        description.channelsPerFrame = std::min(description.sourceChannelsPerFrame, kMediaAudioMaxChannels);
        description.sampleRate = parameters->sample_rate;
    }
    return description;
}

// The custom I/O context of a delegate's URL with its buffer (which FFmpeg may have replaced) and its source.
void FreeCustomIO(AVIOContext* custom)
{
    if (!custom)
        return;
    // The source is reachable only through the context, so it goes before the context does. The
    // buffer is freed through the context's field, as the pointer first allocated may be stale.
    delete static_cast<DelegateSource*>(custom->opaque);
    MediaCalls().av_freep(&custom->buffer);
    MediaCalls().avio_context_free(&custom);
}

void SetError(std::string* error, const std::string& text)
{
    if (error)
        *error = text;
}
}  // namespace

// On success the caller owns the context and must hand it to CloseMediaContainer, which also frees
// the delegate's source. On failure everything made here has already been released.
AVFormatContext* OpenMediaContainer(const std::string& url, MediaResourceLoaderDelegate* delegate, std::string* error)
{
    // The libraries are opened by the first clip a run reads; without them no clip opens.
    if (!LoadMediaLibraries(error))
        return nullptr;
    // Damaged clips are outside input: their faults reach the caller as failures, not as FFmpeg's console chatter.
    MediaCalls().av_log_set_level(AV_LOG_QUIET);
    AVFormatContext* context = MediaCalls().avformat_alloc_context();
    if (!context)
    {
        SetError(error, "out of memory opening " + url);
        return nullptr;
    }
    AVIOContext* custom = nullptr;
    std::string openName = PathOfFileURL(url);
    if (!IsFileURL(url))
    {
        if (!delegate)
        {
            MediaCalls().avformat_free_context(context);
            SetError(error, "no loader for " + url);
            return nullptr;
        }
        // The content information first: its length bounds every later range.
        MediaLoadingRequest info(url, true, false, 0, 0);
        // Nothing waits here, so the delegate must have finished the request by the time this call
        // returns. A length of zero or less is refused as well, since reads and seeks are bounded
        // by it.
        bool accepted = delegate->ShouldWaitForLoadingOfRequestedResource(info);
        if (!accepted || !info.IsFinished() || info.ContentInformation().contentLength <= 0)
        {
            MediaCalls().avformat_free_context(context);
            SetError(error, "the resource loader gave no content information for " + url);
            return nullptr;
        }
        DelegateSource* source = new DelegateSource{url, delegate, info.ContentInformation().contentLength, 0};
        uint8_t* buffer = static_cast<uint8_t*>(MediaCalls().av_malloc(kIOBufferBytes));
        // The context is read-only: the write flag is 0 and the write callback null. Until this
        // succeeds the buffer and the source belong to this function, hence the separate frees
        // below; av_free accepts a null buffer.
        custom = buffer ? MediaCalls().avio_alloc_context(buffer, kIOBufferBytes, 0, source, ReadFromDelegate, nullptr, SeekInDelegate) : nullptr;
        if (!custom)
        {
            MediaCalls().av_free(buffer);
            delete source;
            MediaCalls().avformat_free_context(context);
            SetError(error, "out of memory opening " + url);
            return nullptr;
        }
        context->pb = custom;
        // The flag makes avformat_close_input leave the I/O context alone, and tells
        // CloseMediaContainer that there is one to free.
        context->flags |= AVFMT_FLAG_CUSTOM_IO;
        openName = "";
    }
    int opened = MediaCalls().avformat_open_input(&context, openName.c_str(), nullptr, nullptr);
    if (opened < 0)
    {
        // FFmpeg frees (and nulls) the context of a container it refuses, but never a custom I/O context.
        FreeCustomIO(custom);
        context = nullptr;
    }
    else
        opened = MediaCalls().avformat_find_stream_info(context, nullptr);
    // Reached by a refused open and by a failed stream probe. After a refusal the context is null
    // and the close does nothing; after a failed probe the close frees both the container and its
    // custom I/O.
    if (opened < 0)
    {
        char text[AV_ERROR_MAX_STRING_SIZE] = {};
        MediaCalls().av_strerror(opened, text, sizeof text);
        SetError(error, text);
        CloseMediaContainer(context);
        return nullptr;
    }
    return context;
}

void CloseMediaContainer(AVFormatContext* context)
{
    if (!context)
        return;
    // Fetched first, because closing frees the context and nulls the pointer. The I/O context
    // itself is freed last, so it outlives the demuxer that reads through it.
    AVIOContext* custom = (context->flags & AVFMT_FLAG_CUSTOM_IO) ? context->pb : nullptr;
    MediaCalls().avformat_close_input(&context);
    if (context)
        MediaCalls().avformat_free_context(context);
    FreeCustomIO(custom);
}

MediaAsset::MediaAsset(std::string url) : m_URL(std::move(url))
{
}

MediaAsset::~MediaAsset() = default;

// The key list is ignored: each call reads everything again. Clearing the tracks invalidates
// pointers that TracksWithMediaType gave out earlier.
void MediaAsset::LoadValuesForKeys(const std::vector<std::string>&)
{
    // Means that a load was attempted, not that it succeeded; the two failure flags tell the
    // outcome.
    m_Loaded = true;
    m_Failed = false;
    m_TracksFailed = false;
    m_Tracks.clear();
    m_Notes.clear();
    m_Playable = false;
    // A scripted fault ends the load before any container is opened. It sets only the tracks flag,
    // so "tracks" reports failed while other keys report loading.
    if (TakeMediaFault(GetMediaFaultHook().failTracksLoads))
    {
        m_TracksFailed = true;
        m_Error = "scripted failure";
        return;
    }
    AVFormatContext* context = OpenMediaContainer(m_URL, m_Delegate, &m_Error);
    if (!context)
    {
        m_Failed = true;
        return;
    }
    if (context->nb_streams > static_cast<unsigned>(kMediaMaxTracks))
    {
        m_Error = "too many tracks";
        m_Failed = true;
        CloseMediaContainer(context);
        return;
    }
    int videoCount = 0;
    int audioCount = 0;
    bool decodable = false;
    // Skipped streams use up no index of their type, but stream indices stay FFmpeg's own. With
    // video, data and audio streams in that order, the audio track has streamIndex 2 and
    // trackIndexOfType 0.
    for (unsigned i = 0; i < context->nb_streams; ++i)
    {
        const AVStream* stream = context->streams[i];
        const AVCodecParameters* parameters = stream->codecpar;
        MediaAssetTrack track;
        track.streamIndex = static_cast<int>(i);
        if (parameters->codec_type == AVMEDIA_TYPE_VIDEO)
        {
            if (parameters->width <= 0 || parameters->height <= 0 || parameters->width > kMediaMaxPictureSide ||
                parameters->height > kMediaMaxPictureSide)
                continue;
            track.type = MediaType::kVideo;
            track.trackIndexOfType = videoCount++;
            track.naturalWidth = parameters->width;
            track.naturalHeight = parameters->height;
            // The stream's base rate is the one a constant-rate clip declares; the average drifts with edit lists.
            AVRational rate = stream->r_frame_rate.num > 0 ? stream->r_frame_rate : stream->avg_frame_rate;
            // A rate of 30000/1001 becomes about 29.97; a zero denominator gives 0 rather than a
            // division by zero.
            track.nominalFrameRate = rate.den > 0 ? static_cast<float>(av_q2d(rate)) : 0.0f;
        }
        else if (parameters->codec_type == AVMEDIA_TYPE_AUDIO)
        {
            const int channels = parameters->ch_layout.nb_channels;
            if (channels <= 0 || parameters->sample_rate <= 0)
                continue;
            if (channels > kMediaAudioMaxSourceChannels || parameters->sample_rate > kMediaAudioMaxSampleRate)
            {
                m_Notes.push_back({true, "the audio track of stream " + std::to_string(i) + " has " + std::to_string(channels) +
                                             " channels at " + std::to_string(parameters->sample_rate) + " Hz, more than " +
                                             std::to_string(kMediaAudioMaxSourceChannels) + " channels or " +
                                             std::to_string(kMediaAudioMaxSampleRate) + " Hz: it is not played"});
                continue;
            }
            // Noted before the count is raised, so the text carries the index this track is about
            // to get.
            if (channels > kMediaAudioMaxChannels)
                m_Notes.push_back({false, "audio track " + std::to_string(audioCount) + " has " + std::to_string(channels) +
                                              " channels: it plays down-mixed to " + std::to_string(kMediaAudioMaxChannels)});
            track.type = MediaType::kAudio;
            track.trackIndexOfType = audioCount++;
            if (const AVDictionaryEntry* language = MediaCalls().av_dict_get(stream->metadata, "language", nullptr, 0))
                track.languageCode = language->value;
        }
        else
            continue;
        // One stream with a decoder makes the whole asset playable. A track without a decoder is
        // still listed, and fails only when a reader opens it.
        decodable = decodable || MediaCalls().avcodec_find_decoder(parameters->codec_id) != nullptr;
        track.naturalTimeScale = stream->time_base.den;
        // FFmpeg marks an unknown duration with a negative value, which becomes 0 here and then
        // falls back to the container's duration, counted in AV_TIME_BASE units.
        int64_t length = stream->duration > 0 ? stream->duration : 0;
        track.duration = MediaTimeMake(length, stream->time_base.den > 0 ? stream->time_base.den : 1);
        if (length == 0 && context->duration > 0)
            track.duration = MediaTimeMake(context->duration, AV_TIME_BASE);
        // A picture track's range runs to the end of its last frame, which the stream's duration may leave out.
        if (track.type == MediaType::kVideo && stream->nb_frames > 0 && stream->r_frame_rate.num > 0)
        {
            // Frame count over rate, kept as a fraction: 100 frames at 30000/1001 give
            // 100100/30000, about 3.337 seconds. It replaces the duration only when longer.
            MediaTime frames = MediaTimeMake(stream->nb_frames * stream->r_frame_rate.den, stream->r_frame_rate.num);
            if (MediaTimeCompare(frames, track.duration) > 0)
                track.duration = frames;
        }
        track.formatDescriptions.push_back(DescribeStream(stream));
        m_Tracks.push_back(track);
    }
    m_Duration = context->duration > 0 ? MediaTimeMake(context->duration, AV_TIME_BASE) : MediaTimeZero();
    m_Playable = decodable;
    // The tracks hold copies, the language string included, so nothing in them points into the
    // container.
    CloseMediaContainer(context);
}

MediaKeyStatus MediaAsset::StatusOfValueForKey(const std::string& key) const
{
    if (!m_Loaded)
        return kMediaKeyStatusUnknown;
    // A load that failed outright fails every key, so this comes before the scripted case, where
    // only "tracks" fails. Key names are not otherwise checked.
    if (m_Failed || (key == "tracks" && m_TracksFailed))
        return kMediaKeyStatusFailed;
    if (m_TracksFailed)
        return kMediaKeyStatusLoading;
    return kMediaKeyStatusLoaded;
}

// The pointers refer into m_Tracks and last until the next load or the asset's end. The order is
// that of the streams, so element i has trackIndexOfType i.
std::vector<const MediaAssetTrack*> MediaAsset::TracksWithMediaType(MediaType type) const
{
    std::vector<const MediaAssetTrack*> tracks;
    for (const MediaAssetTrack& track : m_Tracks)
        if (track.type == type)
            tracks.push_back(&track);
    return tracks;
}
}  // namespace MediaKit
