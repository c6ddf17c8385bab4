// Test helpers for the audio module: a started audio manager in slot 3 on the no-sound output (stepped by hand),
// game objects with an AudioSource, clips made from synthesised WAV bytes, and the mix of a number of frames.
#pragma once
#include <gtest/gtest.h>
#include <cmath>
#include <random>
#include <vector>
#include "Platform/AudioKit/AudioKitEncoder.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/BaseClasses/ComponentAddition.h"
#include "Runtime/BaseClasses/GameManagerTable.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/BaseClasses/Tests/GameObjectTestSupport.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/BaseClasses/Transform/TransformChangeDispatch.h"
#include "Runtime/BaseClasses/Transform/TransformHierarchyChangeDispatch.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/Tests/StoredFormFuzz.h"
#include "Runtime/Serialize/TransferFlags.h"
#include "Runtime/Serialize/TypeTree.h"

// The frame count is cut to a whole number: 0.5 s at 48000 gives 24000 frames. Each phase is
// computed from the frame index, not added up, so rounding does not build up along the clip. The
// first frame is 0.
inline std::vector<float> SineFrames(float hz, int rate, float seconds, float amplitude = 1.0f)
{
    std::vector<float> frames(static_cast<size_t>(seconds * static_cast<float>(rate)));
    for (size_t i = 0; i < frames.size(); ++i)
        frames[i] = amplitude * std::sin(6.283185307179586f * hz * static_cast<float>(i) / static_cast<float>(rate));
    return frames;
}

// frames of the manager's mix (stereo, interleaved), then its frame step.
inline std::vector<float> MixAndStep(AudioManager& manager, uint32_t frames)
{
    // Two floats a frame: 256 frames give 512 samples, with side 0 at the even indexes and side 1
    // at the odd ones.
    std::vector<float> out(static_cast<size_t>(frames) * 2);
    EXPECT_TRUE(manager.RenderFrames(out.data(), frames));
    manager.Update();
    return out;
}

// Each test gets its own manager and dispatch instances. SetUp and TearDown mirror each other:
// what is created first is destroyed last. A derived fixture that overrides them has to call these
// versions.
class AudioTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Classes are registered before the first Object::Produce, and both dispatch instances
        // exist before any game object with a Transform is made.
        EnsureNativeClassesRegistered();
        TransformChangeDispatch::CreateInstance();
        TransformHierarchyChangeDispatch::CreateInstance();
        Transform::InitializeClass();
        m_Manager = static_cast<AudioManager*>(Object::Produce(AudioManager::GetTypeRecordStatic(), 0, kMemBaseObject, ObjectCreationMode::Register));
        // The defaults are restored before the audio is initialised, so the output starts from
        // known settings.
        m_Manager->RestoreDefaults();
        SetGameManagerInSlot(kAudioManagerSlot, m_Manager);
        // If this fails, gtest skips the test body but still runs TearDown.
        ASSERT_TRUE(m_Manager->InitializeAudio(AudioKit::OutputType::kNoSound));
    }
    void TearDown() override
    {
        // The game objects go first, and their sources with them, so no source is left pointing at
        // a clip that the next loop deletes.
        for (GameObject* go : m_GameObjects)
            DestroyGameObjectHierarchy(*go);
        m_GameObjects.clear();
        for (Object* object : m_Objects)
            DeleteObjectNow(object);
        m_Objects.clear();
        // The slot is emptied before the manager is deleted, so it does not hold a dangling
        // pointer.
        SetGameManagerInSlot(kAudioManagerSlot, nullptr);
        DeleteObjectNow(m_Manager);
        TransformHierarchyChangeDispatch::DestroyInstance();
        TransformChangeDispatch::DestroyInstance();
    }

    // The clip is mono 32-bit float, and its length follows from the samples: 4800 of them at
    // 48000 Hz make 0.1 s. The rate must not be 0, as the length is divided by it.
    AudioClip* NewClip(const std::vector<float>& mono, int rate, const char* name = "clip")
    {
        AudioClip* clip = static_cast<AudioClip*>(Object::Produce(AudioClip::GetTypeRecordStatic(), 0, kMemBaseObject, ObjectCreationMode::Register));
        clip->SetObjectName(name);
        std::vector<unsigned char> wav = AudioKit::EncodeWav(mono.data(), static_cast<uint32_t>(mono.size()), 1, rate, AudioKit::WavSampleFormat::kFloat32);
        clip->SetEncodedData(wav.data(), wav.size());
        clip->SetFacts(rate, 1, 32, static_cast<float>(mono.size()) / static_cast<float>(rate));
        m_Objects.push_back(clip);
        return clip;
    }
    AudioSource* NewSource(AudioClip* clip)
    {
        GameObject* go = CreateGameObject("Speaker", "Transform", nullptr);
        // The game object is recorded before the component is added, so TearDown destroys it even
        // when the addition fails and null is returned.
        m_GameObjects.push_back(go);
        AudioSource* source = static_cast<AudioSource*>(AddComponents(*go, AudioSource::GetTypeRecordStatic(), nullptr, nullptr));
        if (source != nullptr)
            source->SetClip(clip);
        return source;
    }
    // This also runs the manager's frame step, so two calls in a row are two frames of the game.
    std::vector<float> Mix(uint32_t frames) { return MixAndStep(*m_Manager, frames); }
    // side is 0 or 1, and the step of 2 stays on that side: for {0.1, -0.4, 0.3, 0.2} side 0 gives
    // 0.3 and side 1 gives 0.4. An empty mix gives 0.
    static float Peak(const std::vector<float>& mix, int side)
    {
        float peak = 0.0f;
        for (size_t i = static_cast<size_t>(side); i < mix.size(); i += 2)
            peak = std::max(peak, std::fabs(mix[i]));
        return peak;
    }

    AudioManager* m_Manager = nullptr;
    std::vector<GameObject*> m_GameObjects;
    // TearDown deletes what is listed here. A test that deletes one of these objects itself must
    // take it out of the list first, or it would be deleted twice.
    std::vector<Object*> m_Objects;
};
