/*
 * Connects the media layer's audio streams to the engine's mixer. The installed factory makes one
 * feed per stream and wraps it in a DirectFeedStream, which owns that feed and releases it when it
 * is destroyed. Samples go from Write into the feed's ring.
 */
#include "Classes/VideoLoader/VideoDirectAudioOutput.h"
#include "Platform/MediaKit/MediaAudioOutput.h"
#include "Runtime/Audio/AudioSourceVideoFeed.h"
#include "Runtime/Foundation/Logging/LogAssert.h"

namespace
{
class DirectFeedStream : public MediaKit::MediaAudioOutputStream
{
public:
    DirectFeedStream(AudioSourceVideoFeed* feed, int channels) : m_Feed(feed), m_Channels(static_cast<uint16_t>(channels)) {}
    ~DirectFeedStream() override { ReleaseVideoFeed(m_Feed); }
    DirectFeedStream(const DirectFeedStream&) = delete;
    DirectFeedStream& operator=(const DirectFeedStream&) = delete;

    bool Write(const float* interleaved, int frames) override
    {
        // A feed marked as released takes no more samples; false tells the caller that nothing was
        // stored.
        if (frames <= 0 || m_Feed == nullptr || m_Feed->released.load())
            return false;
        // The ring counts single samples, not frames: 1024 stereo frames are 2048 samples. If 1848
        // of them fit, the warning reports (2048 - 1848) / 2 = 100 lost frames.
        const uint32_t count = static_cast<uint32_t>(frames) * m_Channels;
        const uint32_t written = VideoSampleRingWrite(m_Feed->ring, interleaved, count, m_Channels);
        // A mixer that stands still (the engine paused with no movie repainting) fills the ring and every later
        // write overflows: one warning tells of it, one per write would flood the log.
        if (written < count && !m_OverflowReported)
        {
            m_OverflowReported = true;
            ReportLogMessageFormat(kLogModeWarning, __FILE__, __LINE__, "VideoPlayback audio buffer overflow.  %u sample frames discarded.",
                                   (count - written) / m_Channels);
        }
        // A partly stored block still counts as written, so the caller gets no sign of the cut
        // tail.
        return written > 0;
    }

private:
    AudioSourceVideoFeed* m_Feed;
    uint16_t m_Channels;
    bool m_OverflowReported = false;
};
}  // namespace

void InstallVideoDirectAudioOutput()
{
    MediaKit::SetMediaAudioOutputFactory([](int channels, int sampleRate) -> std::unique_ptr<MediaKit::MediaAudioOutputStream> {
        AudioSourceVideoFeed* feed = CreateDirectVideoFeed(channels, sampleRate);
        // Without a feed no stream is made, so a DirectFeedStream built here has a feed from the
        // start.
        if (feed == nullptr)
            return nullptr;
        return std::make_unique<DirectFeedStream>(feed, channels);
    });
}

void RemoveVideoDirectAudioOutput()
{
    MediaKit::SetMediaAudioOutputFactory(nullptr);
}
