// Test helpers for the sound layer: a kit on the no-sound output stepped by hand, a sound manager over it whose
// resource reader serves bytes the test registered, a clip owner, and a recorder of the kit's channel calls.
#pragma once
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>
#include "Platform/AudioKit/AudioKitEncoder.h"
#include "Platform/AudioKit/AudioKitSystem.h"
#include "Runtime/Audio/sound/SoundChannel.h"
#include "Runtime/Audio/sound/SoundClipOwner.h"
#include "Runtime/Audio/sound/SoundManager.h"
#include "Runtime/BaseClasses/Tests/GameObjectTestSupport.h"

inline std::map<std::string, std::vector<unsigned char>>& SoundTestResources()
{
    static std::map<std::string, std::vector<unsigned char>> resources;
    return resources;
}

inline bool ReadSoundTestResource(const StreamedResource& resource, dynamic_array<uint8_t>& bytes)
{
    auto found = SoundTestResources().find(resource.m_Source.c_str());
    if (found == SoundTestResources().end())
        return false;
    bytes.resize_uninitialized(found->second.size());
    std::copy(found->second.begin(), found->second.end(), bytes.data());
    return true;
}

inline std::vector<float> SoundTestSine(uint32_t frames, float amplitude = 0.5f)
{
    std::vector<float> samples(frames);
    for (uint32_t i = 0; i < frames; ++i)
        samples[i] = amplitude * std::sin(6.2831853f * 440.0f * static_cast<float>(i) / 48000.0f);
    return samples;
}

class SoundTestClip final : public SoundClipOwner
{
public:
    int GetSoundOwnerInstanceID() const override { return 4242; }
    int32_t GetSoundCompressionFormat() const override { return format; }
    float GetSoundLengthSeconds() const override { return 1.0f; }
    int32_t GetSoundFrequency() const override { return 48000; }
    SoundHandle& GetOwnerSoundHandle() override { return handle; }
    bool GetSoundPreloadAudioData() const override { return preload; }
    void ReloadStoredSound() override { actions.push_back(std::string("reload ") + name); }
    void UnloadSoundData() override { actions.push_back(std::string("unload ") + name); }
    SoundHandle handle;
    int32_t format = 0;
    bool preload = true;
    const char* name = "clip";
    // What leaving play mode asked of the clips, in order; shared by the clips of a test.
    static inline std::vector<std::string> actions;
};

class SoundLayerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(AudioKit::System::Create(&m_System), AudioKit::kOk);
        ASSERT_EQ(m_System->setOutput(AudioKit::OutputType::kNoSound), AudioKit::kOk);
        ASSERT_EQ(m_System->init(16), AudioKit::kOk);
        m_Sounds = new SoundManager(*m_System, &ReadSoundTestResource);
        SoundManager::SetCurrent(m_Sounds);
        m_Sounds->SetFlushSleep(0.0);
        const std::vector<float> sine = SoundTestSine(4800);
        SoundTestResources()["beep"] = AudioKit::EncodeWav(sine.data(), 4800, 1, 48000, AudioKit::WavSampleFormat::kPcm16);
        SoundTestResources()["garbage"] = std::vector<unsigned char>(64, 0x5a);
    }
    void TearDown() override
    {
        m_System->setCallObserver(nullptr, nullptr);
        delete m_Sounds;
        SoundManager::SetCurrent(nullptr);
        m_System->release();
    }
    static StreamedResource Resource(const char* name)
    {
        StreamedResource resource;
        resource.m_Source = name;
        resource.m_Size = SoundTestResources()[name].size();
        return resource;
    }
    SoundHandle Beep(AudioKit::Mode mode = AudioKit::kModeCreateSample, uint32_t flags = SoundHandle::kFlagShareable, bool forceNew = false)
    {
        return m_Sounds->GetHandle(Resource("beep"), -1, mode, flags, &m_Clip, forceNew);
    }
    // One frame: the kit's update (opens, end callbacks), then the sound manager's.
    void Step()
    {
        m_System->update();
        m_Sounds->Update();
    }
    void StartRecordingCalls() { m_System->setCallObserver(&RecordCall, &m_Calls); }
    static void RecordCall(void* user, const char* call) { static_cast<std::vector<std::string>*>(user)->push_back(call); }

    AudioKit::System* m_System = nullptr;
    SoundManager* m_Sounds = nullptr;
    SoundTestClip m_Clip;
    std::vector<std::string> m_Calls;
};
