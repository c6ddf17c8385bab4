// The player: plays its item's composition time at a rate against a clock (the host's, which fixed-frame runs
// step), seeks with tolerances, delivers the end-of-item and stall notifications, and pulls the audio of its
// enabled tracks slice by slice as time passes: through a track's tap when the audio mix gives it one, and what no
// tap takes to the direct output (MediaAudioOutput) at the mix's volume. At effective rates other than 1 the
// audio is stretched in time with its pitch kept; backwards, or beyond 32 times, it is silent. Everything runs on
// the thread that calls Poll.
#pragma once
#include <functional>
#include <memory>
#include <vector>
#include "Platform/MediaKit/MediaAudioOutput.h"
#include "Platform/MediaKit/MediaAudioReader.h"
#include "Platform/MediaKit/MediaPlayerItem.h"
#include "Platform/MediaKit/MediaTimeStretch.h"

namespace MediaKit
{
enum MediaPlayerActionAtItemEnd
{
    kMediaPlayerActionAtItemEndAdvance = 0,
    kMediaPlayerActionAtItemEndPause = 1,
    kMediaPlayerActionAtItemEndNone = 2,
};

using MediaClock = double (*)();
constexpr int kMediaTapSliceFrames = 1024;

class MediaPlayer
{
public:
    MediaPlayer(std::shared_ptr<MediaPlayerItem> item, MediaClock clock);
    ~MediaPlayer();

    MediaPlayerItem* CurrentItem() const { return m_Item.get(); }
    // Observed with the initial value.
    void SetCurrentItemObserver(std::function<void(MediaPlayerItem*)> observer);
    void ReplaceCurrentItem(std::shared_ptr<MediaPlayerItem> item);

    float Rate() const { return m_Rate; }
    void SetRate(float rate);
    void Play() { SetRate(1.0f); }
    void Pause() { SetRate(0.0f); }
    MediaPlayerActionAtItemEnd actionAtItemEnd = kMediaPlayerActionAtItemEndPause;

    MediaTime CurrentTime();
    // Lands inside [target - before, target + after], on the frame at or before the target when allowed. The
    // completion runs at once with finished = true.
    void SeekToTime(MediaTime target, MediaTime before, MediaTime after, const std::function<void(bool)>& completion);
    void StepForwardOneFrame();

    // Advances time: the end notification once per reach of the end, the stall hook, the taps' audio.
    void Poll();
    int SeekCount() const { return m_SeekCount; }

private:
    void Anchor();
    // Clip seconds the track audio moves per second of the clock; 0 when it is silent.
    double AudioRatio() const;
    void FeedAudio(double fromClip, double toClip, double ratio);
    struct TrackAudio;
    TrackAudio* AudioOfTrack(int trackIndex, const MediaAssetTrack& track, bool tapped, double fromClip);
    int PullAudio(TrackAudio& audio, float* const* planes, int frames);
    void RenderDirect(TrackAudio& audio, float* const* planes, int frames, float volume);

    std::shared_ptr<MediaPlayerItem> m_Item;
    MediaClock m_Clock;
    std::function<void(MediaPlayerItem*)> m_ItemObserver;
    float m_Rate = 0;
    double m_AnchorItemSeconds = 0;
    double m_AnchorClock = 0;
    bool m_EndDelivered = false;
    int m_SeekCount = 0;
    double m_AudioClipSeconds = 0;  // clip time up to which the tracks got audio
    double m_FedRatio = 1.0;        // the ratio the track audio was last fed at
    struct TrackAudio
    {
        int trackIndex = 0;
        std::unique_ptr<MediaAudioReader> reader;
        MediaTimeStretcher stretch;
        std::unique_ptr<MediaAudioOutputStream> output;
        bool outputAsked = false;
        std::vector<float> interleaved;
    };
    std::vector<std::unique_ptr<TrackAudio>> m_TrackAudio;
    std::vector<float> m_SliceStorage;
};
// A player for the item, or none (no item, no clock, or the platform refused it).
std::unique_ptr<MediaPlayer> MakeMediaPlayer(std::shared_ptr<MediaPlayerItem> item, MediaClock clock);
}  // namespace MediaKit
