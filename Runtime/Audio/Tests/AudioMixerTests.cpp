#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include "Runtime/Audio/AudioMixer.h"
#include "Runtime/Audio/Tests/AudioTestSupport.h"
#include "Runtime/Audio/mixer/AudioMixerMath.h"
#include "Runtime/Foundation/Utilities/CRC32Table.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/TransferFlags.h"
#include "Runtime/Serialize/TypeTree.h"

namespace
{
using namespace AudioMixerMath;

void AppendName(dynamic_array<char>& buffer, const char* name)
{
    for (const char* c = name; *c != '\0'; ++c)
        buffer.push_back(*c);
    buffer.push_back('\0');
}

// A mixer constant: group 0 "Master" with children "Music" and "Effects"; value i is the volume (dB) of group i
// and value 3 + i its pitch; one snapshot per entry of `volumes`, named by `names`.
MixerConstantSource ThreeGroupConstant(const std::vector<std::string>& names, const std::vector<std::array<float, 3>>& volumes)
{
    MixerConstantSource constant;
    const char* const groupNames[3] = {"Master", "Music", "Effects"};
    for (uint32_t g = 0; g < 3; ++g)
    {
        MixerGroupConstant group;
        group.parentConstantIndex = g == 0 ? -1 : 0;
        group.volumeIndex = g;
        group.pitchIndex = 3 + g;
        constant.groups.push_back(group);
        constant.groupGUIDs.push_back(MixerGUID{{g + 1, 0x10, 0x20, 0x30}});
        AppendName(constant.groupNameBuffer, groupNames[g]);
    }
    for (size_t s = 0; s < names.size(); ++s)
    {
        MixerSnapshotSource snapshot;
        snapshot.nameHash = MixerNameHash(names[s].c_str());
        for (float volume : volumes[s])
            snapshot.values.push_back(volume);
        for (int i = 0; i < 3; ++i)
            snapshot.values.push_back(1.0f);
        constant.snapshots.push_back(snapshot);
        constant.snapshotGUIDs.push_back(MixerGUID{{static_cast<uint32_t>(s) + 100, 0, 0, 0}});
        AppendName(constant.snapshotNameBuffer, names[s].c_str());
    }
    return constant;
}

MixerConstantSource GameLikeConstant()
{
    return ThreeGroupConstant({"Both", "Silent", "OnlyMusic", "OnlyEffects"},
                              {{0.0f, -6.0f, 0.0f}, {-80.0f, -80.0f, -80.0f}, {0.0f, -6.0f, -80.0f}, {0.0f, -80.0f, 0.0f}});
}

class AudioMixerTest : public AudioTest
{
protected:
    template<class T>
    T* Make(const char* name)
    {
        T* object = static_cast<T*>(Object::Produce(T::GetTypeRecordStatic(), 0, kMemBaseObject, ObjectCreationMode::Register));
        object->SetObjectName(name);
        m_Objects.push_back(object);
        return object;
    }
    // The mixer asset over the constant, with a group object per group and a snapshot object per snapshot name.
    AudioMixer* NewMixer(const MixerConstantSource& source, const std::vector<std::string>& snapshotNames, size_t startSnapshot = 0)
    {
        AudioMixer* mixer = Make<AudioMixer>("Mixer");
        mixer->SetConstant(source);
        const AudioMixerConstant& constant = *mixer->GetConstant();
        m_Groups.clear();
        for (size_t g = 0; g < constant.groups.size(); ++g)
        {
            AudioMixerGroup* group = Make<AudioMixerGroup>(constant.GroupName(g));
            group->Set(mixer, g < constant.groupGUIDs.size() ? constant.groupGUIDs[g] : MixerGUID());
            m_Groups.push_back(group);
        }
        mixer->SetMasterGroup(m_Groups[0]);
        m_Snapshots.clear();
        for (size_t s = 0; s < snapshotNames.size(); ++s)
        {
            AudioMixerSnapshot* snapshot = Make<AudioMixerSnapshot>(snapshotNames[s].c_str());
            snapshot->Set(mixer, s < constant.snapshotGUIDs.size() ? constant.snapshotGUIDs[s] : MixerGUID());
            mixer->AddSnapshot(snapshot);
            m_Snapshots.push_back(snapshot);
        }
        if (startSnapshot < m_Snapshots.size())
            mixer->SetStartSnapshot(m_Snapshots[startSnapshot]);
        mixer->PostLoad(0);
        return mixer;
    }
    // A source playing a constant 0.5 (mono, centred: 0.5 x cos(pi / 4) per side at unit gain) into a group.
    AudioSource* PlayInto(AudioMixerGroup* group)
    {
        AudioSource* source = NewSource(NewClip(std::vector<float>(48000, 0.5f), 48000));
        source->SetOutputMixerGroup(group);
        source->SetLoop(true);
        source->Play(0.0);
        return source;
    }
    static float Centred(float gain) { return 0.5f * 0.70710678f * gain; }

    std::vector<AudioMixerGroup*> m_Groups;
    std::vector<AudioMixerSnapshot*> m_Snapshots;
};

TEST(AudioMixerMath, FastPowerLogarithmAndGain)
{
    EXPECT_EQ(FastPow2(0.0f), 1.0f);
    EXPECT_EQ(FastPow2(3.0f), 8.0f);
    EXPECT_NEAR(FastPow2(0.5f), 1.41421f, 1e-2f);
    EXPECT_EQ(FastPow2(-500.0f), FastPow2(-127.0f));
    EXPECT_NEAR(FastLog2(8.0f), 3.0f, 1e-6f);
    EXPECT_NEAR(FastLog2(0.3f), std::log2(0.3f), 5e-3f);
    EXPECT_EQ(Decay(0.5f, 0.0f), 1.0f);
    // n samples of the coefficient leave 1 - a of the step.
    EXPECT_NEAR(std::pow(1.0f - Decay(0.99f, 100.0f), 100.0f), 0.01f, 3e-3f);
    EXPECT_EQ(DbToGain(-80.0f), 0.0f);
    EXPECT_EQ(DbToGain(-120.0f), 0.0f);
    EXPECT_EQ(DbToGain(0.0f), 1.0f);
    EXPECT_NEAR(DbToGain(-6.0f), 0.5012f, 5e-3f);
    EXPECT_NEAR(DbToGain(20.0f), 10.0f, 0.05f);
}

// Duration 2 s in updates of 0.25 s: after four (p = 0.5) kind 0 and 1 are half way, 2 a quarter, 3 about 71 %;
// kind 4 is at the target from the first update, kind 5 only from the eighth; other kinds give 0.
TEST_F(AudioMixerTest, TransitionKindsMoveByTheirCurves)
{
    MixerConstantSource constant = ThreeGroupConstant({"A", "B"}, {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}});
    // Values 6..12 are parameters no group uses, one per kind 0..6, moving from 0 to 100.
    for (MixerSnapshotSource& snapshot : constant.snapshots)
        for (int kind = 0; kind <= 6; ++kind)
            snapshot.values.push_back(&snapshot == &constant.snapshots[0] ? 0.0f : 100.0f);
    for (uint32_t kind = 0; kind <= 6; ++kind)
    {
        constant.snapshots[1].transitionTypes.push_back(kind);
        constant.snapshots[1].transitionIndices.push_back(6 + kind);
    }
    AudioMixer* mixer = NewMixer(constant, {"A", "B"});
    ASSERT_TRUE(mixer->EnsureRuntime());
    mixer->StartSnapshotTransition(m_Snapshots[1], 2.0f);
    const AudioMixerMemory& memory = *mixer->GetRuntime();
    const auto value = [&](int kind) { return memory.currentValues[static_cast<size_t>(6 + kind)]; };
    mixer->UpdateMixer(0.25f);
    EXPECT_EQ(value(4), 100.0f);
    EXPECT_EQ(value(5), 0.0f);
    for (int i = 0; i < 3; ++i)
        mixer->UpdateMixer(0.25f);
    EXPECT_NEAR(value(0), 50.0f, 1e-3f);
    EXPECT_NEAR(value(1), 50.0f, 1e-3f);
    EXPECT_NEAR(value(2), 25.0f, 1e-3f);
    EXPECT_NEAR(value(3), 70.7107f, 1e-3f);
    EXPECT_EQ(value(6), 0.0f);
    // Asked again for the same target half way, the transition keeps its progress and only takes the new speed.
    mixer->StartSnapshotTransition(m_Snapshots[1], 4.0f);
    mixer->UpdateMixer(1.0f);
    EXPECT_NEAR(value(0), 75.0f, 1e-3f);
    for (int i = 0; i < 3; ++i)
        mixer->UpdateMixer(0.25f);
    EXPECT_EQ(value(5), 0.0f);
    mixer->UpdateMixer(0.25f);
    EXPECT_EQ(value(5), 100.0f);
    EXPECT_EQ(value(0), 100.0f);
}

// Sources routed to the mixer's groups play at the snapshot's gains: at once for the start snapshot, and over a
// one-second transition that falls linearly in dB, update by update.
TEST_F(AudioMixerTest, SourcesPlayAtTheSnapshotsGainsAndTransitionsFallLinearlyInDb)
{
    AudioMixer* mixer = NewMixer(GameLikeConstant(), {"Both", "Silent", "OnlyMusic", "OnlyEffects"});
    PlayInto(m_Groups[1]);
    std::vector<float> mix = Mix(1024);
    EXPECT_NEAR(mix[2000], Centred(DbToGain(-6.0f)), 1e-5f);
    mixer->UpdateMixer(0.0f);
    // OnlyEffects takes Music from -6 dB to -80 dB: 60 updates of 1/60 s.
    mixer->StartSnapshotTransition(m_Snapshots[3], 1.0f);
    float progress = 0.0f;
    for (int update = 1; update <= 60; ++update)
    {
        mixer->UpdateMixer(1.0f / 60.0f);
        mix = Mix(64);
        // The progress adds up in floats as the mixer's does (it ends a hair short of 1 at the 60th update).
        progress = std::min(progress + 1.0f / 60.0f, 1.0f);
        const float db = -6.0f + (-80.0f + 6.0f) * progress;
        ASSERT_NEAR(mix[100], Centred(DbToGain(db)), 2e-5f) << update;
    }
    // One more update reaches the end: -80 dB is silence.
    mixer->UpdateMixer(1.0f / 60.0f);
    EXPECT_EQ(Peak(Mix(256), 0), 0.0f);
    // Back to both: a transition of 0 s reaches the target in the same update.
    mixer->StartSnapshotTransition(m_Snapshots[0], 0.0f);
    mixer->UpdateMixer(0.0f);
    EXPECT_NEAR(Mix(64)[10], Centred(DbToGain(-6.0f)), 1e-5f);
}

// The scripts' call: a snapshot glides its own mixer; one that belongs to no mixer is logged and moves nothing; with
// audio disabled nothing moves and nothing is logged.
TEST_F(AudioMixerTest, ASnapshotsTransitionMovesItsOwnMixer)
{
    AudioMixer* mixer = NewMixer(GameLikeConstant(), {"Both", "Silent", "OnlyMusic", "OnlyEffects"});
    ASSERT_TRUE(mixer->EnsureRuntime());
    const AudioMixerMemory& memory = *mixer->GetRuntime();
    EXPECT_TRUE(m_Snapshots[3]->TransitionTo(0.1f));
    mixer->UpdateMixer(0.05f);
    EXPECT_NEAR(memory.currentValues[1], -6.0f + (-80.0f + 6.0f) * 0.5f, 1e-3f) << "half way after half the time";
    mixer->UpdateMixer(0.06f);
    EXPECT_EQ(memory.currentValues[1], -80.0f);
    EXPECT_EQ(memory.currentValues[2], 0.0f);

    LogRecorder log;
    AudioMixerSnapshot* stray = Make<AudioMixerSnapshot>("Stray");
    EXPECT_FALSE(stray->TransitionTo(0.1f));
    EXPECT_EQ(log.Count("The audio mixer snapshot Stray belongs to no mixer."), 1);

    m_Manager->Settings().disableAudio = true;
    EXPECT_TRUE(m_Snapshots[0]->TransitionTo(0.0f));
    mixer->UpdateMixer(0.1f);
    EXPECT_EQ(log.Count("Mixer is not initialized"), 0);
    m_Manager->Settings().disableAudio = false;
    mixer->UpdateMixer(0.1f);
    EXPECT_EQ(memory.currentValues[1], -80.0f) << "the disabled call moved nothing";
}

TEST_F(AudioMixerTest, ExposedOverrideHoldsUntilCleared)
{
    MixerConstantSource constant = GameLikeConstant();
    constant.exposedParameterNames.push_back(MixerNameHash("MusicVolume"));
    constant.exposedParameterIndices.push_back(1);
    AudioMixer* mixer = NewMixer(constant, {"Both", "Silent", "OnlyMusic", "OnlyEffects"});
    ASSERT_TRUE(mixer->SetExposedParameter("MusicVolume", -20.0f));
    const AudioMixerMemory& memory = *mixer->GetRuntime();
    const float effectsVolume[4] = {0.0f, -80.0f, -80.0f, 0.0f};
    for (size_t s = 0; s < m_Snapshots.size(); ++s)
    {
        mixer->StartSnapshotTransition(m_Snapshots[s], 0.0f);
        mixer->UpdateMixer(0.1f);
        EXPECT_EQ(memory.currentValues[1], -20.0f) << s;
        EXPECT_EQ(memory.currentValues[2], effectsVolume[s]) << s;
    }
    EXPECT_TRUE(mixer->ClearExposedParameter("MusicVolume"));
    mixer->UpdateMixer(0.1f);
    EXPECT_EQ(memory.currentValues[1], -80.0f);
    LogRecorder log;
    EXPECT_FALSE(mixer->SetExposedParameter("musicvolume", 1.0f));
    EXPECT_FALSE(mixer->ClearExposedParameter("Nothing"));
    EXPECT_EQ(log.Count("Exposed name does not exist: musicvolume"), 1);
    EXPECT_EQ(log.Count("Exposed name does not exist: Nothing"), 1);
}

// Snapshots are found by the CRC-32 of their name's bytes, case-sensitive; a missing one is snapshot 0, logged. The
// start snapshot index is clamped to the snapshots.
TEST_F(AudioMixerTest, SnapshotsByNameAndTheStartSnapshot)
{
    const MixerConstantBlock constant(GameLikeConstant());
    EXPECT_EQ(constant->FindSnapshot("OnlyMusic"), 2);
    EXPECT_EQ(constant->FindSnapshot("onlymusic"), -1);
    EXPECT_EQ(constant->FindSnapshotByHash(CRC32Table::Of("Silent", 6)), 1);
    AudioMixer* mixer = NewMixer(GameLikeConstant(), {"Both", "Silent", "OnlyMusic", "onlyeffects"}, 2);
    EXPECT_EQ(mixer->GetStartSnapshotIndex(), 2);
    ASSERT_TRUE(mixer->EnsureRuntime());
    EXPECT_EQ(mixer->GetRuntime()->currentValues[2], -80.0f) << "the start snapshot's values are there at once";
    LogRecorder log;
    EXPECT_EQ(mixer->FindSnapshotIndex(m_Snapshots[3]), 0);
    EXPECT_EQ(log.Count("Snapshot name does not exist: onlyeffects"), 1);

    AudioKit::System* system = m_Manager->GetKitSystem();
    for (const auto& [start, expected] : std::vector<std::pair<int, uint32_t>>{{7, 3}, {-1, 0}, {1, 1}})
    {
        AudioMixerMemory* memory = CreateMixerRuntime(*constant, system, start, true);
        ASSERT_NE(memory, nullptr);
        EXPECT_EQ(memory->targetSnapshot, expected) << start;
        DestroyMixerRuntime(memory, system);
    }
    // A start snapshot reference that does not resolve becomes the first of the snapshots.
    mixer->SetStartSnapshot(nullptr);
    mixer->CheckConsistency();
    EXPECT_EQ(mixer->GetStartSnapshot(), m_Snapshots[0]);
}

// A muted group answers the mute group; soloing one group mutes the others (not its ancestors); a GUID no group has
// answers null.
TEST_F(AudioMixerTest, MuteSoloAndRoutingByGroupIdentifier)
{
    struct Case
    {
        bool muteMusic;
        bool soloEffects;
        bool musicHeard;
        bool effectsHeard;
    };
    for (const Case& c : {Case{false, false, true, true}, Case{true, false, false, true}, Case{false, true, false, true}})
    {
        MixerConstantSource constant = GameLikeConstant();
        constant.groups[1].mute = c.muteMusic;
        constant.groups[2].solo = c.soloEffects;
        AudioMixer* mixer = NewMixer(constant, {"Both"});
        const AudioMixerMemory& memory = *(mixer->EnsureRuntime() ? mixer->GetRuntime() : nullptr);
        EXPECT_EQ(mixer->GetGroupChannelGroup(constant.groupGUIDs[1]) != memory.muteGroup, c.musicHeard);
        EXPECT_EQ(mixer->GetGroupChannelGroup(constant.groupGUIDs[2]) != memory.muteGroup, c.effectsHeard);
        // With a solo anywhere the unsoloed master answers the mute group too (its children play on).
        EXPECT_EQ(mixer->GetGroupChannelGroup(constant.groupGUIDs[0]) == memory.groupChannelGroups[0], !c.soloEffects);
        EXPECT_EQ(mixer->GetGroupChannelGroup(MixerGUID{{9, 9, 9, 9}}), nullptr);
        AudioSource* source = PlayInto(m_Groups[1]);
        EXPECT_EQ(Peak(Mix(256), 0) > 0.0f, c.musicHeard);
        source->Stop(true);
        mixer->ReleaseMixerRuntime();
    }
}

// A mixer that plays into a group of another mixer hangs under that group's channel group, the other's run time
// built first; releasing the other frees the dependent's run time but not its constant.
TEST_F(AudioMixerTest, AMixerPlaysIntoAnotherMixersGroup)
{
    AudioMixer* main = NewMixer(GameLikeConstant(), {"Both", "Silent", "OnlyMusic", "OnlyEffects"});
    AudioMixerGroup* music = m_Groups[1];
    AudioMixer* inner = NewMixer(ThreeGroupConstant({"Loud"}, {{0.0f, 0.0f, 0.0f}}), {"Loud"});
    inner->SetOutputGroup(music);
    AudioMixerGroup* innerMaster = m_Groups[0];
    PlayInto(innerMaster);
    ASSERT_NE(main->GetRuntime(), nullptr);
    AudioKit::ChannelGroup* parent = nullptr;
    inner->GetRuntime()->groupChannelGroups[0]->getParentGroup(&parent);
    EXPECT_EQ(parent, main->GetRuntime()->groupChannelGroups[1]);
    EXPECT_NEAR(Mix(256)[100], Centred(DbToGain(-6.0f)), 1e-5f);
    main->ReleaseMixerRuntime();
    EXPECT_EQ(main->GetConstant(), nullptr);
    EXPECT_EQ(inner->GetRuntime(), nullptr);
    ASSERT_NE(inner->GetConstant(), nullptr);
    LogRecorder log;
    EXPECT_TRUE(inner->EnsureRuntime());
    EXPECT_EQ(log.Count("Invalid AudioMixerGroup output for mixer: Mixer, routing directly to device output."), 1);
}

TEST_F(AudioMixerTest, SideChainSlicesAndEffectUnits)
{
    MixerConstantSource constant = ThreeGroupConstant({"A"}, {{0.0f, 0.0f, 0.0f}});
    const auto effect = [&](int32_t type, uint32_t group, uint32_t target) {
        MixerEffectSource made;
        made.type = type;
        made.groupConstantIndex = group;
        made.sendTargetEffectIndex = target;
        constant.effects.push_back(made);
        constant.effectGUIDs.push_back(MixerGUID{{static_cast<uint32_t>(constant.effects.size()), 7, 7, 7}});
    };
    effect(-4, 1, kMixerNoIndex);  // receive
    effect(-5, 2, kMixerNoIndex);  // ducking
    effect(-3, 0, 1);              // a send into the ducking
    effect(-3, 0, 4);              // a send into the embedded fader, which takes no slice: no unit, nothing said
    effect(-2, 1, kMixerNoIndex);  // the embedded fader is the group's own volume
    effect(1003, 2, kMixerNoIndex);
    AppendName(constant.pluginEffectNameBuffer, "A");
    AppendName(constant.pluginEffectNameBuffer, "B");
    AppendName(constant.pluginEffectNameBuffer, "C");
    AppendName(constant.pluginEffectNameBuffer, "Echo Plus");
    constant.numSideChainBuffers = 2;
    LogRecorder log;
    const MixerConstantBlock block(constant);
    AudioMixerMemory* memory = CreateMixerRuntime(*block, m_Manager->GetKitSystem(), 0, true);
    ASSERT_NE(memory, nullptr);
    EXPECT_EQ(memory->sideChainBuffers.size(), 4096u);
    EXPECT_EQ(memory->effectSideChain[0], memory->sideChainBuffers.data());
    EXPECT_EQ(memory->effectSideChain[1], memory->sideChainBuffers.data() + 2048);
    EXPECT_EQ(memory->effectSideChain[2], memory->effectSideChain[1]);
    EXPECT_EQ(memory->effectSideChain[3], nullptr);
    EXPECT_EQ(log.CountStartingWith("Audio effect Echo Plus could not be found."), 1);
    // Receive, ducking and the valid send get the mixer's own units, on their groups; the rest none, and no
    // instantiation message.
    EXPECT_EQ(log.CountStartingWith("AudioMixer: Instantiation"), 0);
    for (size_t e = 0; e < 6; ++e)
        EXPECT_EQ(memory->effectUnits[e] != nullptr, e < 3) << e;
    AudioKit::DSP* first = nullptr;
    ASSERT_EQ(memory->groupChannelGroups[2]->getDSP(0, &first), AudioKit::kOk);
    EXPECT_EQ(first, memory->effectUnits[1]);
    // The master meters: its fader is the only group fader.
    EXPECT_NE(memory->groupFaderUnits[0], nullptr);
    EXPECT_EQ(memory->groupFaderUnits[1], nullptr);
    DestroyMixerRuntime(memory, m_Manager->GetKitSystem());
    EXPECT_EQ(std::string(block->PluginEffectName(1002)), "C");
    EXPECT_EQ(std::string(block->GroupName(2)), "Effects");
    EXPECT_EQ(std::string(block->GroupName(3)), "");
}

// The constant is one block: every list lies inside it after the record, an empty list stays null, and the block
// copied as bytes elsewhere (the original freed) reads the same and builds the same run time.
TEST_F(AudioMixerTest, TheConstantIsOneBlockThatReadsTheSameWhereverItIsCopied)
{
    MixerConstantSource source = GameLikeConstant();
    source.exposedParameterNames.push_back(MixerNameHash("MusicVolume"));
    source.exposedParameterIndices.push_back(1);
    source.snapshots[2].transitionTypes.push_back(3);
    source.snapshots[2].transitionIndices.push_back(2);
    std::vector<uint64_t> copy;
    {
        const MixerConstantBlock block(source);
        ASSERT_NE(block.get(), nullptr);
        const auto* start = reinterpret_cast<const char*>(block.get());
        const uint64_t size = block->blockSize;
        ASSERT_GE(size, sizeof(AudioMixerConstant));
        const auto inside = [&](const void* at, size_t bytes) {
            const auto* p = static_cast<const char*>(at);
            return p >= start + sizeof(AudioMixerConstant) && p + bytes <= start + size;
        };
        EXPECT_TRUE(inside(block->groups.begin(), 3 * sizeof(MixerGroupConstant)));
        EXPECT_TRUE(inside(block->snapshotNameBuffer.begin(), block->snapshotNameBuffer.size()));
        for (const MixerSnapshotConstant& snapshot : block->snapshots)
            EXPECT_TRUE(inside(snapshot.values.begin(), 6 * sizeof(float)));
        EXPECT_TRUE(inside(block->exposedParameterIndices.begin(), sizeof(uint32_t)));
        EXPECT_TRUE(block->effects.data.IsNull()) << "no effects: nothing allocated";
        EXPECT_TRUE(block->effectGUIDs.data.IsNull());
        EXPECT_TRUE(block->snapshots[0].transitionTypes.data.IsNull());
        copy.resize((size + 7) / 8);
        std::memcpy(copy.data(), block.get(), size);
    }
    const auto& moved = *reinterpret_cast<const AudioMixerConstant*>(copy.data());
    const auto* start = reinterpret_cast<const char*>(copy.data());
    EXPECT_GE(reinterpret_cast<const char*>(moved.snapshots.begin()), start);
    EXPECT_LE(reinterpret_cast<const char*>(moved.snapshots.end()), start + moved.blockSize);
    ASSERT_TRUE(moved.Validate(nullptr));
    EXPECT_EQ(moved.FindSnapshot("OnlyEffects"), 3);
    EXPECT_EQ(moved.FindExposedParameter("MusicVolume"), 0);
    EXPECT_EQ(std::string(moved.GroupName(2)), "Effects");
    EXPECT_EQ(std::string(AudioMixerConstant::NameAt(moved.snapshotNameBuffer, 2)), "OnlyMusic");
    EXPECT_EQ(moved.snapshots[1].values[2], -80.0f);
    EXPECT_EQ(moved.snapshots[2].transitionIndices[0], 2u);
    EXPECT_TRUE(SameMixerGUID(moved.groupGUIDs[1], source.groupGUIDs[1]));
    AudioKit::System* system = m_Manager->GetKitSystem();
    AudioMixerMemory* memory = CreateMixerRuntime(moved, system, 2, true);
    ASSERT_NE(memory, nullptr);
    EXPECT_EQ(memory->currentValues[1], -6.0f);
    EXPECT_EQ(memory->currentValues[2], -80.0f);
    DestroyMixerRuntime(memory, system);

    // Back to lists and made again: the same lists.
    const MixerConstantSource back = SourceOf(moved);
    ASSERT_EQ(back.snapshots.size(), source.snapshots.size());
    for (size_t s = 0; s < source.snapshots.size(); ++s)
    {
        EXPECT_EQ(back.snapshots[s].nameHash, source.snapshots[s].nameHash);
        EXPECT_TRUE(std::equal(back.snapshots[s].values.begin(), back.snapshots[s].values.end(), source.snapshots[s].values.begin(),
                               source.snapshots[s].values.end()));
    }
    EXPECT_TRUE(std::equal(back.groupNameBuffer.begin(), back.groupNameBuffer.end(), source.groupNameBuffer.begin(), source.groupNameBuffer.end()));
    EXPECT_EQ(back.exposedParameterIndices.size(), 1u);
}

// Constants that break the run time's assumptions are refused after reading: the mixer then answers "Mixer is not
// initialized" where it needs its run time.
TEST_F(AudioMixerTest, ACorruptConstantIsRefused)
{
    using Breaker = void (*)(MixerConstantSource&);
    const Breaker breakers[] = {
        [](MixerConstantSource& c) { c.groupGUIDs.pop_back(); },
        [](MixerConstantSource& c) { c.snapshotGUIDs.pop_back(); },
        [](MixerConstantSource& c) { c.groups[1].volumeIndex = 6; },
        [](MixerConstantSource& c) { c.groups[2].parentConstantIndex = 2; },
        [](MixerConstantSource& c) { c.groups[0].parentConstantIndex = 1; },
        [](MixerConstantSource& c) { c.snapshots[1].values.pop_back(); },
        [](MixerConstantSource& c) { c.snapshots[1].transitionTypes.push_back(0); },
        [](MixerConstantSource& c) {
            c.snapshots[1].transitionTypes.push_back(0);
            c.snapshots[1].transitionIndices.push_back(99);
        },
        [](MixerConstantSource& c) {
            c.exposedParameterNames.push_back(1);
            c.exposedParameterIndices.push_back(6);
        },
        [](MixerConstantSource& c) {
            c.snapshots.clear();
            c.snapshotGUIDs.clear();
        },
        [](MixerConstantSource& c) { c.numSideChainBuffers = 1u << 22; },
    };
    for (size_t i = 0; i < sizeof(breakers) / sizeof(breakers[0]); ++i)
    {
        MixerConstantSource constant = GameLikeConstant();
        breakers[i](constant);
        const char* reason = nullptr;
        EXPECT_FALSE(MixerConstantBlock(constant)->Validate(&reason)) << i;
        EXPECT_NE(reason, nullptr) << i;
        AudioMixer* mixer = NewMixer(constant, {"Both", "Silent"});
        EXPECT_FALSE(mixer->EnsureRuntime()) << i;
        LogRecorder log;
        mixer->StartSnapshotTransition(m_Snapshots[1], 1.0f);
        mixer->UpdateMixer(0.1f);
        EXPECT_EQ(log.Count("Mixer is not initialized"), 1) << i;
    }
}

// Written and read back, a mixer keeps its constant; cut and flipped copies read back plainly and by name either
// pass the checks and run, or are refused, never a crash.
TEST_F(AudioMixerTest, StoredFormRoundTripsAndSurvivesCorruptCopies)
{
    MixerConstantSource constant = GameLikeConstant();
    constant.exposedParameterNames.push_back(MixerNameHash("MusicVolume"));
    constant.exposedParameterIndices.push_back(1);
    constant.snapshots[2].transitionTypes.push_back(3);
    constant.snapshots[2].transitionIndices.push_back(2);
    AudioMixer* written = NewMixer(constant, {"Both", "Silent", "OnlyMusic", "OnlyEffects"});
    AudioMixer* read = Make<AudioMixer>("Read");
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    {
        MemoryCacheWriter writer(bytes);
        ASSERT_GE(WriteObjectToCache(*written, writer, kTransferSkipOwnerBoundFields), 0);
        MemoryCacheReader reader(bytes);
        ReadObjectFromCache(*read, reader, 0, bytes.size(), kTransferSkipOwnerBoundFields, kMemBaseObject);
    }
    read->CheckConsistency();
    ASSERT_NE(read->GetConstant(), nullptr);
    const AudioMixerConstant& back = *read->GetConstant();
    ASSERT_TRUE(back.Validate(nullptr));
    EXPECT_EQ(back.groups.size(), 3u);
    EXPECT_EQ(back.groups[2].parentConstantIndex, 0);
    EXPECT_EQ(back.groups[1].volumeIndex, 1u);
    EXPECT_TRUE(SameMixerGUID(back.groupGUIDs[1], constant.groupGUIDs[1]));
    EXPECT_EQ(back.snapshots[1].values[0], -80.0f);
    EXPECT_EQ(back.snapshots[2].transitionTypes[0], 3u);
    EXPECT_EQ(back.FindSnapshot("OnlyEffects"), 3);
    EXPECT_EQ(back.FindExposedParameter("MusicVolume"), 0);
    EXPECT_EQ(std::string(back.GroupName(1)), "Music");
    EXPECT_TRUE(back.effects.empty());

    int runs = 0;
    FuzzReads(*written, *read, 240, [&] {
        if (!read->EnsureRuntime())
            return;
        ++runs;
        read->UpdateMixer(0.5f);
        read->SetExposedParameter("MusicVolume", -3.0f);
        read->UpdateMixer(0.5f);
    });
    EXPECT_GT(runs, 0);
}
}  // namespace

namespace
{
// A mixer without a constant cannot build one in a player: writing it says so and writes an empty constant, which
// reads back as a mixer that builds no run time; describing its type says nothing.
TEST_F(AudioMixerTest, WritingAMixerWithoutAConstantSaysSo)
{
    AudioMixer* bare = Make<AudioMixer>("Bare");
    LogRecorder log;
    TypeTree tree;
    GenerateTypeTree(static_cast<Object&>(*bare), tree, kTransferSkipOwnerBoundFields);
    EXPECT_EQ(log.CountStartingWith("Unable to generate"), 0);
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    MemoryCacheWriter writer(bytes);
    ASSERT_GE(WriteObjectToCache(*bare, writer, kTransferSkipOwnerBoundFields), 0);
    EXPECT_EQ(log.Count("Unable to generate valid runtime data for serialization of AudioMixer: Bare."), 1);
    AudioMixer* read = Make<AudioMixer>("Read");
    MemoryCacheReader reader(bytes);
    ReadObjectFromCache(*read, reader, 0, bytes.size(), kTransferSkipOwnerBoundFields, kMemBaseObject);
    read->CheckConsistency();
    ASSERT_NE(read->GetConstant(), nullptr);
    EXPECT_TRUE(read->GetConstant()->groups.empty());
    EXPECT_FALSE(read->EnsureRuntime());
}
}  // namespace
