// The audio module through the interface object the engine sees (GetAudioInterface): its answers with a running
// kit, with a manager whose kit is down and with no manager at all; the pause clock; the player-loop slots.
#include "Runtime/Audio/Tests/AudioModuleTestSupport.h"

#include <string>
#include "Runtime/Audio/AudioModule.h"
#include "Runtime/BaseClasses/IAudio.h"
#include "Runtime/BaseClasses/ModuleInterfaces.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Foundation/Threads/Tests/LogCapture.h"

namespace
{
// Every query of the interface in the three states: a running kit (48 kHz, 1024-frame blocks, one driver), the kit
// shut down, and no audio manager in its slot.
TEST_F(AudioModuleTest, TheQueriesAnswerByTheStateOfTheKit)
{
    struct Answers
    {
        uint64_t clock;
        int32_t rate;
        int32_t buffer;
        int32_t devices;
        bool disabled;
        bool defaultDevice;
    };
    const struct
    {
        const char* state;
        Answers answers;
    } cases[] = {
        {"running", {2048, 48000, 1024, 1, false, true}},
        {"kit down", {0, 0, 0, 0, false, false}},
        {"no manager", {0, 0, 0, 0, true, false}},
    };
    Mix(2048);
    for (const auto& c : cases)
    {
        if (std::string(c.state) == "kit down")
            m_Manager->ShutdownAudio();
        if (std::string(c.state) == "no manager")
            SetGameManagerInSlot(kAudioManagerSlot, nullptr);
        IAudio& audio = Audio();
        EXPECT_EQ(audio.GetDSPClock(), c.answers.clock) << c.state;
        EXPECT_EQ(audio.GetOutputSampleRate(), c.answers.rate) << c.state;
        EXPECT_EQ(audio.GetDSPBufferSize(), c.answers.buffer) << c.state;
        EXPECT_EQ(audio.GetOutputDeviceCount(), c.answers.devices) << c.state;
        EXPECT_EQ(audio.IsAudioDisabled(), c.answers.disabled) << c.state;
        EXPECT_EQ(audio.SetOutputDevice(nullptr), c.answers.defaultDevice) << c.state;
        const AudioOutputDeviceId zero{{0, 0, 0, 0}};
        EXPECT_EQ(audio.SetOutputDevice(&zero), c.answers.defaultDevice) << c.state;
        // The kit has only the default device: any other identifier is found nowhere.
        const AudioOutputDeviceId other{{1, 2, 3, 4}};
        EXPECT_FALSE(audio.SetOutputDevice(&other)) << c.state;
        // Nothing happens with no kit (and nothing breaks).
        audio.FixedUpdate();
        audio.Update();
        audio.OnRenderedFrame();
        audio.OnSceneLoad();
        audio.VideoPlayersHookA();
        audio.VideoPlayersHookB();
    }
    SetGameManagerInSlot(kAudioManagerSlot, m_Manager);
}

TEST_F(AudioModuleTest, DisabledSettingsAndDeviceIdentifiers)
{
    IAudio& audio = Audio();
    m_Manager->Settings().disableAudio = true;
    EXPECT_TRUE(audio.IsAudioDisabled());
    m_Manager->Settings().disableAudio = false;

    const AudioOutputDeviceId stored{{7, 8, 9, 10}};
    audio.StoreDeviceId(&stored);
    EXPECT_EQ(m_Manager->GetStoredOutputDeviceId().words[2], 9u);
    // The stored identifier is not the chosen one.
    EXPECT_EQ(m_Manager->GetOutputDeviceId().words[2], 0u);
    audio.StoreDeviceId(nullptr);
    EXPECT_EQ(m_Manager->GetStoredOutputDeviceId().words[0], 0u);
    audio.StoreDeviceId(&stored);
    m_Manager->RestoreDefaults();
    EXPECT_EQ(m_Manager->GetStoredOutputDeviceId().words[3], 0u);
}

TEST_F(AudioModuleTest, UrlsOfKnownTypesButMpegAreSupported)
{
    const struct
    {
        const char* url;
        bool supported;
    } cases[] = {{"http://host/a.ogg", true},   {"B.WAV", true},        {"song.mp3", false}, {"song.mp2", false}, {"x.xm", true},
                 {"dir.ogg/file", false},       {"noextension", false}, {"", false},         {nullptr, false},    {"a.flac", false}};
    for (const auto& c : cases)
        EXPECT_EQ(Audio().IsUrlFormatSupported(c.url), c.supported) << (c.url != nullptr ? c.url : "null");
}

// A clip from a stream without its download: refused with its reason, nothing made.
TEST_F(AudioModuleTest, AClipFromAStreamWithoutItsDownloadIsRefused)
{
    LogCapture log;
    EXPECT_EQ(Audio().CreateClipFromStream(nullptr, "http://host/a.ogg", false, true, false), nullptr);
    const std::vector<CapturedLogEntry> entries = log.Take();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_NE(entries[0].message.find("http://host/a.ogg"), std::string::npos);
}

// The player's pause through the interface: silences (sources paused where they are, the master muted), counts the
// paused span off the pause-free clock, and a second call with the same flag changes nothing.
TEST_F(AudioModuleTest, ThePlayersPausePausesSourcesAndCountsThePausedSpan)
{
    AudioSource* source = NewSource(NewClip(SineFrames(440.0f, 48000, 1.0f, 0.5f), 48000));
    source->SetLoop(true);
    source->Play(0.0);
    Mix(1024);
    IAudio& audio = Audio();
    audio.SetPausedByPlayer(true);
    EXPECT_TRUE(m_Manager->IsPausedByPlayer());
    EXPECT_EQ(Peak(Mix(24000), 0), 0.0f);
    // Pausing again does not restart the span.
    audio.SetPausedByPlayer(true);
    Mix(24000);
    audio.SetPausedByPlayer(false);
    EXPECT_EQ(m_Manager->GetPausedDSPTicks(), 48000u);
    EXPECT_GT(Peak(Mix(1024), 0), 0.1f);

    // The listener's pause counts the same way; both together count once.
    audio.SetPausedByListener(true);
    audio.SetPausedByPlayer(true);
    Mix(12000);
    audio.SetPausedByListener(false);
    Mix(12000);
    EXPECT_EQ(Peak(Mix(1024), 0), 0.0f);
    audio.SetPausedByPlayer(false);
    EXPECT_EQ(m_Manager->GetPausedDSPTicks(), 48000u + 25024u);
    EXPECT_TRUE(source->IsPlaying());
}

// A pause that starts at tick 0 is counted too.
TEST_F(AudioModuleTest, APauseFromTheFirstTickCounts)
{
    Audio().SetPausedByPlayer(true);
    Mix(4800);
    Audio().SetPausedByPlayer(false);
    EXPECT_EQ(m_Manager->GetPausedDSPTicks(), 4800u);
}

// The module fills the three audio slots of the player loop and clears only its own.
TEST_F(AudioModuleTest, TheModuleOwnsTheAudioSlotsOfThePlayerLoop)
{
    PlayerLoopSlots& loop = GetPlayerLoopSlots();
    const int slots[] = {kSlotAudioFixedUpdate, kSlotAudioUpdate, kSlotAudioRenderUpdate};
    for (int slot : slots)
        EXPECT_NE(loop.slots[slot], nullptr) << slot;
    // The frame slot runs the manager's frame step (here: a source's end is collected).
    AudioSource* source = NewSource(NewClip(SineFrames(440.0f, 48000, 0.01f), 48000));
    source->Play(0.0);
    std::vector<float> out(2048 * 2);
    ASSERT_TRUE(m_Manager->RenderFrames(out.data(), 2048));
    loop.slots[kSlotAudioUpdate]();
    EXPECT_FALSE(source->IsPlaying());

    UninstallAudioModule();
    EXPECT_EQ(GetAudioInterface(), nullptr);
    for (int slot : slots)
        EXPECT_EQ(loop.slots[slot], nullptr) << slot;
    InstallAudioModule();
    EXPECT_NE(GetAudioInterface(), nullptr);
}
}  // namespace
