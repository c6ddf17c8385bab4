/*
 * Routes decoded audio of a clip to audio sources, track by track. SetTrack makes the record,
 * SetupAudioTrackFeed attaches a feed to its source, and WriteAudioTrackSamples pushes samples
 * into that feed's ring. Each feed held is a counted reference, given back when it is replaced or
 * the table goes away.
 */
#include "Classes/VideoLoader/VideoAudioTrackTable.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Audio/AudioSourceVideoFeed.h"
#include "Runtime/Foundation/Logging/LogAssert.h"

bool WriteVideoFeedSamples(AudioSourceVideoFeed* feed, uint16_t channels, const float* samples, uint32_t frames)
{
    if (feed == nullptr || feed->released.load() || channels == 0)
        return false;
    const uint32_t count = frames * channels;
    if (count == 0)
        return true;
    const uint32_t written = VideoSampleRingWrite(feed->ring, samples, count, channels);
    // Counts are in samples, the warning in frames: with 2 channels, 200 samples offered and 150
    // written, 25 frames are reported.
    if (written < count)
        ReportLogMessageFormat(kLogModeWarning, __FILE__, __LINE__,
                               "VideoPlayback audio buffer overflow.  %u sample frames discarded.",
                               (count - written) / channels);
    return true;
}

VideoAudioTrackTable::~VideoAudioTrackTable()
{
    ReleaseFeeds();
}

void VideoAudioTrackTable::SetTrack(uint16_t track, AudioSource* target, bool enabled)
{
    // Setting track 3 first also creates tracks 0 to 2, with no target and disabled.
    if (track >= m_Tracks.size())
        m_Tracks.resize(track + 1u, VideoAudioTrackInfo());
    m_Tracks[track].target = target;
    m_Tracks[track].enabled = enabled;
}

void VideoAudioTrackTable::ReleaseFeeds()
{
    for (VideoAudioTrackInfo& info : m_Tracks)
    {
        if (info.feed != nullptr)
            info.feed->Release();
        info.feed = nullptr;
    }
}

bool VideoAudioTrackTable::IsAudioTrackEnabled(uint16_t track)
{
    return track < m_Tracks.size() && m_Tracks[track].enabled;
}

bool VideoAudioTrackTable::HasAudioTrackTarget(uint16_t track)
{
    return track < m_Tracks.size() && static_cast<AudioSource*>(m_Tracks[track].target) != nullptr;
}

bool VideoAudioTrackTable::SetupAudioTrackFeed(uint16_t track, uint16_t channels, uint32_t sampleRate)
{
    // Nothing to set up is not reported as a failure.
    if (channels == 0 || sampleRate == 0 || track >= m_Tracks.size())
        return true;
    VideoAudioTrackInfo& info = m_Tracks[track];
    info.channels = channels;
    if (AudioSource* source = info.target)
    {
        AudioSourceVideoFeed* feed = source->AddVideoFeed(channels, static_cast<int32_t>(sampleRate));
        // The old reference has to be released before the pointer is overwritten, or it would
        // leak.
        if (info.feed != nullptr)
            info.feed->Release();
        info.feed = feed;
    }
    return true;
}

bool VideoAudioTrackTable::WriteAudioTrackSamples(uint16_t track, const float* samples, uint32_t frames)
{
    if (track >= m_Tracks.size())
        return false;
    return WriteVideoFeedSamples(m_Tracks[track].feed, m_Tracks[track].channels, samples, frames);
}
