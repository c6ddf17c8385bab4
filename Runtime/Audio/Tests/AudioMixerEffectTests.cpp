/*
 * Tests mixer effects at three levels: the processing functions on small hand-made blocks, the
 * registry of plug-in libraries, and whole mixer run times. For the last, TwoGroupConstant and
 * AddPluginEffect describe a mixer, Build makes its run time and hangs it under the manager's
 * output, PlayOnes feeds a group, and samples of Mix show the gain. The registry is shared by all
 * tests, so a library is registered before the build that looks its effects up and unregistered at
 * the end. A run time must be destroyed before the next Build replaces the constant it reads.
 */
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>
#include "Runtime/Audio/AudioEffectPlugins.h"
#include "Runtime/Audio/Tests/AudioTestSupport.h"
#include "Runtime/Audio/mixer/AudioMixerEffects.h"
#include "Runtime/Audio/mixer/AudioMixerRuntime.h"

namespace
{
TEST(AudioMixerEffects, AFaderAtFullGainCopiesAndALaterTargetRampsFromTheOldGain)
{
    VUFaderData fader;
    fader.flags = VUFaderData::kApplyGain;
    fader.currentGain = 0.2f;
    // Just above 1 counts as full gain: the block is copied exactly, where multiplying would give
    // 0.50025 instead of 0.5.
    fader.targetGain = 1.0005f;
    std::vector<float> in(8, 0.5f), out(8, 0.0f);
    ProcessGroupFader(fader, in.data(), out.data(), 4, 2);
    EXPECT_EQ(out, in);
    EXPECT_EQ(fader.currentGain, 0.2f);
    // The copy left currentGain at 0.2, so the ramp starts there with a step of (0.6 - 0.2) / 4 =
    // 0.1 per frame.
    fader.targetGain = 0.6f;
    ProcessGroupFader(fader, in.data(), out.data(), 4, 2);
    // Frames at 0.2, 0.3, 0.4, 0.5, both channels alike; then the target is the gain.
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_NEAR(out[2 * i], 0.5f * (0.2f + 0.1f * static_cast<float>(i)), 1e-6f) << i;
        EXPECT_EQ(out[2 * i + 1], out[2 * i]);
    }
    EXPECT_EQ(fader.currentGain, 0.6f);
}

TEST(AudioMixerEffects, MetersLookAtEightChannelsAndTheOverallAtAll)
{
    VUFaderData fader;
    InitFaderState(fader, 48000.0f);
    fader.flags = VUFaderData::kChannelMetering | VUFaderData::kOverallMetering;
    // The countdown falls by the frames of each block: 100 - 64 = 36, then it stops at 0 instead
    // of going to -28. Negative values must not be reached by counting, as -1 marks a suspended
    // mixer.
    fader.countdown = 100;
    // Ten channels: only the tenth carries a signal.
    std::vector<float> block(10 * 64, 0.0f);
    for (int i = 0; i < 64; ++i)
        block[static_cast<size_t>(i) * 10 + 9] = 1.0f;
    std::vector<float> out(block.size());
    ProcessGroupFader(fader, block.data(), out.data(), 64, 10);
    // The signal sits at channel index 9, past the eight metered channels, so only the overall
    // level sees it.
    EXPECT_LT(fader.maxPeak, 1e-6f);
    EXPECT_LT(fader.maxRms, 1e-6f);
    EXPECT_GT(fader.overallLevel, 0.0f);
    EXPECT_EQ(fader.countdown, 36);
    ProcessGroupFader(fader, block.data(), out.data(), 64, 10);
    EXPECT_EQ(fader.countdown, 0);
    // Channel meters see what they are given.
    std::vector<float> stereo(2 * 64, 0.5f);
    // Input and output are the same buffer here, so the fader has to work in place.
    ProcessGroupFader(fader, stereo.data(), stereo.data(), 64, 2);
    EXPECT_NEAR(fader.maxPeak, 0.5f, 1e-6f);
    EXPECT_GT(fader.maxRms, 0.0f);
}

TEST(AudioMixerEffects, DuckingWithoutAttackTimeJumpsToTheLevel)
{
    DuckVolumeData duck;
    // Threshold -10 dB, ratio 2, attack 0, release 0.3 s, no make-up, knee 10 dB, side chain only.
    const float parameters[kDuckVolumeParameterCount] = {-10.0f, 2.0f, 0.0f, 0.3f, 0.0f, 10.0f, 1.0f};
    std::memcpy(duck.parameters, parameters, sizeof(parameters));
    // One frame of two channels: with no attack time, a single frame must bring the envelope to
    // the side chain's level.
    const float in[2] = {0.5f, 0.5f};
    const float loud[2] = {1.0f, 1.0f};
    float out[2] = {};
    ProcessDuckVolume(duck, in, loud, out, 1, 2, 48000.0f);
    EXPECT_NEAR(duck.envelope, 1.0f, 1e-5f);
    // Level 10 (10 dB over): inside the knee's end, the reduction is (10 - 0) x (1/2 - 1) / 2... below 1.
    EXPECT_LT(out[1], 0.5f);
    EXPECT_GT(out[1], 0.0f);
    // A silent side chain with a quiet input: only the make-up gain (1).
    DuckVolumeData quiet;
    std::memcpy(quiet.parameters, parameters, sizeof(parameters));
    const float none[2] = {0.0f, 0.0f};
    const float soft[2] = {0.01f, 0.01f};
    // A fresh state is used because the first one's envelope is still at 1 and would fall only
    // over its release time.
    ProcessDuckVolume(quiet, soft, none, out, 1, 2, 48000.0f);
    EXPECT_NEAR(out[0], 0.01f, 1e-7f);
}

TEST(AudioMixerEffects, ReceiveAddsTheSideChainAndSendRampsIntoIt)
{
    std::vector<float> buffer(4, 0.0f);
    SendRecord send;
    send.buffer = buffer.data();
    send.level = 1.0f;
    const float in[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float out[4] = {};
    // The level ramps from 0 to 1 over the four samples, so the buffer gets 0, 0.25, 0.5, 0.75
    // while the input passes to the output unchanged.
    ProcessSend(send, in, out, 4);
    EXPECT_EQ(out[3], 1.0f);
    EXPECT_EQ(buffer[0], 0.0f);
    EXPECT_EQ(buffer[2], 0.5f);
    // The ramp's end is kept, so the next block starts from the level this one reached.
    EXPECT_EQ(send.rampLevel, 1.0f);
    float received[4] = {};
    ProcessReceive(in, buffer.data(), received, 4);
    EXPECT_EQ(received[2], 1.5f);
}

EffectPluginDefinition Definition(const char* name, EffectPluginProcessCallback process = nullptr)
{
    EffectPluginDefinition definition{};
    // Copies at most the size of the field. A shorter name is ended by the zeroed rest, but one
    // that fills the field has no terminator, so readers must limit the length themselves.
    std::memcpy(definition.name, name, std::min(std::strlen(name), sizeof(definition.name)));
    definition.process = process;
    return definition;
}

int HalfProcess(EffectPluginState*, float* in, float* out, uint32_t length, int inChannels, int)
{
    // Samples are interleaved, so the count is frames times channels.
    for (size_t i = 0; i < static_cast<size_t>(length) * static_cast<size_t>(inChannels); ++i)
        out[i] = in[i] * 0.5f;
    return 0;
}

int RefuseCreate(EffectPluginState*)
{
    // Any result but 0 refuses the unit: the mixer then runs without it and logs one message.
    return 1;
}

// Static because the registry is handed pointers to these arrays, which must stay valid while the
// libraries are registered.
EffectPluginDefinition s_First[2];
EffectPluginDefinition s_Second[2];
const EffectPluginDefinition* FirstLibrary(size_t* count)
{
    *count = 2;
    return s_First;
}
const EffectPluginDefinition* SecondLibrary(size_t* count)
{
    *count = 2;
    return s_Second;
}

TEST(AudioEffectPlugins, DuplicateNamesAcrossLibrariesGiveOneEntry)
{
    // The long names differ only after their 32 bytes.
    s_First[0] = Definition("Echo");
    s_First[1] = Definition("An effect whose name fills 32 bytes and goes on A");
    s_Second[0] = Definition("Echo", &HalfProcess);
    s_Second[1] = Definition("An effect whose name fills 32 bytes and goes on B");
    RegisterEffectPluginLibrary(&FirstLibrary);
    RegisterEffectPluginLibrary(&SecondLibrary);
    size_t count = 0;
    EXPECT_NE(GetEffectPlugins(&count), nullptr);
    // Four definitions give two entries, as both names of the second library repeat those of the
    // first.
    EXPECT_EQ(count, 2u);
    // Asking again must not add the libraries a second time.
    GetEffectPlugins(&count);
    EXPECT_EQ(count, 2u);
    const EffectPluginRef* echo = FindEffectPluginByName("Echo");
    ASSERT_NE(echo, nullptr);
    EXPECT_EQ(echo->Definition()->process, nullptr);  // the first library's
    // The second library's entries were only hidden by the first's, so the count stays 2 when the
    // first goes.
    UnregisterEffectPluginLibrary(&FirstLibrary);
    GetEffectPlugins(&count);
    EXPECT_EQ(count, 2u);
    UnregisterEffectPluginLibrary(&SecondLibrary);
    EXPECT_EQ(GetEffectPlugins(&count), nullptr);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(FindEffectPluginByName("Echo"), nullptr);
}

// Master (0) and one child (1); value 0 and 1 the volumes, 2 and 3 the pitches, 4 a plug-in's wet level.
MixerConstantSource TwoGroupConstant()
{
    MixerConstantSource constant;
    for (uint32_t g = 0; g < 2; ++g)
    {
        MixerGroupConstant group;
        // -1 marks the root; the child names group 0 as its parent.
        group.parentConstantIndex = g == 0 ? -1 : 0;
        group.volumeIndex = g;
        group.pitchIndex = 2 + g;
        constant.groups.push_back(group);
        constant.groupGUIDs.push_back(MixerGUID{{g + 1, 0, 0, 0}});
    }
    for (const char* name : {"Master", "Child"})
    {
        // Names lie one after another in a single buffer, each ended by a zero, and are found by
        // their position, so their order must match the groups'.
        for (const char* c = name; *c != '\0'; ++c)
            constant.groupNameBuffer.push_back(*c);
        constant.groupNameBuffer.push_back('\0');
    }
    MixerSnapshotSource snapshot;
    snapshot.nameHash = MixerNameHash("Start");
    // In index order: two volumes of 0 dB, two pitches of 1 and a wet level of 0 dB. Every index
    // used by a group or effect must be below this count of five.
    for (float value : {0.0f, 0.0f, 1.0f, 1.0f, 0.0f})
        snapshot.values.push_back(value);
    constant.snapshots.push_back(snapshot);
    constant.snapshotGUIDs.push_back(MixerGUID{{9, 0, 0, 0}});
    return constant;
}

void AddPluginEffect(MixerConstantSource& constant, const char* name)
{
    MixerEffectSource effect;
    // Types from 1000 up pick a plug-in by its place in the name buffer, 1000 being the first
    // name. A second call on the same constant would therefore point at the first name again, and
    // repeat the GUID too.
    effect.type = 1000;
    effect.groupConstantIndex = 1;
    effect.wetMixLevelIndex = 4;
    constant.effects.push_back(effect);
    constant.effectGUIDs.push_back(MixerGUID{{50, 0, 0, 0}});
    for (const char* c = name; *c != '\0'; ++c)
        constant.pluginEffectNameBuffer.push_back(*c);
    constant.pluginEffectNameBuffer.push_back('\0');
}

class MixerUnitTest : public AudioTest
{
protected:
    // The run time reads its constant while it lives: the record is kept until the next build.
    AudioMixerMemory* Build(const MixerConstantSource& constant, bool suspend)
    {
        // This frees the block of the previous build, so its run time has to be gone by now.
        m_Constant = std::make_unique<MixerConstantBlock>(constant);
        AudioMixerMemory* memory = CreateMixerRuntime(**m_Constant, m_Manager->GetKitSystem(), 0, suspend);
        // A null result is passed on for the caller to assert on. Attaching is what lets the
        // manager's mix hear the groups.
        if (memory != nullptr)
            AttachMixerToOutput(*memory, m_Manager->GetChannelGroupFXUseVolume());
        return memory;
    }
    AudioKit::Channel* PlayOnes(AudioKit::ChannelGroup* group, uint32_t frames)
    {
        // The sound is not looped, so the channel ends by itself after the given frames.
        std::vector<float> ones(frames, 1.0f);
        AudioKit::Sound* sound = nullptr;
        EXPECT_EQ(m_Manager->GetKitSystem()->createSoundFromFrames(ones.data(), frames, 1, 48000, AudioKit::kModeLoopOff, &sound), AudioKit::kOk);
        AudioKit::Channel* channel = nullptr;
        EXPECT_EQ(m_Manager->GetKitSystem()->playSound(sound, group, false, &channel), AudioKit::kOk);
        return channel;
    }
    std::unique_ptr<MixerConstantBlock> m_Constant;
};

const EffectPluginDefinition* HalfLibrary(size_t* count)
{
    // Static since the caller keeps the returned pointer; each call fills in the same values.
    static EffectPluginDefinition definitions[3];
    definitions[0] = Definition("Half", &HalfProcess);
    definitions[1] = Definition("Passing");
    // It has a working process, so an unchanged signal can only come from the refused create.
    definitions[2] = Definition("Refusing", &HalfProcess);
    definitions[2].create = &RefuseCreate;
    *count = 3;
    return definitions;
}

TEST_F(MixerUnitTest, PlugInEffectsProcessTheirGroupAndMissingProcessPassesThrough)
{
    RegisterEffectPluginLibrary(&HalfLibrary);
    struct Case
    {
        const char* name;
        float gain;
        bool unit;
    };
    // A unit without a process passes its input on, while a refused or unknown plug-in leaves no
    // unit and one message; the signal is heard at full gain in all three cases.
    for (const Case& c : {Case{"Half", 0.5f, true}, Case{"Passing", 1.0f, true}, Case{"Refusing", 1.0f, false}, Case{"Missing", 1.0f, false}})
    {
        MixerConstantSource constant = TwoGroupConstant();
        AddPluginEffect(constant, c.name);
        // Made before the build, because that is when a failing plug-in is logged.
        LogRecorder log;
        AudioMixerMemory* memory = Build(constant, false);
        ASSERT_NE(memory, nullptr);
        EXPECT_EQ(memory->effectUnits[0] != nullptr, c.unit) << c.name;
        EXPECT_EQ(log.CountStartingWith("Audio effect "), c.unit ? 0 : 1) << c.name;
        AudioKit::Channel* channel = PlayOnes(memory->groupChannelGroups[1], 4096);
        // Sample 100 is the left side of frame 50. A centred 1.0 gives 0.7071 there, and "Half"
        // makes it 0.3536.
        EXPECT_NEAR(Mix(1024)[100], 0.70710677f * c.gain, 1e-6f) << c.name;
        channel->stop();
        DestroyMixerRuntime(memory, m_Manager->GetKitSystem());
    }
    UnregisterEffectPluginLibrary(&HalfLibrary);
}

TEST_F(MixerUnitTest, AWetLevelAtSilenceBypassesAPlugIn)
{
    RegisterEffectPluginLibrary(&HalfLibrary);
    MixerConstantSource constant = TwoGroupConstant();
    AddPluginEffect(constant, "Half");
    // -80 dB counts as silence and becomes a gain of exactly 0. The unit is still created but
    // bypassed, so the dry signal comes through whole, neither halved nor muted.
    constant.snapshots[0].values[4] = -80.0f;
    AudioMixerMemory* memory = Build(constant, false);
    ASSERT_NE(memory, nullptr);
    bool bypass = false;
    memory->effectUnits[0]->getBypass(&bypass);
    EXPECT_TRUE(bypass);
    EXPECT_EQ(memory->effectLevels[0], 0.0f);
    PlayOnes(memory->groupChannelGroups[1], 4096);
    EXPECT_NEAR(Mix(1024)[100], 0.70710677f, 1e-6f);
    DestroyMixerRuntime(memory, m_Manager->GetKitSystem());
    UnregisterEffectPluginLibrary(&HalfLibrary);
}

// Suspension shows in the active flag of the DSP at the head of the master group, so this tells
// whether the mixer is awake.
bool HeadActive(AudioMixerMemory& memory)
{
    AudioKit::DSP* head = nullptr;
    memory.groupChannelGroups[0]->getDSPHead(&head);
    bool active = false;
    head->getActive(&active);
    return active;
}

// Quiet and idle, the mixer suspends; a channel playing into it wakes it, and after it ends a second of frames must
// pass before quiet suspends it again.
TEST_F(MixerUnitTest, SuspendsWhenQuietAndWakesWhenSomethingPlays)
{
    const float threshold = 1e-8f;  // -80 dB as a mean square
    AudioMixerMemory* memory = Build(TwoGroupConstant(), true);
    ASSERT_NE(memory, nullptr);
    // A time step of 0 moves no transition; the call only lets the mixer judge whether to suspend.
    UpdateMixerRuntime(*memory, 0.0f, threshold);
    EXPECT_FALSE(HeadActive(*memory));
    EXPECT_EQ(memory->groupFaderStates[0].countdown, -1);
    // Half a second of sound, played into the child: activity below the master has to wake it too.
    AudioKit::Channel* channel = PlayOnes(memory->groupChannelGroups[1], 24000);
    UpdateMixerRuntime(*memory, 0.0f, threshold);
    EXPECT_TRUE(HeadActive(*memory));
    // Woken from suspension the countdown stays -1; the next update that finds it playing starts the second.
    EXPECT_EQ(memory->groupFaderStates[0].countdown, -1);
    UpdateMixerRuntime(*memory, 0.0f, threshold);
    EXPECT_EQ(memory->groupFaderStates[0].countdown, 48000);
    EXPECT_GT(Mix(1024)[100], 0.7f);
    // Counts the block mixed just above. The limit of 48000 frames ends the loop even if the
    // channel never stops, and the assertion after it then fails.
    uint32_t mixed = 1024;
    bool playing = true;
    while (playing && mixed < 48000)
    {
        Mix(1024);
        mixed += 1024;
        channel->isPlaying(&playing);
        UpdateMixerRuntime(*memory, 0.0f, threshold);
    }
    ASSERT_FALSE(playing);
    uint32_t quiet = 0;
    // Four seconds bound the wait, so a mixer that never suspends fails the test instead of
    // hanging it.
    while (HeadActive(*memory) && quiet < 48000 * 4)
    {
        Mix(1024);
        quiet += 1024;
        UpdateMixerRuntime(*memory, 0.0f, threshold);
    }
    EXPECT_FALSE(HeadActive(*memory));
    // In blocks of 1024 this means at least 47 blocks, or 48128 frames.
    EXPECT_GE(quiet, 48000u);
    // Without suspension on, the meter never suspends anything.
    DestroyMixerRuntime(memory, m_Manager->GetKitSystem());
    memory = Build(TwoGroupConstant(), false);
    // A threshold of 1 is the mean square of a full-scale signal, so silence is far below it and
    // only the suspend setting keeps the head active.
    UpdateMixerRuntime(*memory, 0.0f, 1.0f);
    EXPECT_TRUE(HeadActive(*memory));
    DestroyMixerRuntime(memory, m_Manager->GetKitSystem());
}
}  // namespace
