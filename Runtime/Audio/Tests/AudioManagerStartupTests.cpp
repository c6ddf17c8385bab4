/*
 * Tests how the audio manager starts, fails, falls back and restarts, using faults planted in the
 * kit. A fault for new systems is static and is met by the system that the next Restart creates,
 * so it has to be set before that call and cleared afterwards. Other tests change a setting or
 * report a device change, let PostLoad or a frame step react, and compare the kit generation,
 * which changes with a reset. The configuration events are counted in static members, separately
 * for device changes and other resets.
 */
#include <cstring>
#include "Runtime/Audio/Tests/AudioTestSupport.h"
#include "Runtime/Foundation/Utilities/EngineCallbacks.h"

namespace
{
class AudioStartupTest : public AudioTest
{
protected:
    void TearDown() override
    {
        // Faults for new systems outlive the test that set them, so they are cleared before the
        // base tear-down and cannot hit a system made later.
        AudioKit::System::ClearFaultsForNewSystems();
        GetEngineCallbacks().audioConfigurationChanged.Unregister(&CountEvent);
        AudioTest::TearDown();
    }
    // A failed start leaves disableAudio set, so it is cleared before every new try.
    bool Restart()
    {
        m_Manager->Settings().disableAudio = false;
        return m_Manager->InitializeAudio(AudioKit::OutputType::kNoSound);
    }
    // The callback list takes a plain function pointer, so the handler and its counters are
    // static. The argument picks which of the two counters goes up.
    static void CountEvent(bool deviceWasChanged) { (deviceWasChanged ? s_DeviceEvents : s_Events) += 1; }
    void ListenForEvents()
    {
        // The counters are static and keep their values from one test to the next, so they start
        // from zero here.
        s_Events = s_DeviceEvents = 0;
        GetEngineCallbacks().audioConfigurationChanged.Register(&CountEvent);
    }
    static inline int s_Events = 0;
    static inline int s_DeviceEvents = 0;
};

// Each start-up step that fails logs its text followed by the kit's, shuts the kit down and disables audio.
TEST_F(AudioStartupTest, EachFailingStartupStepLogsItsTextAndDisablesAudio)
{
    struct Case
    {
        AudioKit::FaultPoint point;
        // How many times the fault strikes. Speaker mode and init need 2, because a single failure
        // there is answered by a second try, with stereo or with the null output, and the start
        // would succeed.
        int count;
        const char* message;
    };
    const Case cases[] = {
        {AudioKit::FaultPoint::kCreate, 1, "FMOD failed to initialize ... "},
        {AudioKit::FaultPoint::kSetOutput, 1, "FMOD failed to initialize ... "},
        {AudioKit::FaultPoint::kGetDriverCaps, 1, "FMOD failed to get driver capabilities ... "},
        {AudioKit::FaultPoint::kSetSpeakerMode, 2, "FMOD failed to set speaker mode ... "},
        {AudioKit::FaultPoint::kSetDSPBufferSize, 1, "FMOD failed to set DSP Buffer size ... "},
        {AudioKit::FaultPoint::kSetSoftwareFormat, 2, "FMOD failed to get driver capabilities ... "},
        {AudioKit::FaultPoint::kSetSoftwareChannels, 1, "FMOD failed to set software channel count ... "},
        {AudioKit::FaultPoint::kInit, 2, "FMOD failed to initialize ... "},
        {AudioKit::FaultPoint::kCreateChannelGroup, 1, "FMOD failed to setup channel groups ... "},
    };
    for (const Case& c : cases)
    {
        // A fault left over from the previous row would make the start fail at the wrong step.
        AudioKit::System::ClearFaultsForNewSystems();
        AudioKit::System::SetFaultForNewSystems(c.point, AudioKit::kErrInvalidParam, c.count);
        LogRecorder log;
        EXPECT_FALSE(Restart()) << c.message;
        EXPECT_EQ(log.Count(std::string(c.message) + AudioKit::ErrorString(AudioKit::kErrInvalidParam)), 1) << c.message;
        EXPECT_FALSE(m_Manager->IsAudioStarted());
        EXPECT_TRUE(m_Manager->Settings().disableAudio);
        // The manager must still answer these queries with no kit running: a clock of 0 and two
        // channels.
        EXPECT_EQ(m_Manager->GetDSPClock(), 0u);
        EXPECT_EQ(m_Manager->GetSpeakerChannelCount(), 2);
    }
    // The warnings and errors on the way: the speaker-mode fallback and the null output's second try.
    AudioKit::System::ClearFaultsForNewSystems();
    // Each of the two faults strikes once, so both second tries succeed. The start as a whole
    // returns true and leaves only the two messages.
    AudioKit::System::SetFaultForNewSystems(AudioKit::FaultPoint::kSetSpeakerMode, AudioKit::kErrInvalidParam, 1);
    AudioKit::System::SetFaultForNewSystems(AudioKit::FaultPoint::kInit, AudioKit::kErrOutputInit, 1);
    LogRecorder log;
    EXPECT_TRUE(Restart());
    EXPECT_EQ(log.Count("FMOD could not set speaker mode to the one specified in the project settings. Falling back to stereo."), 1);
    EXPECT_EQ(log.Count("FMOD failed to initialize the output device, attempting to initialize the null output."), 1);
}

TEST_F(AudioStartupTest, ADeviceListThatCannotBeReadStartsOnTheNoSoundOutput)
{
    AudioKit::System::SetFaultForNewSystems(AudioKit::FaultPoint::kGetNumDrivers, AudioKit::kErrInvalidParam, 1);
    LogRecorder log;
    ASSERT_TRUE(Restart());
    EXPECT_EQ(log.CountStartingWith("FMOD failed to get number of drivers ... "), 1);
    // The variable starts at a different output type, so a getOutput that writes nothing fails the
    // comparison.
    AudioKit::OutputType output = AudioKit::OutputType::kLoopback;
    m_Manager->GetKitSystem()->getOutput(&output);
    EXPECT_EQ(output, AudioKit::OutputType::kNoSound);
}

TEST_F(AudioStartupTest, TheKitGetsNoMoreSpeakersThanTheDriverHasWhileTheSettingIsKept)
{
    const struct
    {
        int requested, kit, channels;
    } cases[] = {{6, 2, 8}, {7, 7, 2}, {1, 1, 1}};
    // In the first row 6 is asked for and the kit gets 2, yet the active configuration keeps 6 and
    // the channel count of 8 follows the request, not the kit.
    for (const auto& c : cases)
    {
        m_Manager->Settings().defaultSpeakerMode = c.requested;
        ASSERT_TRUE(Restart());
        int mode = 0;
        m_Manager->GetKitSystem()->getSpeakerMode(&mode);
        EXPECT_EQ(mode, c.kit) << c.requested;
        EXPECT_EQ(m_Manager->GetActiveConfiguration().speakerMode, c.requested);
        EXPECT_EQ(m_Manager->GetSpeakerChannelCount(), c.channels);
        // Unchanged settings: no reset.
        const uint32_t generation = m_Manager->GetKitGeneration();
        // PostLoad compares the settings with the running configuration, which holds the mode
        // requested and not the reduced one. Comparing with the kit's mode would reset the kit on
        // every load in the first row.
        m_Manager->PostLoad(0);
        EXPECT_EQ(m_Manager->GetKitGeneration(), generation);
    }
}

TEST_F(AudioStartupTest, AChangedSettingResetsTheKitReloadsClipsAndRaisesTheEvent)
{
    std::vector<float> ones(4800, 1.0f);
    AudioClip* clip = NewClip(ones, 48000);
    ASSERT_TRUE(clip->EnsureSound());
    AudioSource* source = NewSource(clip);
    source->SetVolume(0.5f);
    ListenForEvents();
    const uint32_t generation = m_Manager->GetKitGeneration();
    // Changing the setting alone does nothing yet; the PostLoad below notices the difference and
    // resets the kit.
    m_Manager->Settings().realVoiceCount = 16;
    m_Manager->PostLoad(0);
    EXPECT_NE(m_Manager->GetKitGeneration(), generation);
    EXPECT_EQ(m_Manager->GetActiveConfiguration().realVoiceCount, 16);
    EXPECT_NE(clip->GetKitSound(), nullptr) << "the preloading clip loaded again";
    EXPECT_EQ(s_Events, 1);
    EXPECT_EQ(s_DeviceEvents, 0);
    source->Play(0.0);
    // The source was made before the reset and still plays with its volume: 0.5 * 0.7071 is about
    // 0.354.
    EXPECT_NEAR(Peak(Mix(256), 0), 0.5f * 0.70710678f, 1e-3f);
}

TEST_F(AudioStartupTest, ALostDeviceIsResetInTheFrameStepAndAFoundOneRaisesTheDeviceEvent)
{
    ListenForEvents();
    m_Manager->GetKitSystem()->NotifyDeviceListChanged();
    // The notification is served by the frame step inside Mix, so the event is counted only after
    // it.
    Mix(64);
    EXPECT_EQ(s_DeviceEvents, 1);
    EXPECT_EQ(s_Events, 0);

    const uint32_t generation = m_Manager->GetKitGeneration();
    // This fault is set on the running system and not for new ones, so the system created by the
    // reset starts without it.
    m_Manager->GetKitSystem()->setFault(AudioKit::FaultPoint::kSetDriver, AudioKit::kErrOutputInit, 1);
    m_Manager->GetKitSystem()->NotifyDeviceListChanged();
    LogRecorder log;
    Mix(64);
    EXPECT_EQ(log.Count(std::string("Default audio device was changed, but the audio system failed to initialize it (") +
                        AudioKit::ErrorString(AudioKit::kErrOutputInit) + "). Attempting to reset sound system."),
              1);
    EXPECT_NE(m_Manager->GetKitGeneration(), generation);
    // The failed switch raises the ordinary event through the reset. The device count stays at 1,
    // from the successful change before.
    EXPECT_EQ(s_Events, 1);
    EXPECT_EQ(s_DeviceEvents, 1);
}

// A handler that resets the kit is served at depth 0 and 1; the third nested event is refused with the error.
TEST_F(AudioStartupTest, TheThirdNestedConfigurationEventLogsTheRecursionError)
{
    // A lambda without captures is needed for the function pointer, so it reaches the manager and
    // the counter through statics. Both are assigned again below because a static's initializer
    // runs only once.
    static AudioManager* s_Manager = nullptr;
    static int s_Calls = 0;
    s_Manager = m_Manager;
    s_Calls = 0;
    void (*resetting)(bool) = [](bool) {
        ++s_Calls;
        s_Manager->ResetAudioSystem();
    };
    GetEngineCallbacks().audioConfigurationChanged.Register(resetting);
    LogRecorder log;
    // This reset raises the event and makes call 1, whose reset raises it again for call 2. The
    // reset in call 2 raises a third event, which is refused, so there are two calls and one
    // error.
    m_Manager->ResetAudioSystem();
    GetEngineCallbacks().audioConfigurationChanged.Unregister(resetting);
    EXPECT_EQ(s_Calls, 2);
    EXPECT_EQ(log.CountStartingWith("It appears that OnAudioConfigurationChanged is being called recursively"), 1);
    EXPECT_TRUE(m_Manager->IsAudioStarted());
}

TEST_F(AudioStartupTest, TheMasterUnitAdvancesTheClockRecord)
{
    Mix(4096);
    // This is a reference to the live record, so the check after the second Mix sees the flags as
    // updated by then.
    const AudioClockRecord& clock = GetAudioClockRecord();
    EXPECT_EQ(clock.dspTick, m_Manager->GetDSPClock());
    EXPECT_EQ(clock.sampleRate, 48000u);
    EXPECT_EQ(clock.bufferLength, 1024u);
    EXPECT_EQ(clock.flags & 1u, 1u);
    m_Manager->SetPausedByPlayer(true);
    Mix(1024);
    EXPECT_EQ(clock.flags & 2u, 2u);
}
}  // namespace

// The kit's blocks are the engine's under the label of their type.
TEST(AudioKitMemoryLabels, EachKitMemoryTypeHasItsLabel)
{
    // Types 1 and 2 share the stream label, while 4 and 8 have their own. 3 and 5 match none of
    // these and get the general label, as 0 does.
    const std::pair<uint32_t, MemoryLabel> cases[] = {{0, kMemFMOD},       {1, kMemFMODStream}, {2, kMemFMODStream}, {3, kMemFMOD},
                                                      {4, kMemFMODSample}, {5, kMemFMOD},       {8, kMemFMODExtraDSP}};
    for (const auto& [type, label] : cases)
        EXPECT_EQ(AudioKitMemoryLabel(type), label) << type;
}

namespace
{
// Start-up feeds the kit's reverb unit through the master's chain: below the master's first unit (the clock unit)
// rather than straight into the output.
TEST_F(AudioStartupTest, StartUpFeedsTheKitReverbThroughTheMastersChain)
{
    ASSERT_TRUE(Restart());
    AudioKit::ChannelGroup* master = nullptr;
    ASSERT_EQ(m_Manager->GetKitSystem()->getMasterChannelGroup(&master), AudioKit::kOk);
    AudioKit::DSP* head = nullptr;
    ASSERT_EQ(master->getDSPHead(&head), AudioKit::kOk);
    AudioKit::DSP* first = nullptr;
    AudioKit::DSP* target = nullptr;
    // The way down from the head follows input 0 twice: first to the master's first unit, then to
    // the unit below it, where the reverb is expected.
    ASSERT_EQ(head->getInput(0, &first, nullptr), AudioKit::kOk);
    ASSERT_EQ(first->getInput(0, &target, nullptr), AudioKit::kOk);
    // Looks only at the direct inputs of a unit, by name. An input that cannot be fetched or named
    // is passed over.
    auto feeds = [](AudioKit::DSP* dsp, const char* wanted) {
        int count = 0;
        dsp->getNumInputs(&count);
        for (int i = 0; i < count; ++i)
        {
            AudioKit::DSP* input = nullptr;
            char name[AudioKit::kDSPNameBytes] = {};
            if (dsp->getInput(i, &input, nullptr) == AudioKit::kOk && input->getName(name, sizeof(name)) == AudioKit::kOk && std::strcmp(name, wanted) == 0)
                return true;
        }
        return false;
    };
    EXPECT_TRUE(feeds(target, "SFX Reverb"));
    // Finding the reverb in the chain is not enough: a second connection straight to the output
    // would let it bypass the master's units.
    EXPECT_FALSE(feeds(m_Manager->GetKitSystem()->GraphOutputUnit(), "SFX Reverb"));
}
}  // namespace
