// Test helpers for the media loader: the writer's clips (made once per process), a recording owner, and a main
// queue on a fixed 30 fps host clock that the tests pump by hand.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>
#include <string>
#include <vector>
#include "Classes/VideoLoader/AVFoundationMediaLoader.h"
#include "Platform/Host/HostRunLoop.h"
#include "Platform/MediaKit/MediaFaultHook.h"
#include "Tools/MediaWriter/TestClipWriter.h"

namespace MediaLoaderTesting
{
inline std::string ClipPath(const std::string& name, const MediaWriter::ClipOptions& options)
{
    // Cases run as parallel processes: each writes its own copy.
    std::string path = ::testing::TempDir() + "media-loader-" + std::to_string(getpid()) + "-" + name;
    static std::vector<std::string> written;
    for (const std::string& done : written)
        if (done == path)
            return path;
    std::string error;
    EXPECT_TRUE(MediaWriter::WriteTestClip(path, options, &error)) << error;
    written.push_back(path);
    return path;
}

// 320 x 180 at 30 fps, 2 s, one stereo tone track.
inline std::string BarsClip()
{
    return ClipPath("bars.mp4", MediaWriter::ClipOptions());
}

class RecordingOwner : public VideoLoaderOwner
{
public:
    std::vector<bool> enabled;
    std::vector<bool> targets;
    std::vector<uint16_t> feedTracks;
    std::vector<uint16_t> feedChannels;  // by track: the count each feed was set up with
    uint32_t framesWritten = 0;
    std::vector<float> samples;

    bool IsAudioTrackEnabled(uint16_t track) override { return track < enabled.size() && enabled[track]; }
    bool HasAudioTrackTarget(uint16_t track) override { return track < targets.size() && targets[track]; }
    bool SetupAudioTrackFeed(uint16_t track, uint16_t channels, uint32_t rate) override
    {
        if (channels == 0 || rate == 0)
            return true;
        feedTracks.push_back(track);
        if (feedChannels.size() <= track)
            feedChannels.resize(track + 1u, 0);
        feedChannels[track] = channels;
        return true;
    }
    // A slice holds frames x the feed's channel count samples, as the engine's feed reads it.
    bool WriteAudioTrackSamples(uint16_t track, const float* data, uint32_t frames) override
    {
        const uint32_t channels = track < feedChannels.size() && feedChannels[track] != 0 ? feedChannels[track] : 2;
        framesWritten += frames;
        samples.insert(samples.end(), data, data + frames * channels);
        return true;
    }
};

class MediaLoaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        HostRunLoop::Reset();
        HostRunLoop::ConfigureClock(30, false);
        HostRunLoop::AddDisplayLink(&m_Link);
        MediaKit::ResetMediaFaultHook();
        m_Priv.playback = &m_Owner;
    }
    void TearDown() override
    {
        HostRunLoop::Reset();
        HostRunLoop::ConfigureClock(0, false);
        MediaKit::ResetMediaFaultHook();
    }
    // Runs the main queue (and steps the clock) until the loader is ready or the passes run out.
    static bool PumpUntilReady(AVFoundationMediaLoader& loader, int passes = 20)
    {
        for (int i = 0; i < passes && !loader.IsReady(); ++i)
            HostRunLoop::RunOnce();
        return loader.IsReady();
    }
    static void Pump(int passes)
    {
        for (int i = 0; i < passes; ++i)
            HostRunLoop::RunOnce();
    }
    static void CountCall(void* target) { ++*static_cast<int*>(target); }
    static void RecordError(void* target, const core::string& message)
    {
        static_cast<std::vector<std::string>*>(target)->push_back(message.c_str());
    }

    HostDisplayLink m_Link{[](void*) {}, nullptr};
    RecordingOwner m_Owner;
    PlayerPriv m_Priv;
};
}  // namespace MediaLoaderTesting
