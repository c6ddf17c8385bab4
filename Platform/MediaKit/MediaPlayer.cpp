#include "Platform/MediaKit/MediaPlayer.h"
#include <algorithm>
#include <cmath>
#include "Platform/MediaKit/MediaFaultHook.h"

namespace MediaKit
{
namespace
{
// The taps get audio a little ahead of the pictures, as a platform's render-ahead would.
constexpr double kAudioLeadSeconds = 0.1;
}

MediaPlayer::MediaPlayer(std::shared_ptr<MediaPlayerItem> item, MediaClock clock) : m_Item(std::move(item)), m_Clock(clock)
{
    m_AnchorClock = m_Clock ? m_Clock() : 0;
    if (m_Item)
        m_Item->ResolveStatus();
}

MediaPlayer::~MediaPlayer() = default;

void MediaPlayer::SetCurrentItemObserver(std::function<void(MediaPlayerItem*)> observer)
{
    m_ItemObserver = std::move(observer);
    if (m_ItemObserver)
        m_ItemObserver(m_Item.get());
}

void MediaPlayer::ReplaceCurrentItem(std::shared_ptr<MediaPlayerItem> item)
{
    m_Item = std::move(item);
    m_TapReaders.clear();
    m_AnchorItemSeconds = 0;
    Anchor();
    if (m_ItemObserver)
        m_ItemObserver(m_Item.get());
}

void MediaPlayer::Anchor()
{
    m_AnchorClock = m_Clock ? m_Clock() : 0;
}

void MediaPlayer::SetRate(float rate)
{
    m_AnchorItemSeconds = MediaTimeGetSeconds(CurrentTime());
    Anchor();
    m_Rate = std::isfinite(rate) ? rate : 0.0f;
}

MediaTime MediaPlayer::CurrentTime()
{
    if (!m_Item)
        return MediaTimeZero();
    double now = m_Clock ? m_Clock() : 0;
    double seconds = m_AnchorItemSeconds + (now - m_AnchorClock) * m_Rate;
    seconds = std::clamp(seconds, 0.0, std::max(m_Item->CompositionSeconds(), 0.0));
    MediaTime time = MediaTimeMakeWithSeconds(seconds, 600000);
    m_Item->currentTime = time;
    return time;
}

void MediaPlayer::SeekToTime(MediaTime target, MediaTime, MediaTime, const std::function<void(bool)>& completion)
{
    ++m_SeekCount;
    double seconds = target.IsValid() ? MediaTimeGetSeconds(target) : 0.0;
    double end = m_Item ? m_Item->CompositionSeconds() : 0.0;
    m_AnchorItemSeconds = std::clamp(seconds, 0.0, std::max(end, 0.0));
    Anchor();
    m_EndDelivered = false;
    m_AudioClipSeconds = m_AnchorItemSeconds * (m_Item ? m_Item->Multiplier() : 1);
    for (TapReader& tap : m_TapReaders)
        tap.reader->SeekTo(m_AudioClipSeconds);
    if (completion)
        completion(true);
}

void MediaPlayer::StepForwardOneFrame()
{
    if (!m_Item)
        return;
    std::vector<const MediaAssetTrack*> video = m_Item->Asset().TracksWithMediaType(MediaType::kVideo);
    double frame = !video.empty() && video[0]->nominalFrameRate > 0 ? 1.0 / video[0]->nominalFrameRate : 1.0 / 30;
    m_Rate = 0;
    SeekToTime(MediaTimeMakeWithSeconds(MediaTimeGetSeconds(CurrentTime()) + frame / m_Item->Multiplier(), 600000),
               MediaTimeZero(), MediaTimeZero(), nullptr);
}

void MediaPlayer::Poll()
{
    if (!m_Item)
        return;
    double now = MediaTimeGetSeconds(CurrentTime());
    double clipNow = now * m_Item->Multiplier();
    if (m_Rate != 0 && std::fabs(m_Rate * m_Item->Multiplier() - 1.0f) < 1e-3f)
        FeedTaps(m_AudioClipSeconds, clipNow + kAudioLeadSeconds);
    else
        m_AudioClipSeconds = clipNow;
    int stalls = GetMediaFaultHook().stalls.load();
    if (stalls > 0 && GetMediaFaultHook().stalls.compare_exchange_strong(stalls, stalls - 1) && m_Item->playbackStalled)
        m_Item->playbackStalled();
    bool atEnd = m_Rate > 0 && now >= m_Item->CompositionSeconds();
    if (atEnd && !m_EndDelivered)
    {
        m_EndDelivered = true;
        if (actionAtItemEnd == kMediaPlayerActionAtItemEndPause)
            SetRate(0.0f);
        if (m_Item->didPlayToEndTime)
            m_Item->didPlayToEndTime();
    }
}

void MediaPlayer::FeedTaps(double fromClip, double toClip)
{
    std::shared_ptr<MediaAudioMix> mix = m_Item->AudioMix();
    std::vector<const MediaAssetTrack*> audio = m_Item->Asset().TracksWithMediaType(MediaType::kAudio);
    double end = MediaTimeGetSeconds(m_Item->Asset().Duration());
    toClip = std::min(toClip, end);
    if (!mix || toClip <= fromClip)
        return;
    for (const MediaAudioMixInputParameters& parameters : mix->inputParameters)
    {
        if (!parameters.audioTapProcessor || parameters.trackIndex < 0 || parameters.trackIndex >= static_cast<int>(audio.size()))
            continue;
        const MediaAssetTrack& track = *audio[static_cast<size_t>(parameters.trackIndex)];
        if (!m_Item->IsTrackEnabled(track))
            continue;
        auto found = std::find_if(m_TapReaders.begin(), m_TapReaders.end(),
                                  [&](const TapReader& t) { return t.trackIndex == parameters.trackIndex; });
        if (found == m_TapReaders.end())
        {
            TapReader made{parameters.trackIndex, std::make_unique<MediaAudioReader>()};
            if (!made.reader->Open(m_Item->Asset(), track, nullptr))
                continue;
            made.reader->SeekTo(fromClip);
            m_TapReaders.push_back(std::move(made));
            found = m_TapReaders.end() - 1;
        }
        MediaAudioReader& reader = *found->reader;
        int channels = std::min(reader.Channels(), kMediaAudioMaxBuffers);
        m_SliceStorage.resize(static_cast<size_t>(channels) * kMediaTapSliceFrames);
        int64_t frames = static_cast<int64_t>(std::llround((toClip - fromClip) * reader.SampleRate()));
        auto source = [&](MediaAudioBufferList& list, int wanted) {
            float* planes[kMediaAudioMaxBuffers];
            list.bufferCount = channels;
            for (int c = 0; c < channels; ++c)
            {
                planes[c] = m_SliceStorage.data() + static_cast<size_t>(c) * kMediaTapSliceFrames;
                list.buffers[c].data = planes[c];
            }
            int got = reader.Read(planes, std::min(wanted, kMediaTapSliceFrames));
            for (int c = 0; c < channels; ++c)
                list.buffers[c].dataByteSize = static_cast<uint32_t>(got) * 4;
            return got > 0;
        };
        while (frames > 0)
        {
            int slice = static_cast<int>(std::min<int64_t>(frames, kMediaTapSliceFrames));
            parameters.audioTapProcessor->ProcessSlice(kMediaTapSliceFrames, channels, slice, source);
            frames -= slice;
        }
    }
    m_AudioClipSeconds = toClip;
}
}  // namespace MediaKit
