// The managed AudioListener's static members over their internal calls, through the generated wrappers: the volume
// (kept within 0..1, NaN as 0, as the stored setting is) and the listener pause are the audio manager's; without an
// audio manager they read 1 and false and change nothing.
#include "Runtime/Scripting/Tests/ScriptingObjectModelTest.h"

#include "Runtime/Bindings/Tests/ManagedCallTesting.h"
#include "VelmoEngine.gen.h"

#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/Bindings/AudioBindings.h"
#include "Runtime/BaseClasses/GameManagerTable.h"
#include "Runtime/BaseClasses/ObjectDestruction.h"

#include <cmath>

namespace
{
// Registered before the runtime starts, as the player does.
const bool kAudioBindingsInstalled = InstallAudioBindings();

// Holds a live AudioManager in the manager slot while each test calls the static wrappers. The
// tests then read the same state back through the audio pointer, so a setter and getter that
// merely agreed with each other would not pass.
class AudioListenerBindingsTest : public ScriptingObjectModelTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(kAudioBindingsInstalled);
        ScriptingObjectModelTest::SetUp();
        scripts = MakeManager();
        audio = static_cast<AudioManager*>(Object::Produce(AudioManager::GetTypeRecordStatic(), 0, kMemBaseObject, ObjectCreationMode::Register));
        ASSERT_NE(audio, nullptr);
        // The volume test reads 1 before it has set anything, so it rests on these defaults.
        audio->RestoreDefaults();
        SetGameManagerInSlot(kAudioManagerSlot, audio);
        ASSERT_TRUE(audio->InitializeAudio(AudioKit::OutputType::kNoSound));
    }
    void TearDown() override
    {
        // The slot is emptied before the manager is deleted, so it never holds a pointer to a
        // destroyed object.
        SetGameManagerInSlot(kAudioManagerSlot, nullptr);
        // A failed assertion in SetUp can return before the manager is made, and TearDown still
        // runs then.
        if (audio != nullptr)
            DeleteObjectNow(audio);
        DeleteObjectNow(scripts);
    }

    MonoManager* scripts = nullptr;
    AudioManager* audio = nullptr;
};

TEST_F(AudioListenerBindingsTest, VolumeAndPauseSetThroughTheManagedClassAreTheAudioManagers)
{
    EXPECT_EQ(VelmoEngine_AudioListener_get_volume(nullptr), 1.0f);
    // Each expected reading differs from the one before it (1 at the start, then 0.5, 0, 1, 0,
    // 0.25). A set that was dropped rather than clamped would leave the earlier value and fail:
    // 2.0 must move the volume from 0 to 1.
    const struct
    {
        float set, read;
    } cases[] = {{0.5f, 0.5f}, {NAN, 0.0f}, {2.0f, 1.0f}, {-1.0f, 0.0f}, {0.25f, 0.25f}};
    for (const auto& c : cases)
    {
        VelmoEngine_AudioListener_set_volume(c.set, nullptr);
        EXPECT_EQ(VelmoEngine_AudioListener_get_volume(nullptr), c.read) << c.set;
        EXPECT_EQ(audio->GetVolume(), c.read) << c.set;
    }

    EXPECT_FALSE(VelmoEngine_AudioListener_get_pause(nullptr));
    VelmoEngine_AudioListener_set_pause(true, nullptr);
    EXPECT_TRUE(VelmoEngine_AudioListener_get_pause(nullptr));
    EXPECT_TRUE(audio->IsListenerPaused());
    EXPECT_FALSE(audio->IsPausedByPlayer()) << "the listener's pause is not the player's";
    VelmoEngine_AudioListener_set_pause(false, nullptr);
    EXPECT_FALSE(VelmoEngine_AudioListener_get_pause(nullptr));
    EXPECT_FALSE(audio->IsListenerPaused());
}

TEST_F(AudioListenerBindingsTest, WithoutAnAudioManagerTheManagedClassReadsDefaultsAndChangesNothing)
{
    // Only the slot is emptied. The manager itself lives on with its state, so putting it back
    // below shows whether the calls made meanwhile reached it.
    SetGameManagerInSlot(kAudioManagerSlot, nullptr);
    VelmoEngine_AudioListener_set_volume(0.5f, nullptr);
    VelmoEngine_AudioListener_set_pause(true, nullptr);
    // Reads 1 although 0.5 was just set, so the value is the default and not a remembered one.
    EXPECT_EQ(VelmoEngine_AudioListener_get_volume(nullptr), 1.0f);
    EXPECT_FALSE(VelmoEngine_AudioListener_get_pause(nullptr));
    SetGameManagerInSlot(kAudioManagerSlot, audio);
    EXPECT_EQ(audio->GetVolume(), 1.0f);
    EXPECT_FALSE(audio->IsListenerPaused());
}
} // namespace
