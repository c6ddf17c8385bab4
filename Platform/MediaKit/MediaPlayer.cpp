/*
 * Derives item time from a clock anchor and a rate, and on each Poll turns elapsed time into audio
 * and notifications. Rate changes, seeks and item replacement move the anchor pair
 * (m_AnchorItemSeconds, m_AnchorClock), from which CurrentTime extrapolates. Poll feeds the clip
 * span from m_AudioClipSeconds to slightly past the picture, slice by slice, to a tap or the
 * direct output. Item time and clip time differ by the item's Multiplier, so values are converted
 * when they cross from one to the other.
 */
#include "Platform/MediaKit/MediaPlayer.h"
#include <algorithm>
#include <cmath>
#include "Platform/MediaKit/MediaFaultHook.h"

namespace MediaKit
{
static_assert(kMediaAudioMaxBuffers >= kMediaAudioMaxChannels, "a slice needs one buffer for each channel a reader writes");

namespace
{
// The taps get audio a little ahead of the pictures, as a platform's render-ahead would.
constexpr double kAudioLeadSeconds = 0.1;
// The fastest the track audio is stretched to; beyond it the player plays no sound, as a platform's would.
constexpr double kMaxAudioRatio = 32.0;
}

MediaPlayer::MediaPlayer(std::shared_ptr<MediaPlayerItem> item, MediaClock clock) : m_Item(std::move(item)), m_Clock(clock)
{
    m_AnchorClock = m_Clock ? m_Clock() : 0;
    // Settles the item's status before the constructor returns.
    if (m_Item)
        m_Item->ResolveStatus();
}

MediaPlayer::~MediaPlayer() = default;

std::unique_ptr<MediaPlayer> MakeMediaPlayer(std::shared_ptr<MediaPlayerItem> item, MediaClock clock)
{
    // The fault is tested last, so a call refused for a missing item or clock uses up none.
    if (item == nullptr || clock == nullptr || TakeMediaFault(GetMediaFaultHook().failPlayers))
        return nullptr;
    return std::make_unique<MediaPlayer>(std::move(item), clock);
}

void MediaPlayer::SetCurrentItemObserver(std::function<void(MediaPlayerItem*)> observer)
{
    m_ItemObserver = std::move(observer);
    if (m_ItemObserver)
        m_ItemObserver(m_Item.get());
}

void MediaPlayer::ReplaceCurrentItem(std::shared_ptr<MediaPlayerItem> item)
{
    m_Item = std::move(item);
    // These readers were opened on the old item's asset and are keyed by track index, so they
    // cannot serve the new one.
    m_TrackAudio.clear();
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
    // The time is read at the old rate before the anchor moves; otherwise the new rate would apply
    // to time already played. From an anchor of 3 s, 1.5 clock seconds at rate 2 give a new anchor
    // of 6 s, if the composition is that long.
    m_AnchorItemSeconds = MediaTimeGetSeconds(CurrentTime());
    Anchor();
    // A NaN or infinite rate pauses, since it would spoil every later time calculation.
    m_Rate = std::isfinite(rate) ? rate : 0.0f;
}

MediaTime MediaPlayer::CurrentTime()
{
    if (!m_Item)
        return MediaTimeZero();
    double now = m_Clock ? m_Clock() : 0;
    double seconds = m_AnchorItemSeconds + (now - m_AnchorClock) * m_Rate;
    // Forward play holds at the end and backward play at 0, however far the clock runs on. The
    // inner max keeps the bounds in the order std::clamp requires.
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
    // Re-arms the end notification, so a clip that is sought back and played again reports its end
    // again.
    m_EndDelivered = false;
    // Item seconds become clip seconds: with a Multiplier of 2, item time 3 s is clip time 6 s.
    m_AudioClipSeconds = m_AnchorItemSeconds * (m_Item ? m_Item->Multiplier() : 1);
    for (std::unique_ptr<TrackAudio>& audio : m_TrackAudio)
        if (audio->reader->IsOpen())
        {
            // Read takes no position, so an open reader has to be moved along with
            // m_AudioClipSeconds.
            audio->reader->SeekTo(m_AudioClipSeconds);
            audio->stretch.Reset(audio->stretch.Channels(), m_FedRatio);
        }
    if (completion)
        completion(true);
}

void MediaPlayer::StepForwardOneFrame()
{
    if (!m_Item)
        return;
    std::vector<const MediaAssetTrack*> video = m_Item->Asset().TracksWithMediaType(MediaType::kVideo);
    // This is the frame's length in clip time, which is divided by the Multiplier below: 25 fps
    // gives 0.04 s, or 0.02 s of item time at a Multiplier of 2.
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
    double ratio = AudioRatio();
    // The lead is scaled by the ratio to stay 0.1 s of playing time: at ratio 2 it covers 0.2 clip
    // seconds.
    if (ratio > 0)
        FeedAudio(m_AudioClipSeconds, clipNow + kAudioLeadSeconds * ratio, ratio);
    else
    {
        // Silent: the sound follows the pictures, and the next fed stretch starts from there.
        m_AudioClipSeconds = clipNow;
        // A ratio that gets fed is above 0, so the next audible Poll is bound to take the restart
        // branch in FeedAudio.
        m_FedRatio = 0;
    }
    if (TakeMediaFault(GetMediaFaultHook().stalls) && m_Item->playbackStalled)
        m_Item->playbackStalled();
    bool atEnd = m_Rate > 0 && now >= m_Item->CompositionSeconds();
    if (atEnd && !m_EndDelivered)
    {
        // The flag and the pause come before the callback, so a handler that seeks back and plays
        // again has the last word. Set afterwards, they would undo its work.
        m_EndDelivered = true;
        if (actionAtItemEnd == kMediaPlayerActionAtItemEndPause)
            SetRate(0.0f);
        if (m_Item->didPlayToEndTime)
            m_Item->didPlayToEndTime();
    }
}

double MediaPlayer::AudioRatio() const
{
    double ratio = static_cast<double>(m_Rate) * m_Item->Multiplier();
    // Snaps to exactly 1 because PullAudio bypasses the stretcher on an exact comparison. Rate 0.5
    // at a Multiplier of 2 also lands here.
    if (std::fabs(ratio - 1.0) < 1e-3)
        return 1.0;
    return ratio > 0 && ratio <= kMaxAudioRatio ? ratio : 0.0;
}

// Entries are held by unique_ptr, so a returned pointer stays valid when the vector grows for
// another track.
MediaPlayer::TrackAudio* MediaPlayer::AudioOfTrack(int trackIndex, const MediaAssetTrack& track, bool tapped, double fromClip)
{
    auto found = std::find_if(m_TrackAudio.begin(), m_TrackAudio.end(),
                              [&](const std::unique_ptr<TrackAudio>& t) { return t->trackIndex == trackIndex; });
    TrackAudio* audio = found != m_TrackAudio.end() ? found->get() : nullptr;
    if (!audio)
    {
        auto made = std::make_unique<TrackAudio>();
        made->trackIndex = trackIndex;
        made->reader = std::make_unique<MediaAudioReader>();
        if (made->reader->Open(m_Item->Asset(), track, nullptr))
        {
            made->reader->SeekTo(fromClip);
            made->stretch.Reset(made->reader->Channels(), m_FedRatio);
        }
        // Stored even when Open failed: the closed reader makes later calls return null without
        // opening the track again.
        m_TrackAudio.push_back(std::move(made));
        audio = m_TrackAudio.back().get();
    }
    if (!audio->reader->IsOpen())
        return nullptr;
    // A tapped track gets no output here; FeedAudio calls again with tapped false once a tap
    // leaves sound to play.
    if (!tapped && !audio->outputAsked)
    {
        // Asked once per track: a refusal leaves the track unheard rather than asking again every frame.
        audio->outputAsked = true;
        int channels = audio->reader->Channels();
        audio->output = MakeMediaAudioOutputStream(channels, audio->reader->SampleRate());
        audio->interleaved.resize(static_cast<size_t>(channels) * kMediaTapSliceFrames);
    }
    return tapped || audio->output ? audio : nullptr;
}

int MediaPlayer::PullAudio(TrackAudio& audio, float* const* planes, int frames)
{
    if (m_FedRatio == 1.0)
        return audio.reader->Read(planes, frames);
    MediaAudioReader& reader = *audio.reader;
    // The stretcher pulls its own input through the callback, so the reader may advance by a
    // different count than `frames`.
    return audio.stretch.Produce(planes, frames, [&reader](float* const* in, int wanted) { return reader.Read(in, wanted); });
}

void MediaPlayer::RenderDirect(TrackAudio& audio, float* const* planes, int frames, float volume)
{
    if (!audio.output || frames <= 0)
        return;
    // AudioOfTrack sized the interleaved buffer for kMediaTapSliceFrames frames, so `frames` must
    // not exceed that. With 2 channels, channel 1 of frame 3 goes to index 7.
    int channels = audio.reader->Channels();
    for (int f = 0; f < frames; ++f)
        for (int c = 0; c < channels; ++c)
            audio.interleaved[static_cast<size_t>(f * channels + c)] = planes[c][f] * volume;
    audio.output->Write(audio.interleaved.data(), frames);
}

void MediaPlayer::FeedAudio(double fromClip, double toClip, double ratio)
{
    std::vector<const MediaAssetTrack*> audioTracks = m_Item->Asset().TracksWithMediaType(MediaType::kAudio);
    double end = MediaTimeGetSeconds(m_Item->Asset().Duration());
    toClip = std::min(toClip, end);
    if (ratio != m_FedRatio)
    {
        // A new ratio starts the stretch afresh where the sound stands.
        m_FedRatio = ratio;
        for (std::unique_ptr<TrackAudio>& audio : m_TrackAudio)
            if (audio->reader->IsOpen())
            {
                audio->reader->SeekTo(fromClip);
                audio->stretch.Reset(audio->stretch.Channels(), ratio);
            }
    }
    // Nothing new is due, as when the clock has not moved or the clip's end was already fed.
    if (toClip <= fromClip)
        return;
    const std::shared_ptr<MediaAudioMix>& mix = m_Item->AudioMix();
    // i counts audio tracks alone, and the mix's trackIndex is matched against this numbering, not
    // against positions in Tracks(). If several mix entries name one track, the last wins.
    for (size_t i = 0; i < audioTracks.size(); ++i)
    {
        const MediaAssetTrack& track = *audioTracks[i];
        if (!m_Item->IsTrackEnabled(track))
            continue;
        // A track the mix names takes its tap and volume from it; any other plays directly at full volume.
        const MediaAudioMixInputParameters* parameters = nullptr;
        if (mix)
            for (const MediaAudioMixInputParameters& p : mix->inputParameters)
                if (p.trackIndex == static_cast<int>(i))
                    parameters = &p;
        MediaAudioTap* tap = parameters ? parameters->audioTapProcessor.get() : nullptr;
        float volume = parameters ? parameters->volume : 1.0f;
        TrackAudio* audio = AudioOfTrack(static_cast<int>(i), track, tap != nullptr, fromClip);
        if (!audio)
            continue;
        // The reader's count is the track's declared one (at most one buffer a channel), which sized the tap's
        // owner feed too: reader, tap and feed never disagree.
        int channels = audio->reader->Channels();
        m_SliceStorage.resize(static_cast<size_t>(channels) * kMediaTapSliceFrames);
        float* planes[kMediaAudioMaxBuffers];
        for (int c = 0; c < channels; ++c)
            planes[c] = m_SliceStorage.data() + static_cast<size_t>(c) * kMediaTapSliceFrames;
        // Dividing by the ratio turns clip seconds into playing time: 0.4 clip seconds at ratio 2
        // and 48000 Hz are 9600 frames, cut below into nine slices of 1024 and one of 384.
        int64_t frames = static_cast<int64_t>(std::llround((toClip - fromClip) / ratio * audio->reader->SampleRate()));
        // The tap fetches its input through this. The buffers point at the same planes
        // RenderDirect reads, and a short read shows in the byte size: 300 frames are 1200 bytes.
        auto source = [&](MediaAudioBufferList& list, int wanted) {
            list.bufferCount = channels;
            for (int c = 0; c < channels; ++c)
                list.buffers[c].data = planes[c];
            int got = PullAudio(*audio, planes, std::min(wanted, kMediaTapSliceFrames));
            for (int c = 0; c < channels; ++c)
                list.buffers[c].dataByteSize = static_cast<uint32_t>(std::max(got, 0)) * 4;
            return got > 0;
        };
        while (frames > 0)
        {
            int slice = static_cast<int>(std::min<int64_t>(frames, kMediaTapSliceFrames));
            frames -= slice;
            if (!tap)
            {
                // PullAudio fills the planes while the arguments are evaluated; a count of zero or
                // less writes nothing.
                RenderDirect(*audio, planes, PullAudio(*audio, planes, slice), volume);
                continue;
            }
            MediaAudioBufferList left;
            // The tap gets samples before the volume is applied, which scales only what goes to
            // the direct output.
            int toRender = tap->ProcessSlice(kMediaTapSliceFrames, channels, slice, source, &left);
            // What the tap leaves in the buffers is the platform's to play.
            for (int c = 0; c < left.bufferCount && toRender > 0; ++c)
                toRender = std::min(toRender, static_cast<int>(left.buffers[c].dataByteSize / 4));
            if (toRender > 0 && left.bufferCount == channels && AudioOfTrack(static_cast<int>(i), track, false, fromClip))
                RenderDirect(*audio, planes, toRender, volume);
        }
    }
    // Moves on once after the loop, even if a reader ran short, because the tracks share this one
    // position.
    m_AudioClipSeconds = toClip;
}
}  // namespace MediaKit
