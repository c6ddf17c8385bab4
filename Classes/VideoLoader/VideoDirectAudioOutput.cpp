#include "Classes/VideoLoader/VideoDirectAudioOutput.h"
#include "Platform/MediaKit/MediaAudioOutput.h"
#include "Runtime/Audio/AudioSourceVideoFeed.h"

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
        if (frames <= 0 || m_Feed == nullptr || m_Feed->released.load())
            return false;
        // The engine's mixer stands still while the engine is paused (under a full-screen movie, say): what does
        // not fit is dropped without a word, as a platform's output would skip it; only the taps' rings warn.
        return VideoSampleRingWrite(m_Feed->ring, interleaved, static_cast<uint32_t>(frames) * m_Channels, m_Channels) > 0;
    }

private:
    AudioSourceVideoFeed* m_Feed;
    uint16_t m_Channels;
};
}  // namespace

void InstallVideoDirectAudioOutput()
{
    MediaKit::SetMediaAudioOutputFactory([](int channels, int sampleRate) -> std::unique_ptr<MediaKit::MediaAudioOutputStream> {
        AudioSourceVideoFeed* feed = CreateDirectVideoFeed(channels, sampleRate);
        if (feed == nullptr)
            return nullptr;
        return std::make_unique<DirectFeedStream>(feed, channels);
    });
}

void RemoveVideoDirectAudioOutput()
{
    MediaKit::SetMediaAudioOutputFactory(nullptr);
}
