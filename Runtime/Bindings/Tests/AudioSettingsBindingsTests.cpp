// AudioSettings.OnAudioConfigurationChanged: the engine's configuration-changed list reaches the managed handlers with
// the device flag, nothing is raised without one, and a handler removed is heard no more.
#include "Runtime/Scripting/Tests/ScriptingObjectModelTest.h"

#include "Runtime/Bindings/Tests/ManagedCallTesting.h"
#include "BindingsTests.gen.h"
#include "VelmoEngine.gen.h"

#include "Runtime/Audio/Bindings/AudioBindings.h"
#include "Runtime/Foundation/Utilities/EngineCallbacks.h"

namespace
{
// Runs during static initialisation, ahead of any SetUp, which then checks the result before
// starting the runtime.
const bool kAudioBindingsInstalled = InstallAudioBindings();

class AudioSettingsBindingsTest : public ScriptingObjectModelTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(kAudioBindingsInstalled);
        ScriptingObjectModelTest::SetUp();
        scripts = MakeManager();
    }
    void TearDown() override { DeleteObjectNow(scripts); }
    // With true it counts just the calls that carried the device flag, with false all calls.
    static int32_t Calls(bool deviceChanges = false) { return BindingsTests_AudioConfigurationListener_Calls(deviceChanges, nullptr); }
    MonoManager* scripts = nullptr;
};

TEST_F(AudioSettingsBindingsTest, HandlersHearEveryChangeWithTheDeviceFlagUntilRemoved)
{
    // No handler is subscribed yet, so this covers raising the event with nobody listening.
    EXPECT_EQ(Raised([] { GetEngineCallbacks().audioConfigurationChanged.Invoke(false); }), "");
    // The counts live on the managed side and are not reset here, so the checks below compare
    // against these starting values.
    const int32_t calls = Calls(), devices = Calls(true);
    BindingsTests_AudioConfigurationListener_Subscribe(true, nullptr);
    GetEngineCallbacks().audioConfigurationChanged.Invoke(false);
    GetEngineCallbacks().audioConfigurationChanged.Invoke(true);
    // One change without the flag and one with it: two more calls in total, one more with the
    // flag.
    EXPECT_EQ(Calls(), calls + 2);
    EXPECT_EQ(Calls(true), devices + 1);
    BindingsTests_AudioConfigurationListener_Subscribe(false, nullptr);
    GetEngineCallbacks().audioConfigurationChanged.Invoke(true);
    // Still two above the start, although a third change was raised after the handler was removed.
    EXPECT_EQ(Calls(), calls + 2);
}
}  // namespace
