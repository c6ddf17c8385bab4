// The owner's side of a clip's audio: one record per audio track (target source, feed, channels, enabled) and the
// four operations the loader's audio output calls; a track's samples go into its feed's ring.
#pragma once
#include <cstdint>
#include "Classes/VideoLoader/VideoLoaderOwner.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"

class AudioSource;
struct AudioSourceVideoFeed;

struct VideoAudioTrackInfo
{
    PPtr<AudioSource> target;
    AudioSourceVideoFeed* feed = nullptr;  // holds a reference
    uint16_t channels = 0;
    bool enabled = false;
};

// Writes a slice of interleaved samples into the feed; false when there is no feed or its source let go of it. A
// full ring drops what does not fit and warns with the number of frames dropped.
bool WriteVideoFeedSamples(AudioSourceVideoFeed* feed, uint16_t channels, const float* samples, uint32_t frames);

class VideoAudioTrackTable : public VideoLoaderOwner
{
public:
    VideoAudioTrackTable() : m_Tracks(kMemVideo) {}
    ~VideoAudioTrackTable() override;
    // Track `track` plays through the source (an invalid pointer: direct output); the table grows as needed.
    void SetTrack(uint16_t track, AudioSource* target, bool enabled);
    // Lets go of every feed.
    void ReleaseFeeds();

    bool IsAudioTrackEnabled(uint16_t track) override;
    bool HasAudioTrackTarget(uint16_t track) override;
    bool SetupAudioTrackFeed(uint16_t track, uint16_t channels, uint32_t sampleRate) override;
    bool WriteAudioTrackSamples(uint16_t track, const float* samples, uint32_t frames) override;

    const VideoAudioTrackInfo* Track(uint16_t track) const { return track < m_Tracks.size() ? &m_Tracks[track] : nullptr; }

private:
    dynamic_array<VideoAudioTrackInfo> m_Tracks;
};
