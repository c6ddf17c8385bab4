// Audio playables over a started audio manager on the no-sound output: the groups a tree gets, the clips' starts
// on the DSP clock, seeks and speed changes, weights, the target source and the output without one.
#include <gtest/gtest.h>
#include <cmath>
#include <string>
#include <vector>
#include "Runtime/Animation/Director/DirectorManager.h"
#include "Runtime/Animation/Director/PlayableGraph.h"
#include "Runtime/Audio/Director/AudioClipPlayable.h"
#include "Runtime/Audio/Director/AudioMixerPlayable.h"
#include "Runtime/Audio/Director/AudioPlayableOutput.h"
#include "Runtime/Audio/AudioModule.h"
#include "Runtime/Audio/Tests/AudioTestSupport.h"
#include "Runtime/BaseClasses/ModuleInterfaces.h"
#include "Runtime/Foundation/Threads/Tests/LogCapture.h"

namespace
{
// The sample rate handed to the traversals. Expected ticks are counted at it, so a delay of 0.25 s
// is 0.25 x 48000 = 12000 ticks.
constexpr int32_t kRate = 48000;

// Drives one graph and one audio output by hand, without the director's stages. Tests build a
// tree, call Play, then call Frame for each step; Mix renders sound where a test has to hear the
// result.
class AudioPlayableTest : public AudioTest
{
protected:
    void SetUp() override
    {
        AudioTest::SetUp();
        DirectorManager::Create();
        m_Director = DirectorManager::Instance();
        m_Director->SetUseJobs(false);
        m_Graph = m_Director->CreateGraph();
        m_Output = AudioPlayableOutput::Create(*m_Graph, "audio");
    }
    void TearDown() override
    {
        // The director goes first, so the playables are destroyed while the audio manager that
        // holds their channels and groups still exists.
        DirectorManager::Destroy();
        AudioTest::TearDown();
    }

    // A clip of a constant level, so the first sounding sample of a mix is the channel's start.
    AudioClip* LevelClip(float seconds = 1.0f, int rate = 44100)
    {
        return NewClip(std::vector<float>(static_cast<size_t>(seconds * static_cast<float>(rate)), 0.5f), rate, "level");
    }
    // Starts the graph and works off the director's pending requests at once, so the next Frame
    // finds nothing left waiting.
    void Play()
    {
        PlayableGraph::Play(*m_Graph);
        m_Director->ProcessPendingRequests();
    }
    // One frame: the traversal at the manager's clock (or the position given), then the output's apply.
    uint64_t Frame(double dt = 0.0, uint64_t position = 0)
    {
        // A position of 0 means the manager's clock, so a test cannot ask for tick 0 itself. The
        // clock is raised to at least 1 for the same reason: no traversal made here has position
        // 0.
        const uint64_t p = position != 0 ? position : std::max<uint64_t>(1, m_Manager->GetDSPClock());
        m_Graph->IncrementFrameId();
        m_Graph->Traverse(kTraversalUpdate, p, kRate, dt);
        // Outputs are told of changes before they are applied. A link made or cut since the last
        // frame thereby sets the output's refresh flag in time for the tree to be mapped again in
        // this same frame.
        m_Graph->NotifyDirtyOutputs();
        dynamic_array<PlayableOutput*> outputs(kMemTempAlloc);
        outputs.push_back(m_Output);
        AudioPlayableOutput::OnApplyFMOD(outputs);
        // The position used is returned so that a test can work out the expected start ticks from
        // it.
        return p;
    }
    // The mix is interleaved stereo, so only the left sample of each pair is looked at and the
    // index is halved into a frame number: a first sounding sample at index 4096 is frame 2048. A
    // silent left side gives -1.
    static int64_t Onset(const std::vector<float>& mix)
    {
        for (size_t i = 0; i < mix.size(); i += 2)
            if (std::fabs(mix[i]) > 1e-6f)
                return static_cast<int64_t>(i / 2);
        return -1;
    }
    // Gives null while the clip has no channel, so tests check the result before they use it.
    static AudioKit::Channel* Kit(AudioClipPlayable* clip)
    {
        return clip->GetChannel() != nullptr ? clip->GetChannel()->GetFMODChannel() : nullptr;
    }
    // The kit reports a 64-bit tick as two 32-bit halves. The high half is widened before the
    // shift, since shifting a 32-bit value by 32 is undefined. The clip must have a channel.
    static uint64_t StartTick(AudioClipPlayable* clip)
    {
        uint32_t high = 0;
        uint32_t low = 0;
        clip->GetChannel()->getDelay(static_cast<int>(AudioKit::DelayType::kDspClockStart), &high, &low);
        return (static_cast<uint64_t>(high) << 32) | low;
    }
    static AudioKit::ChannelGroup* Parent(AudioKit::ChannelGroup* group)
    {
        AudioKit::ChannelGroup* parent = nullptr;
        group->getParentGroup(&parent);
        return parent;
    }
    // Reads the level at which the group's head unit feeds its first output. The group must
    // already be connected to something, because the connection is used without a check.
    static float HeadOutputMix(AudioKit::ChannelGroup* group)
    {
        AudioKit::DSP* head = nullptr;
        AudioKit::DSPConnection* connection = nullptr;
        group->getDSPHead(&head);
        head->getOutput(0, &connection);
        return connection->Mix();
    }
    // Counts the given group itself as well as everything below it, by walking the tree of groups
    // recursively.
    int GroupsNamed(AudioKit::ChannelGroup* under, const std::string& name)
    {
        int count = under->Name() == name ? 1 : 0;
        int children = 0;
        under->getNumGroups(&children);
        for (int i = 0; i < children; ++i)
        {
            AudioKit::ChannelGroup* child = nullptr;
            under->getGroup(i, &child);
            count += GroupsNamed(child, name);
        }
        return count;
    }
    // Counts from the master group, so a group left behind anywhere in the kit shows up in the
    // number.
    int PlayableGroups()
    {
        AudioKit::ChannelGroup* master = nullptr;
        m_Manager->GetKitSystem()->getMasterChannelGroup(&master);
        return GroupsNamed(master, "AudioPlayable Group");
    }

    DirectorManager* m_Director = nullptr;
    PlayableGraph* m_Graph = nullptr;
    AudioPlayableOutput* m_Output = nullptr;
};

TEST_F(AudioPlayableTest, AClipWithoutDelayStartsAfterTheLatencyAndSkipsTheSameSpanOfTheClip)
{
    AudioClipPlayable* clip = AudioClipPlayable::Create(*m_Graph, LevelClip(), false);
    m_Output->SetSourcePlayable(clip);
    Play();
    // Some sound is mixed first, so the start is measured from a clock that is already running.
    Mix(1024);
    const uint64_t p = Frame();
    ASSERT_NE(Kit(clip), nullptr);
    // Without a delay, the start is still put 2048 ticks after the traversal's position. The clip
    // skips the same span, so what is heard matches the clock as if it had started at once.
    EXPECT_EQ(StartTick(clip), p + 2048);
    uint32_t position = 0;
    Kit(clip)->getPosition(&position, AudioKit::kTimeUnitPcm);
    // 2048 output samples of 48 kHz are 1881.6 samples of the 44.1 kHz clip.
    EXPECT_EQ(position, 1881u);
    const std::vector<float> mix = Mix(4096);
    // The mix begins at the clock value the traversal used, so the channel's start tick appears as
    // the same offset in the mix: 2048 silent frames, then sound.
    EXPECT_EQ(Onset(mix), 2048);
}

TEST_F(AudioPlayableTest, AStartDelayIsCountedFromTheTraversalsSamplePosition)
{
    struct Case
    {
        double delay;
        uint64_t ticks;
        uint32_t skipped;
    };
    // A delay shorter than the latency is stretched to it; a longer one is kept and skips nothing of the clip.
    const Case cases[] = {{0.25, 12000, 0}, {0.01, 2048, 1440}, {0.0, 2048, 1881}};
    // At 48 kHz, 0.25 s is 12000 ticks, longer than the latency, so nothing is skipped. 0.01 s is
    // 480 ticks; it is stretched by 1568 to 2048, and 1568 x 44100 / 48000 = 1440 clip samples are
    // skipped. No delay skips the full 2048 ticks, which is 1881 clip samples.
    for (const Case& c : cases)
    {
        AudioClipPlayable* clip = AudioClipPlayable::Create(*m_Graph, LevelClip(), false);
        clip->SetStartDelay(c.delay);
        m_Output->SetSourcePlayable(clip);
        Play();
        // A fixed position keeps the expected ticks independent of how far the manager's clock has
        // run.
        const uint64_t p = Frame(0.0, 1000);
        ASSERT_NE(Kit(clip), nullptr) << c.delay;
        EXPECT_EQ(StartTick(clip), p + c.ticks) << c.delay;
        uint32_t position = 0;
        Kit(clip)->getPosition(&position, AudioKit::kTimeUnitPcm);
        EXPECT_NEAR(position, c.skipped, 1) << c.delay;
        // The playable is destroyed and flushed before the next case, so that case starts with a
        // new clip and a new channel on the same output.
        PlayableGraph::DestroyPlayable(*m_Graph, clip->GetHandle());
        PlayableGraph::FlushDestroyedPlayables(*m_Graph);
    }
}

TEST_F(AudioPlayableTest, AMixerWithOneInputSharesItsGroupAndTwoInputsGetGroupsOfTheirOwn)
{
    AudioMixerPlayable* mixer = AudioMixerPlayable::Create(*m_Graph, 1, true);
    AudioClipPlayable* a = AudioClipPlayable::Create(*m_Graph, LevelClip(), true);
    ASSERT_TRUE(PlayableGraph::Connect(a, 0, mixer, 0));
    mixer->SetInputWeight(0, 0.5f);
    m_Output->SetSourcePlayable(mixer);
    Play();
    Frame();
    // The root always plays into a group of its own under "NoFX_UseVol"; its one child into that group.
    ASSERT_NE(mixer->GetChannelGroup(), nullptr);
    EXPECT_TRUE(mixer->OwnsGroup());
    EXPECT_EQ(Parent(mixer->GetChannelGroup()), m_Manager->GetChannelGroupNoFXUseVolume());
    EXPECT_EQ(a->GetChannelGroup(), mixer->GetChannelGroup());
    EXPECT_FALSE(a->OwnsGroup());
    EXPECT_FALSE(mixer->MixesChildren());
    EXPECT_EQ(PlayableGroups(), 1);
    ASSERT_NE(mixer->GetDSP(), nullptr);
    EXPECT_EQ(mixer->GetDSP()->Owner(), mixer->GetChannelGroup());
    float volume = 0.0f;
    Kit(a)->getVolume(&volume);
    // With a single input, the weight of 0.5 lands on the clip's channel volume, while the group's
    // own mix stays at 1. Applying it in both places would give 0.25.
    EXPECT_FLOAT_EQ(volume, 0.5f);
    EXPECT_FLOAT_EQ(HeadOutputMix(mixer->GetChannelGroup()), 1.0f);

    // A second input: each child now gets an "AudioPlayable Group" under the mixer's, and the mixer mixes them.
    AudioClipPlayable* b = AudioClipPlayable::Create(*m_Graph, LevelClip(), true);
    // The port has to exist before something can be connected to it, so the count is raised first.
    mixer->SetInputCount(2);
    ASSERT_TRUE(PlayableGraph::Connect(b, 0, mixer, 1));
    mixer->SetInputWeight(1, 0.25f);
    Frame();
    EXPECT_TRUE(mixer->MixesChildren());
    ASSERT_TRUE(a->OwnsGroup());
    ASSERT_TRUE(b->OwnsGroup());
    EXPECT_NE(a->GetChannelGroup(), b->GetChannelGroup());
    EXPECT_EQ(Parent(a->GetChannelGroup()), mixer->GetChannelGroup());
    EXPECT_EQ(Parent(b->GetChannelGroup()), mixer->GetChannelGroup());
    // One group for the mixer and one for each of its two children.
    EXPECT_EQ(PlayableGroups(), 3);
    AudioKit::ChannelGroup* channelGroup = nullptr;
    // The channel has to follow its clip: it started in the mixer's group and now has to play in
    // the group that the clip owns.
    Kit(a)->getChannelGroup(&channelGroup);
    EXPECT_EQ(channelGroup, a->GetChannelGroup());
    Kit(b)->getVolume(&volume);
    EXPECT_FLOAT_EQ(volume, 0.25f);
    // The child's group stays at full mix even now that it has one of its own; a clip's weight is
    // still carried by the channel's volume.
    EXPECT_FLOAT_EQ(HeadOutputMix(a->GetChannelGroup()), 1.0f);

    // Back to one input: the child's own group is released and it plays in the mixer's group again.
    PlayableGraph::Disconnect(mixer, 1);
    // The link is cut before the count is lowered, so no clip is still connected to the port that
    // goes away.
    mixer->SetInputCount(1);
    Frame();
    EXPECT_FALSE(a->OwnsGroup());
    EXPECT_EQ(a->GetChannelGroup(), mixer->GetChannelGroup());
    // The disconnect reached b's own output hook: its group went with the link, its channel waits parked.
    EXPECT_EQ(PlayableGroups(), 1);
    EXPECT_FALSE(b->OwnsGroup());
    EXPECT_EQ(b->GetChannelGroup(), nullptr);
    Kit(a)->getChannelGroup(&channelGroup);
    EXPECT_EQ(channelGroup, mixer->GetChannelGroup());
    // Destroying b after its group has already gone must not release anything a second time, so
    // the mixer's group is still counted afterwards.
    PlayableGraph::DestroyPlayable(*m_Graph, b->GetHandle());
    PlayableGraph::FlushDestroyedPlayables(*m_Graph);
    EXPECT_EQ(PlayableGroups(), 1);
}

TEST_F(AudioPlayableTest, TheMixersWeightsAreHeardInTheMix)
{
    AudioMixerPlayable* mixer = AudioMixerPlayable::Create(*m_Graph, 2, true);
    AudioClipPlayable* a = AudioClipPlayable::Create(*m_Graph, LevelClip(), true);
    AudioClipPlayable* b = AudioClipPlayable::Create(*m_Graph, LevelClip(), true);
    PlayableGraph::Connect(a, 0, mixer, 0);
    PlayableGraph::Connect(b, 0, mixer, 1);
    mixer->SetInputWeight(0, 0.5f);
    mixer->SetInputWeight(1, 0.25f);
    m_Output->SetSourcePlayable(mixer);
    Play();
    Frame();
    // The clips start 2048 frames into this mix, so frame 6000 is well inside the sound. The left
    // sample there should be 0.5 x 0.7071 x (0.5 + 0.25) = 0.265.
    const std::vector<float> mix = Mix(8192);
    // A mono level of 0.5 centred is 0.5 x 0.7071 per side; the two inputs add by their weights.
    EXPECT_NEAR(mix[2 * 6000], 0.5f * 0.70710678f * 0.75f, 1e-4f);
    // The mixer's own weight (its port into a parent) scales its unit's output.
    AudioMixerPlayable* top = AudioMixerPlayable::Create(*m_Graph, 1, true);
    PlayableGraph::Connect(mixer, 0, top, 0);
    top->SetInputWeight(0, 0.5f);
    m_Output->SetSourcePlayable(top);
    Frame();
    ASSERT_NE(mixer->GetDSPConnection(), nullptr);
    // A mixer's weight is carried by the connection of its own unit, unlike a clip's weight, which
    // goes to its channel's volume.
    EXPECT_FLOAT_EQ(mixer->GetDSPConnection()->Mix(), 0.5f);
    const std::vector<float> halved = Mix(4096);
    // The same level as before, now halved by the upper mixer: 0.265 x 0.5 = 0.133. Frame 3000 is
    // taken from the second mix, after the tree was mapped again.
    EXPECT_NEAR(halved[2 * 3000], 0.5f * 0.70710678f * 0.75f * 0.5f, 1e-4f);
}

TEST_F(AudioPlayableTest, ClearingANodesOutputReleasesItsGroupAndParksItsChannel)
{
    AudioMixerPlayable* mixer = AudioMixerPlayable::Create(*m_Graph, 2, true);
    AudioClipPlayable* a = AudioClipPlayable::Create(*m_Graph, LevelClip(), true);
    AudioClipPlayable* b = AudioClipPlayable::Create(*m_Graph, LevelClip(), true);
    PlayableGraph::Connect(a, 0, mixer, 0);
    PlayableGraph::Connect(b, 0, mixer, 1);
    m_Output->SetSourcePlayable(mixer);
    Play();
    Frame();
    ASSERT_TRUE(a->OwnsGroup());
    ASSERT_EQ(PlayableGroups(), 3);
    // The checks below follow without another Frame, so the group has to be released by the call
    // itself and not by the next mapping.
    a->ClearOutputConnection(0);
    EXPECT_EQ(a->GetChannelGroup(), nullptr);
    EXPECT_FALSE(a->OwnsGroup());
    // The groups of the mixer and of b remain.
    EXPECT_EQ(PlayableGroups(), 2);
    // Its channel waits, paused, in the master group; the other input plays on.
    AudioKit::ChannelGroup* master = nullptr;
    AudioKit::ChannelGroup* group = nullptr;
    m_Manager->GetKitSystem()->getMasterChannelGroup(&master);
    ASSERT_NE(Kit(a), nullptr);
    Kit(a)->getChannelGroup(&group);
    EXPECT_EQ(group, master);
    bool paused = false;
    Kit(a)->getPaused(&paused);
    EXPECT_TRUE(paused);
    // The neighbour must not be disturbed: its group still feeds the mixer at full level.
    EXPECT_FLOAT_EQ(HeadOutputMix(b->GetChannelGroup()), 1.0f);
}

TEST_F(AudioPlayableTest, AnOutputWithoutATargetPlaysFlatAndDryIntoTheManagersGroup)
{
    AudioClipPlayable* clip = AudioClipPlayable::Create(*m_Graph, LevelClip(), false);
    m_Output->SetSourcePlayable(clip);
    Play();
    Frame();
    ASSERT_NE(Kit(clip), nullptr);
    EXPECT_EQ(Parent(clip->GetChannelGroup()), m_Manager->GetChannelGroupNoFXUseVolume());
    // Both values start at -1, so a getter that wrote nothing could not pass for the expected
    // zeros.
    float level = -1.0f;
    float pan = -1.0f;
    AudioKit::ReverbChannelProperties reverb;
    Kit(clip)->get3DPanLevel(&level);
    Kit(clip)->getPan(&pan);
    Kit(clip)->getReverbProperties(&reverb);
    // A level of 0 makes the sound fully two-dimensional, so no listener position affects it. The
    // centred pan and the reverb value below complete what the test's name calls flat and dry.
    EXPECT_EQ(level, 0.0f);
    EXPECT_EQ(pan, 0.0f);
    EXPECT_EQ(reverb.room, -10000);
}

TEST_F(AudioPlayableTest, ATargetSourceTakesTheTreeUnderItsDryGroupAndGivesTheChannelsItsSettings)
{
    AudioSource* source = NewSource(nullptr);
    ASSERT_NE(source, nullptr);
    // Volume and pan are set to values that a new channel would not show by itself, so finding
    // them on the channel proves that they came from the source.
    source->SetVolume(0.5f);
    source->SetPanStereo(-1.0f);
    AudioClipPlayable* clip = AudioClipPlayable::Create(*m_Graph, LevelClip(), true);
    m_Output->SetSourcePlayable(clip);
    m_Output->SetTarget(source);
    EXPECT_EQ(m_Output->GetTarget(), source);
    Play();
    Frame();
    ASSERT_NE(Kit(clip), nullptr);
    EXPECT_EQ(Parent(clip->GetChannelGroup()), source->GetOutputChannelGroup());
    // The source keeps count of the playable channels under it, which is how its own settings can
    // reach them.
    EXPECT_EQ(source->GetPlayableChannelCount(), 1u);
    Mix(1024);  // the source's frame step gives the channel its volume and pan
    float volume = 0.0f;
    float pan = 0.0f;
    Kit(clip)->getVolume(&volume);
    Kit(clip)->getPan(&pan);
    EXPECT_FLOAT_EQ(volume, 0.5f);
    EXPECT_FLOAT_EQ(pan, -1.0f);
    Frame();
    // A second frame with the same tree and target must not enter the same channel with the source
    // again.
    EXPECT_EQ(source->GetPlayableChannelCount(), 1u);
}

TEST_F(AudioPlayableTest, ASeekRestartsTheChannelAtTheNewTimeAndASpeedChangeOnlyMovesItsDelays)
{
    AudioClipPlayable* clip = AudioClipPlayable::Create(*m_Graph, LevelClip(2.0f), false);
    // The clip lasts two seconds, so the later seek to 1.0 s lands inside it.
    m_Output->SetSourcePlayable(clip);
    Play();
    Frame(0.0, 1000);
    SoundChannelInstance* first = clip->GetChannel();
    ASSERT_NE(first, nullptr);
    // The handle is kept to watch the first channel. Once that channel has ended the handle reads
    // as null, while the raw pointer could no longer be used.
    SoundChannel firstChannel(first);

    clip->SetSpeed(2.0);
    clip->SetStartDelay(0.5);
    Frame(0.0, 5000);
    // Changing the speed and the delay keeps the channel instance; only its scheduled ticks are
    // rewritten.
    EXPECT_EQ(clip->GetChannel(), first);
    // 0.5 s of playable time at speed 2 is 0.25 s of output.
    EXPECT_EQ(StartTick(clip), 5000u + 12000u);

    // The delay and the speed return to their plain values, so the last checks depend on the seek
    // alone.
    clip->SetStartDelay(0.0);
    clip->SetSpeed(1.0);
    clip->SetTime(1.0);
    Frame(0.0, 9000);
    ASSERT_NE(Kit(clip), nullptr);
    // The seek ended the first channel; the new one starts at the new time.
    EXPECT_TRUE(firstChannel.IsNull());
    uint32_t position = 0;
    Kit(clip)->getPosition(&position, AudioKit::kTimeUnitPcm);
    // One second into the clip is sample 44100. The 2048 ticks of latency add 1881, because a
    // restarted channel skips the same span as a first start.
    EXPECT_EQ(position, 44100u + 1881u);
    EXPECT_EQ(StartTick(clip), 9000u + 2048u);
}

TEST_F(AudioPlayableTest, ANegativeTimePlaysFromTheStartAndATimePastTheEndOnlyALoopWraps)
{
    struct Case
    {
        double time;
        bool looped;
        bool starts;
        uint32_t position;
    };
    // The clip is one second long, 44100 samples. Time -3.0 counts as 0 and starts at 1881; 0.5
    // starts at 22050 + 1881 = 23931. Time 5.0 is past the end: unlooped it gets no channel,
    // looped it wraps, and 222381 modulo 44100 is 1881.
    const Case cases[] = {
        {-3.0, false, true, 1881}, {0.5, false, true, 22050 + 1881}, {5.0, false, false, 0}, {5.0, true, true, (5 * 44100 + 1881) % 44100},
    };
    for (const Case& c : cases)
    {
        AudioClipPlayable* clip = AudioClipPlayable::Create(*m_Graph, LevelClip(), c.looped);
        clip->SetTime(c.time);
        m_Output->SetSourcePlayable(clip);
        Play();
        Frame(0.0, 1000);
        EXPECT_EQ(Kit(clip) != nullptr, c.starts) << c.time;
        // The check above only reports a missing channel and lets the test go on, so the pointer
        // is tested again before it is used.
        if (c.starts && Kit(clip) != nullptr)
        {
            uint32_t position = 0;
            Kit(clip)->getPosition(&position, AudioKit::kTimeUnitPcm);
            EXPECT_EQ(position, c.position) << c.time;
        }
        PlayableGraph::DestroyPlayable(*m_Graph, clip->GetHandle());
        PlayableGraph::FlushDestroyedPlayables(*m_Graph);
    }
}

TEST_F(AudioPlayableTest, AStoppedGraphSchedulesTheEndAndAPausedClipStopsItsChannel)
{
    AudioClipPlayable* clip = AudioClipPlayable::Create(*m_Graph, LevelClip(), true);
    m_Output->SetSourcePlayable(clip);
    Play();
    Frame(0.0, 1000);
    ASSERT_NE(Kit(clip), nullptr);
    PlayableGraph::Stop(*m_Graph);
    // The stopped graph still has to be traversed and applied once, because that frame is what
    // writes the end tick to the channel.
    Frame(0.0, 3000);
    uint32_t high = 0;
    uint32_t low = 0;
    clip->GetChannel()->getDelay(static_cast<int>(AudioKit::DelayType::kDspClockEnd), &high, &low);
    // The end is put at the position of the frame that saw the graph stopped, 3000. The value fits
    // in 32 bits, so the low half is enough to compare.
    EXPECT_EQ(low, 3000u);
    EXPECT_FALSE(clip->IsNodePlaying());

    PlayableGraph::Play(*m_Graph);
    Frame(0.0, 4000);
    EXPECT_TRUE(clip->IsNodePlaying());
    clip->SetPlayState(kPlayStatePaused);
    Frame(0.0, 5000);
    // Pausing the clip itself ends its channel, whereas stopping the graph above left the channel
    // in place with an end scheduled.
    EXPECT_EQ(clip->GetChannel(), nullptr);
    EXPECT_FALSE(clip->IsNodePlaying());
}

TEST_F(AudioPlayableTest, DelaysHoldTheClipsTimeAndThePauseDelayPausesIt)
{
    AudioClipPlayable* clip = AudioClipPlayable::Create(*m_Graph, LevelClip(), false);
    clip->SetStartDelay(0.5);
    clip->SetPauseDelay(1.0);
    struct Step
    {
        double dt;
        double time;
        double start;
        double pause;
        int32_t state;
    };
    // The start delay eats time first; the pause delay counts from the same moment and stops time at its end.
    const Step steps[] = {
        {0.2, 0.0, 0.3, 0.8, kPlayStatePlaying},
        {0.4, 0.1, 0.0, 0.4, kPlayStatePlaying},
        {0.6, 0.5, 0.0, 0.0, kPlayStatePaused},
    };
    // From a start delay of 0.5 and a pause delay of 1.0, the first 0.2 s only shortens both
    // delays. Of the next 0.4 s, 0.3 finishes the start delay and 0.1 moves the time. The last
    // step has 0.4 s of pause delay left, so the time reaches 0.5, the clip pauses and the
    // remaining 0.2 s is dropped.
    for (const Step& s : steps)
    {
        // Time is advanced directly, without a frame, so no channel or clock takes part in these
        // numbers.
        clip->AdvanceTime(s.dt);
        EXPECT_NEAR(clip->GetTime(), s.time, 1e-9) << s.dt;
        EXPECT_NEAR(clip->GetStartDelay(), s.start, 1e-9) << s.dt;
        EXPECT_NEAR(clip->GetPauseDelay(), s.pause, 1e-9) << s.dt;
        EXPECT_EQ(clip->GetPlayState(), s.state) << s.dt;
    }
    // A time just set is not advanced by the frame that follows.
    clip->SetTime(2.0);
    clip->AdvanceTime(0.5);
    EXPECT_DOUBLE_EQ(clip->GetTime(), 2.0);
}

TEST_F(AudioPlayableTest, WithoutAKitTheOutputLogsAndAppliesNothing)
{
    AudioClipPlayable* clip = AudioClipPlayable::Create(*m_Graph, LevelClip(), false);
    m_Output->SetSourcePlayable(clip);
    Play();
    // The manager is only taken out of its slot and keeps running, so the fixture can still reach
    // it through its own pointer while the output finds none.
    SetGameManagerInSlot(kAudioManagerSlot, nullptr);
    LogCapture log;
    // A fixed position is passed, so the frame itself does not ask the manager for its clock.
    Frame(0.0, 1000);
    // The manager is put back before the checks, since the second frame and the teardown need it
    // in its slot.
    SetGameManagerInSlot(kAudioManagerSlot, m_Manager);
    bool found = false;
    for (const CapturedLogEntry& e : log.Take())
        found = found || e.message.find("AudioPlayableOutput::OnApplyFMOD: Could not get FMOD System.") != std::string::npos;
    EXPECT_TRUE(found);
    EXPECT_EQ(clip->GetChannel(), nullptr);
    EXPECT_EQ(PlayableGroups(), 0);
    // The output was not applied, so the next frame still maps the tree.
    EXPECT_TRUE(m_Output->IsRefreshRequired());
    // Nothing in the tree changed between the two frames, so the clip gets its channel only
    // because the refresh flag was still set.
    Frame(0.0, 2000);
    EXPECT_NE(clip->GetChannel(), nullptr);
}

TEST_F(AudioPlayableTest, AKitRestartLeavesNodesWithoutGroupsAndTheNextFrameMapsThemAgain)
{
    AudioMixerPlayable* mixer = AudioMixerPlayable::Create(*m_Graph, 2, true);
    AudioClipPlayable* a = AudioClipPlayable::Create(*m_Graph, LevelClip(), true);
    AudioClipPlayable* b = AudioClipPlayable::Create(*m_Graph, LevelClip(), true);
    PlayableGraph::Connect(a, 0, mixer, 0);
    PlayableGraph::Connect(b, 0, mixer, 1);
    m_Output->SetSourcePlayable(mixer);
    Play();
    Frame();
    ASSERT_EQ(PlayableGroups(), 3);
    m_Manager->ResetAudioSystem();
    ASSERT_TRUE(m_Manager->IsAudioStarted());
    // No frame has run since the restart, so the nodes must have dropped their pointers during the
    // restart itself. A pointer kept here would refer to an object the old kit has freed.
    EXPECT_EQ(mixer->GetChannelGroup(), nullptr);
    EXPECT_EQ(a->GetChannel(), nullptr);
    EXPECT_EQ(mixer->GetDSP(), nullptr);
    // Neither the tree nor the target changed. The output maps the tree again because the kit is a
    // new one, which its stored kit generation tells it.
    Frame();
    EXPECT_EQ(PlayableGroups(), 3);
    EXPECT_NE(Kit(a), nullptr);
    EXPECT_NE(mixer->GetDSP(), nullptr);
    // With the kit shut down the nodes hold nothing of it, and destroying them touches nothing of it.
    m_Manager->ShutdownAudio();
    // Shutting down must clear the nodes in the same way as a restart, although no new kit
    // follows.
    EXPECT_EQ(a->GetChannel(), nullptr);
    EXPECT_EQ(mixer->GetChannelGroup(), nullptr);
    PlayableGraph::DestroyPlayable(*m_Graph, a->GetHandle());
    PlayableGraph::DestroyPlayable(*m_Graph, mixer->GetHandle());
    PlayableGraph::FlushDestroyedPlayables(*m_Graph);
}
// The player's path: the director reads the DSP clock through the audio module, traverses the graph at stage 2 and
// runs the output's apply at stage 5; the clip is heard exactly its delay after the traversal's position.
TEST_F(AudioPlayableTest, ThroughTheDirectorTheClipIsHeardItsDelayAfterTheTraversalsPosition)
{
    // The module is installed only when none is present and removed at the end only in that case,
    // so the test leaves the process as it found it.
    const bool installed = GetAudioInterface() == nullptr;
    if (installed)
        InstallAudioModule();
    // The director is given the function and not its result, so it asks for the audio interface
    // when it needs the clock.
    m_Director->Clock().audio = &GetAudioInterface;
    struct Case
    {
        double delay;
        uint64_t ticks;
    };
    const Case cases[] = {{0.25, 12000}, {0.0, 2048}};
    for (const Case& c : cases)
    {
        // Each case builds its own graph through the director; the fixture's graph is never
        // started here and stays silent.
        PlayableGraph* graph = m_Director->CreateGraph();
        AudioPlayableOutput* output = AudioPlayableOutput::Create(*graph, "through the director");
        AudioClipPlayable* clip = AudioClipPlayable::Create(*graph, LevelClip(), false);
        clip->SetStartDelay(c.delay);
        output->SetSourcePlayable(clip);
        PlayableGraph::Play(*graph);
        std::vector<float> heard;
        uint64_t mixedBefore = m_Manager->GetDSPClock();
        uint64_t start = 0;
        // Ends once the recording reaches 100 frames past the start tick, or after 30 frames.
        // Thirty frames of 1600 samples are 48000, a full second, which leaves room for the
        // longest case of 12000 ticks.
        for (int frame = 0; frame < 30 && (start == 0 || heard.size() / 2 < start - mixedBefore + 100); ++frame)
        {
            // A step of 1/30 s is 1600 samples at 48 kHz, the amount mixed at the end of each
            // pass, so game time and sound advance at the same rate.
            m_Director->GameTime().unscaledDelta = m_Director->GameTime().frameDelta = 1.0f / 30.0f;
            m_Director->BeginFrame();
            m_Director->RunStage(2);
            m_Director->RunStage(5);
            // The first pass in which the clip has a channel fixes the reference: the clock is
            // read before this pass's block is mixed and the recording is emptied, so heard begins
            // exactly at mixedBefore.
            if (start == 0 && clip->GetChannel() != nullptr)
            {
                start = StartTick(clip);
                mixedBefore = m_Manager->GetDSPClock();
                heard.clear();
                // The traversal's position is the director's clock, within a block of the kit's.
                EXPECT_NEAR(static_cast<double>(start - c.ticks), static_cast<double>(mixedBefore), 1024.0) << c.delay;
            }
            // Sound is mixed on the passes before the start too, because that is what moves the
            // kit's clock on.
            const std::vector<float> block = Mix(1600);
            if (start != 0)
                heard.insert(heard.end(), block.begin(), block.end());
        }
        ASSERT_NE(start, 0u) << c.delay;
        // The first sounding frame plus the clock at the beginning of the recording must equal the
        // scheduled tick exactly. A silent recording gives -1, which lands just before mixedBefore
        // and fails.
        EXPECT_EQ(static_cast<uint64_t>(Onset(heard)) + mixedBefore, start) << c.delay;
        // The graph is destroyed by handle and the pending requests are worked off, so its clip is
        // gone before the next case listens for its own.
        m_Director->DestroyGraph(PlayableGraph::GetHandle(*graph));
        m_Director->ProcessPendingRequests();
    }
    if (installed)
        UninstallAudioModule();
}
}  // namespace
