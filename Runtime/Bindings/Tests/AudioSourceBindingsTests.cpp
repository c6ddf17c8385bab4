// The managed AudioSource's checks before the source is required: a non-finite pitch is refused with its warning
// (instance id 0 for a source without an engine object) and raises nothing; a one-shot of a null clip does nothing,
// on a null source too; a finite pitch on a null source raises the null reference. AudioSettings'
// configuration-changed event: the engine's list reaches the managed handlers with the device flag, nothing is raised
// without one, and a handler removed is heard no more.
#include "Runtime/Scripting/Tests/ScriptingObjectModelTest.h"

#include "Runtime/Bindings/Tests/ManagedCallTesting.h"
#include "BindingsTests.gen.h"
#include "VelmoEngine.gen.h"

#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/Bindings/AudioBindings.h"
#include "Runtime/BaseClasses/Tests/GameObjectTestSupport.h"
#include "Runtime/Foundation/Utilities/EngineCallbacks.h"

#include <cmath>

namespace
{
const bool kAudioSourceBindingsAudioBindingsInstalled = InstallAudioBindings();

class AudioSourceBindingsTest : public ScriptingObjectModelTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(kAudioSourceBindingsAudioBindingsInstalled);
        ScriptingObjectModelTest::SetUp();
        scripts = MakeManager();
    }
    void TearDown() override { DeleteObjectNow(scripts); }
    MonoManager* scripts = nullptr;
};

TEST_F(AudioSourceBindingsTest, ANonFinitePitchOnADeadSourceLogsWithInstanceIdZeroAndRaisesNothing)
{
    const struct
    {
        float pitch;
        const char* warning;
    } cases[] = {{INFINITY, "Attempt to set pitch to infinite value from script ignored!"},
                 {-INFINITY, "Attempt to set pitch to infinite value from script ignored!"},
                 {NAN, "Attempt to set pitch to NaN value from script ignored!"}};
    for (const auto& c : cases)
    {
        LogRecorder log;
        EXPECT_EQ(Raised([&] { VelmoEngine_AudioSource_set_pitch(nullptr, c.pitch, nullptr); }), "") << c.pitch;
        ASSERT_EQ(log.Count(c.warning), 1) << c.pitch;
        EXPECT_EQ(log.entries[0].instanceID, 0);
    }
    EXPECT_NE(Raised([] { VelmoEngine_AudioSource_set_pitch(nullptr, 2.5f, nullptr); }).find("NullReferenceException"), std::string::npos);
}

TEST_F(AudioSourceBindingsTest, AOneShotOfANullClipOnANullSourceRaisesNothing)
{
    LogRecorder log;
    EXPECT_EQ(Raised([] { VelmoEngine_AudioSource_PlayOneShot_Scaled(nullptr, nullptr, 1.0f, nullptr); }), "");
    EXPECT_EQ(Raised([] { VelmoEngine_AudioSource_PlayOneShot(nullptr, nullptr, nullptr); }), "");
    EXPECT_TRUE(log.entries.empty());
}
TEST_F(AudioSourceBindingsTest, ConfigurationHandlersHearEveryChangeWithTheDeviceFlagUntilRemoved)
{
    const auto calls = [](bool deviceChanges) { return BindingsTests_AudioConfigurationListener_Calls(deviceChanges, nullptr); };
    EXPECT_EQ(Raised([] { GetEngineCallbacks().audioConfigurationChanged.Invoke(false); }), "");
    const int32_t before = calls(false), devices = calls(true);
    BindingsTests_AudioConfigurationListener_Subscribe(true, nullptr);
    GetEngineCallbacks().audioConfigurationChanged.Invoke(false);
    GetEngineCallbacks().audioConfigurationChanged.Invoke(true);
    EXPECT_EQ(calls(false), before + 2);
    EXPECT_EQ(calls(true), devices + 1);
    BindingsTests_AudioConfigurationListener_Subscribe(false, nullptr);
    GetEngineCallbacks().audioConfigurationChanged.Invoke(true);
    EXPECT_EQ(calls(false), before + 2);
}
}  // namespace
