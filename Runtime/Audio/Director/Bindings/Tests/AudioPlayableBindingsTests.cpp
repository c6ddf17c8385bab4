// The managed audio playables as managed code uses them: creation over the internal calls, the values' type checks,
// the clip playable's seek and pause-delay check, the mixer's flag and the output's target.
#include "Runtime/Scripting/Tests/ScriptingTestRuntime.h"

#include "VelmoEngine.gen.h"

#include "Runtime/Animation/Director/DirectorManager.h"
#include "Runtime/Animation/Director/PlayableGraph.h"
#include "Runtime/Audio/Director/AudioClipPlayable.h"
#include "Runtime/Audio/Director/AudioMixerPlayable.h"
#include "Runtime/Audio/Director/AudioPlayableOutput.h"
#include "Runtime/Audio/Bindings/AudioModuleManagedClasses.h"
#include "Runtime/Audio/Director/Bindings/AudioPlayableBindings.h"
#include "Runtime/Foundation/Threads/Tests/LogCapture.h"
#include "Runtime/Scripting/ScriptingManagerCallbacks.h"
#include "Runtime/Bindings/Tests/ManagedCallTesting.h"
#include "Runtime/Scripting/ScriptingClassLookup.h"

#include <cstring>
#include <limits>
#include <string>

namespace
{
// The initializer runs while the program's static objects are set up, before the first test starts
// the scripting runtime, so the registrar is already in place by then. The result is kept because
// an assertion can only report it inside a test.
const bool kAudioPlayableBindingsInstalled = InstallAudioPlayableBindings();

using ManagedGraph = VelmoEngine_Playables_PlayableGraph;
using ManagedHandle = VelmoEngine_Playables_PlayableHandle;
using ClipPlayable = VelmoEngine_Audio_AudioClipPlayable;
using MixerPlayable = VelmoEngine_Audio_AudioMixerPlayable;
using OutputValue = VelmoEngine_Audio_AudioPlayableOutput;

// Copies the bytes instead of casting the pointer, which avoids reading an object through an
// unrelated type. Native must have the managed value's layout and be trivially copyable, and the
// managed side must hold at least sizeof(Native) bytes.
template<class Native>
Native FromManaged(const void* managed)
{
    Native native;
    std::memcpy(&native, managed, sizeof(native));
    return native;
}

// Gives each test a scripting runtime and one empty graph. The tests call the managed methods
// through their generated functions and then compare the result with the engine object behind the
// handle.
class AudioPlayableBindingsTest : public ScriptingRuntimeTest
{
protected:
    void SetUp() override
    {
        // A failed installation ends SetUp here, before the runtime is started without the calls.
        ASSERT_TRUE(kAudioPlayableBindingsInstalled);
        ScriptingRuntimeTest::SetUp();
        DirectorManager::Create();
        graph = DirectorManager::Instance()->CreateGraph();
    }
    void TearDown() override { DirectorManager::Destroy(); }
    ManagedGraph Graph() const
    {
        const PlayableGraphHandle handle = PlayableGraph::GetHandle(*graph);
        ManagedGraph value;
        // The byte copy is only right for equal sizes, so a difference stops the build. The order
        // of the fields is not covered by this check.
        static_assert(sizeof(value) == sizeof(handle));
        std::memcpy(&value, &handle, sizeof(value));
        return value;
    }
    // Returns null when the handle names another kind of playable. The handle is not validated, so
    // it must refer to a playable that still exists.
    template<class T>
    static T* Native(const ManagedHandle& handle)
    {
        return dynamic_cast<T*>(static_cast<Playable*>(FromManaged<PlayableHandle>(&handle).Target()));
    }

    PlayableGraph* graph = nullptr;
};

// The audio module's class table over the engine image: its playable classes and its configuration callback found,
// the same table answered again, and filled again (same entries) when the scripting manager sets up its classes.
// AudioClip's two PCM callbacks are found (clips made at run time call them); WebCamDevice is missing silently.
TEST_F(AudioPlayableBindingsTest, TheModuleClassTableNamesTheEngineImagesAudioClasses)
{
    // The capture starts before the first round of callbacks, so the count at the end covers the
    // messages of both rounds.
    LogCapture log;
    ScriptingStartupCallbacks().Invoke();
    const AudioModuleManagedClasses& table = GetAudioModuleManagedClasses();
    // Comparing addresses shows that the table is one object, so a reference taken once stays good
    // after the later refill too.
    EXPECT_EQ(&GetAudioModuleManagedClasses(), &table);
    ASSERT_NE(table.audioClipPlayable, nullptr);
    EXPECT_EQ(table.audioClipPlayable, FindClassInAssembly("VelmoEngine.dll", "VelmoEngine.Audio", "AudioClipPlayable"));
    EXPECT_EQ(table.audioMixerPlayable, FindClassInAssembly("VelmoEngine.dll", "VelmoEngine.Audio", "AudioMixerPlayable"));
    EXPECT_EQ(table.audioPlayableOutput, FindClassInAssembly("VelmoEngine.dll", "VelmoEngine.Audio", "AudioPlayableOutput"));
    // The lookup could give null on both sides of the comparisons above and they would still pass,
    // so the entries are also checked against null.
    EXPECT_NE(table.audioMixerPlayable, nullptr);
    EXPECT_NE(table.audioPlayableOutput, nullptr);
    EXPECT_TRUE(table.audioSettings_InvokeOnAudioConfigurationChanged.IsCallable());
    EXPECT_TRUE(table.audioClip_InvokePCMReaderCallback_Internal.IsCallable());
    EXPECT_TRUE(table.audioClip_InvokePCMSetPositionCallback_Internal.IsCallable());
    EXPECT_EQ(table.webCamDevice, nullptr);
    // The pointer is copied because table is a reference: after the second round, comparing the
    // entry with itself would prove nothing.
    const ScriptingClassPtr clipClass = table.audioClipPlayable;
    ScriptingStartupCallbacks().Invoke();
    EXPECT_EQ(&GetAudioModuleManagedClasses(), &table);
    EXPECT_EQ(table.audioClipPlayable, clipClass);
    int missing = 0;
    for (const CapturedLogEntry& entry : log.Take())
        if (entry.message.find("Unable to find method InvokePCM") != std::string::npos)
            ++missing;
    EXPECT_EQ(missing, 0);
}

TEST_F(AudioPlayableBindingsTest, AClipPlayableWithoutAClipIsMadeAndAnswersNoClip)
{
    ClipPlayable playable = VelmoEngine_Audio_AudioClipPlayable_Create(Graph(), nullptr, true, nullptr);
    AudioClipPlayable* native = Native<AudioClipPlayable>(playable.m_Handle);
    ASSERT_NE(native, nullptr);
    // The creation added exactly one playable to the graph, the one behind the returned handle.
    EXPECT_EQ(graph->GetPlayableCount(), 1);
    EXPECT_EQ(VelmoEngine_Audio_AudioClipPlayable_GetClip(&playable, nullptr), nullptr);
    EXPECT_TRUE(VelmoEngine_Audio_AudioClipPlayable_GetLooped(&playable, nullptr));
    EXPECT_FALSE(VelmoEngine_Audio_AudioClipPlayable_IsPlaying(&playable, nullptr));
    // Without a clip the duration stays the native creation's.
    EXPECT_EQ(native->GetDuration(), kDefaultPlayableDuration);
    // The flag was created as true, so reading false from the engine object shows that the managed
    // setter reached it.
    VelmoEngine_Audio_AudioClipPlayable_SetLooped(&playable, false, nullptr);
    EXPECT_FALSE(native->GetLooped());
    EXPECT_TRUE(VelmoEngine_Audio_AudioClipPlayable_INTERNAL_CALL_ValidateType(&playable.m_Handle, nullptr));
}

TEST_F(AudioPlayableBindingsTest, AValueOverAnotherKindOfPlayableIsRefused)
{
    ClipPlayable clip = VelmoEngine_Audio_AudioClipPlayable_Create(Graph(), nullptr, false, nullptr);
    MixerPlayable mixer = VelmoEngine_Audio_AudioMixerPlayable_Create(Graph(), 2, true, nullptr);
    // ValidateType answers false for a valid handle of the other kind. Raising is left to its
    // callers, as the constructor check below shows.
    EXPECT_FALSE(VelmoEngine_Audio_AudioClipPlayable_INTERNAL_CALL_ValidateType(&mixer.m_Handle, nullptr));
    EXPECT_FALSE(VelmoEngine_Audio_AudioMixerPlayable_INTERNAL_CALL_ValidateType(&clip.m_Handle, nullptr));
    MixerPlayable wrong{};
    EXPECT_EQ(Raised([&] { VelmoEngine_Audio_AudioMixerPlayable_ctor(&wrong, clip.m_Handle, nullptr); }),
              "InvalidCastException: Can't set handle: the playable is not an AudioMixerPlayable.");
    // An accessor of the other kind is refused too, never a cast of the engine object.
    EXPECT_EQ(Raised([&] { VelmoEngine_Audio_AudioClipPlayable_INTERNAL_CALL_GetLoopedInternal(&mixer.m_Handle, nullptr); }),
              "InvalidOperationException: The playable is not an AudioClipPlayable.");
    // A null handle is stored as it is.
    ManagedHandle null{};
    // The non-zero version marks this handle, so the last check can tell a stored copy from the
    // zeroed field that empty began with.
    null.m_Version = 10;
    ClipPlayable empty{};
    EXPECT_EQ(Raised([&] { VelmoEngine_Audio_AudioClipPlayable_ctor(&empty, null, nullptr); }), "");
    EXPECT_EQ(empty.m_Handle.m_Version, 10);
}

TEST_F(AudioPlayableBindingsTest, SeekSetsDelaysDurationTimeAndPlayState)
{
    ClipPlayable playable = VelmoEngine_Audio_AudioClipPlayable_Create(Graph(), nullptr, false, nullptr);
    AudioClipPlayable* native = Native<AudioClipPlayable>(playable.m_Handle);
    // Pausing first makes the later play state check meaningful: it is the seek that sets the
    // playable playing again.
    native->SetPlayState(kPlayStatePaused);
    // The arguments are time 2.0, start delay 0.5 and duration 3.0. The playable's duration
    // becomes 2.0 + 3.0 = 5.0, and the pause delay becomes 0.5 + 3.0 = 3.5, because it also has to
    // cover the wait before the sound starts.
    VelmoEngine_Audio_AudioClipPlayable_Seek_Duration(&playable, 2.0, 0.5, 3.0, nullptr);
    EXPECT_EQ(native->GetStartDelay(), 0.5);
    EXPECT_EQ(native->GetDuration(), 5.0);
    EXPECT_EQ(native->GetPauseDelay(), 3.5);
    EXPECT_EQ(native->GetTime(), 2.0);
    EXPECT_EQ(native->GetPlayState(), kPlayStatePlaying);
    // A seek without a duration removes the end: the duration becomes the largest double, and the
    // pause delay of 3.5 left by the first seek is cleared to 0.
    VelmoEngine_Audio_AudioClipPlayable_Seek_Delay(&playable, 2.0, 0.5, nullptr);
    EXPECT_EQ(native->GetDuration(), std::numeric_limits<double>::max());
    EXPECT_EQ(native->GetPauseDelay(), 0.0);
}

TEST_F(AudioPlayableBindingsTest, APauseDelayTooShortForAPlayingPlayableIsRefused)
{
    ClipPlayable playable = VelmoEngine_Audio_AudioClipPlayable_Create(Graph(), nullptr, false, nullptr);
    AudioClipPlayable* native = Native<AudioClipPlayable>(playable.m_Handle);
    const std::string raised = Raised([&] { VelmoEngine_Audio_AudioClipPlayable_SetPauseDelay(&playable, 0.01, nullptr); });
    // rfind with position 0 can only match at the beginning, so this compares the start of the
    // message and leaves its remaining wording free.
    EXPECT_EQ(raised.rfind("ArgumentException: A pause delay below 0.05 s", 0), 0u) << raised;
    // The refused value never reached the engine object, which still has its initial pause delay
    // of 0.
    EXPECT_EQ(native->GetPauseDelay(), 0.0);
    VelmoEngine_Audio_AudioClipPlayable_SetPauseDelay(&playable, 0.5, nullptr);
    EXPECT_EQ(native->GetPauseDelay(), 0.5);
    // The lower limit holds only while the playable is playing: paused, it accepts the same 0.01
    // that was refused above.
    native->SetPlayState(kPlayStatePaused);
    VelmoEngine_Audio_AudioClipPlayable_SetPauseDelay(&playable, 0.01, nullptr);
    EXPECT_EQ(native->GetPauseDelay(), 0.01);
    // The start delay of a clip that plays nothing is set without a word.
    VelmoEngine_Audio_AudioClipPlayable_SetStartDelay(&playable, 0.01, nullptr);
    EXPECT_EQ(VelmoEngine_Audio_AudioClipPlayable_GetStartDelay(&playable, nullptr), 0.01);
}

TEST_F(AudioPlayableBindingsTest, AMixerKeepsItsFlagAndRefusesANegativeInputCountBeforeMakingAnything)
{
    MixerPlayable mixer = VelmoEngine_Audio_AudioMixerPlayable_Create(Graph(), 3, true, nullptr);
    AudioMixerPlayable* native = Native<AudioMixerPlayable>(mixer.m_Handle);
    ASSERT_NE(native, nullptr);
    EXPECT_EQ(native->GetInputCount(), 3);
    EXPECT_TRUE(VelmoEngine_Audio_AudioMixerPlayable_GetAutoNormalizeVolumes(&mixer, nullptr));
    VelmoEngine_Audio_AudioMixerPlayable_SetAutoNormalizeVolumes(&mixer, false, nullptr);
    EXPECT_FALSE(native->GetAutoNormalize());
    EXPECT_EQ(Raised([&] { VelmoEngine_Audio_AudioMixerPlayable_Create(Graph(), -1, true, nullptr); }),
              "ArgumentException: Playable Input Count cannot be a negative number.");
    // The one playable is the mixer made at the start of the test; the refused creation added
    // none.
    EXPECT_EQ(graph->GetPlayableCount(), 1);
}

TEST_F(AudioPlayableBindingsTest, AnOutputIsMadeOnTheGraphAndItsValueChecksItsKind)
{
    OutputValue output = VelmoEngine_Audio_AudioPlayableOutput_Create(Graph(), nullptr, nullptr, nullptr);
    ASSERT_TRUE(VelmoEngine_Playables_PlayableOutputHandle_INTERNAL_CALL_IsValidInternal(&output.m_Handle, nullptr));
    EXPECT_EQ(VelmoEngine_Audio_AudioPlayableOutput_GetTarget(&output, nullptr), nullptr);
    // The target is read as the base output type, so the data type can be asked before anything
    // assumes an audio output.
    auto* native = static_cast<PlayableOutput*>(FromManaged<PlayableOutputHandle>(&output.m_Handle).Target());
    EXPECT_EQ(native->GetDataType(), kPlayableDataAudio);
    // The output was created with a null name, which the binding turns into an empty one, so its
    // hash is that of the empty name.
    EXPECT_EQ(native->GetNameHash(), OutputNameHash(""));
    auto* type = VelmoEngine_Playables_PlayableOutputHandle_INTERNAL_CALL_GetPlayableOutputTypeOf(&output.m_Handle, nullptr);
    // The call answers a reflection type object, so it is turned back into a class pointer before
    // it is compared with the looked-up class.
    EXPECT_EQ(ScriptingClassFromReflectionType(reinterpret_cast<ScriptingObjectPtr>(type)),
              FindClassInAssembly("VelmoEngine.dll", "VelmoEngine.Audio", "AudioPlayableOutput"));
    // A script output is no audio output.
    VelmoEngine_Playables_PlayableOutputHandle scriptOutput{};
    ManagedGraph value = Graph();
    ASSERT_TRUE(VelmoEngine_Playables_PlayableGraph_INTERNAL_CALL_CreateScriptOutputInternal(&value, nullptr, &scriptOutput, nullptr));
    OutputValue wrong{};
    EXPECT_EQ(Raised([&] { VelmoEngine_Audio_AudioPlayableOutput_ctor(&wrong, scriptOutput, nullptr); }),
              "InvalidCastException: Can't set handle: the output is not an AudioPlayableOutput.");
    // The internal call is made directly on the handle, without the managed constructor that would
    // have refused it. The binding therefore has to check the kind itself, and it raises a
    // different exception type.
    EXPECT_EQ(Raised([&] { VelmoEngine_Audio_AudioPlayableOutput_INTERNAL_CALL_InternalGetTarget(&scriptOutput, nullptr); }),
              "InvalidOperationException: The output is not an AudioPlayableOutput.");
    // The null output value carries the largest 32-bit signed integer as its version, unlike a
    // zero-initialized handle.
    OutputValue null = VelmoEngine_Audio_AudioPlayableOutput_get_Null(nullptr);
    EXPECT_EQ(null.m_Handle.m_Version, 2147483647);
}
}  // namespace
