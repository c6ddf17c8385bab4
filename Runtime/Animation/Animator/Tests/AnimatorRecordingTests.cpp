// An Animator playing a controller of its own records its avatar and controller memories after each write and plays
// them back: a ring keeps the newest frames, a seek takes the latest frame not after the time into the controller
// (whose machines then stand still but for the playback's own steps), a zero speed records every frame at one time,
// and recording stops whenever the owned controller playable is given up.
#include "Runtime/Animation/Animator/Tests/AnimatorTestSupport.h"

#include "Runtime/Animation/Playables/AnimatorControllerPlayable.h"
#include "Runtime/Animation/Playables/Tests/FixtureController.h"
#include "Runtime/Animation/Records/Tests/OneLayerController.h"
#include "Runtime/Foundation/Threads/Tests/LogCapture.h"
#include "Runtime/Player/PlayerFrameState.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace
{
using namespace movrel;
using namespace movrel::testing;

// One layer: state 10 goes to state 11 over 1 s when trigger 3 is set.
class AnimatorRecordingTest : public AnimatorTest
{
protected:
    void SetUp() override
    {
        AnimatorTest::SetUp();
        MachineSource source;
        source.states.resize(2);
        source.states[0].id = 10;
        source.states[1].id = 11;
        TransitionSource go;
        go.destination = 1;
        go.conditions = {{1, 3}};
        go.duration = 1.0f;
        go.fixed = true;
        source.states[0].transitions = {go};
        controller.constant = records.Build(source, {{3, kTriggerType, 0}});
        animator = NewAnimator();
    }
    AnimatorControllerPlayable* Owned() { return animator->GetOwnedControllerPlayable(); }
    const StateMachineMemory& Machine() { return *Owned()->Memory()->m_StateMachineMemory[0].record; }
    void Frame(double dt) { PlayableGraph::Evaluate(GraphOf(*animator), dt); }
    std::vector<float> Times()
    {
        std::vector<float> times;
        for (size_t i = 0; i < animator->GetRecording().GetFrameCount(); ++i)
            times.push_back(animator->GetRecording().GetFrame(i).time);
        return times;
    }

    OneLayerController records;
    FixtureController controller;
    Animator* animator = nullptr;
};

TEST_F(AnimatorRecordingTest, WithoutAControllerOfItsOwnRecordingIsRefused)
{
    LogCapture log;
    EXPECT_FALSE(animator->StartRecording(3));
    EXPECT_FALSE(animator->StartPlayback());
    EXPECT_EQ(animator->GetRecorderMode(), Animator::kRecorderOff);
    const std::vector<CapturedLogEntry> entries = log.Take();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_STREQ(entries[0].message.c_str(), "Animator.StartRecording: the Animator plays no controller of its own.");
    EXPECT_STREQ(entries[1].message.c_str(), "Animator.StartPlayback: the Animator plays no controller of its own.");
}

TEST_F(AnimatorRecordingTest, BadRecorderArgumentsAreRefusedWithAWarning)
{
    animator->SetControllerObject(&controller);
    LogCapture log;
    EXPECT_FALSE(animator->StartRecording(Animator::kMaxRecordedFrames + 1));
    EXPECT_EQ(animator->GetRecorderMode(), Animator::kRecorderOff);
    EXPECT_EQ(animator->GetRecording().GetFrameCount(), 0u);
    // Not playing back: a time is not taken.
    EXPECT_FALSE(animator->SetPlaybackTime(0.5f));
    ASSERT_TRUE(animator->StartRecording(0));
    Frame(0.5);
    Frame(0.5);
    ASSERT_TRUE(animator->StartPlayback());
    for (float bad : {NAN, INFINITY, -INFINITY})
        EXPECT_FALSE(animator->SetPlaybackTime(bad)) << bad;
    EXPECT_EQ(animator->GetPlaybackTime(), 0.0f);
    EXPECT_TRUE(animator->SetPlaybackTime(0.5f));
    const std::vector<CapturedLogEntry> entries = log.Take();
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_STREQ(entries[0].message.c_str(), "Animator.StartRecording: 100001 frames is more than a recording holds (100000).");
    EXPECT_STREQ(entries[1].message.c_str(), "Animator.SetPlaybackTime: the time nan is not a number of seconds.");
}

TEST_F(AnimatorRecordingTest, TheOwnedControllerPlayableIsTheOwnOutputsSource)
{
    animator->SetControllerObject(&controller);
    ASSERT_NE(Owned(), nullptr);
    EXPECT_TRUE(Owned()->IsInitialised());
    EXPECT_EQ(OutputOf(*animator).GetSourcePlayable(), Owned());
    EXPECT_TRUE(animator->HasBoundPlayables());
    // Its trigger is the Animator's: the state machine leaves state 10 on it.
    EXPECT_EQ(animator->SetTrigger(3), 1);
    Frame(0.1);
    EXPECT_EQ(Machine().m_InTransition, 1);
    animator->SetControllerObject(nullptr);
    EXPECT_EQ(Owned(), nullptr);
    EXPECT_EQ(OutputOf(*animator).GetSourcePlayable(), nullptr);
}

TEST_F(AnimatorRecordingTest, ARingKeepsTheNewestFramesAndAListGrows)
{
    animator->SetControllerObject(&controller);
    struct Case
    {
        int32_t frames;
        float speed;
        std::vector<float> times;
        int32_t start, last;
    };
    const Case cases[] = {
        // Four steps of 0.5 s into a ring of 3: 0, 0.5, 1.0, 1.5 were written, the first replaced by the last.
        {3, 1.0f, {1.5f, 0.5f, 1.0f}, 1, 0},
        {0, 1.0f, {0.0f, 0.5f, 1.0f, 1.5f}, 0, 3},
        {0, 2.0f, {0.0f, 1.0f, 2.0f, 3.0f}, 0, 3},
        // At speed 0 every frame has the first one's time.
        {0, 0.0f, {0.0f, 0.0f, 0.0f, 0.0f}, 0, 3},
    };
    for (const Case& c : cases)
    {
        animator->SetSpeed(c.speed);
        ASSERT_TRUE(animator->StartRecording(c.frames));
        for (int i = 0; i < 4; ++i)
            Frame(0.5);
        EXPECT_EQ(Times(), c.times) << c.frames << " " << c.speed;
        EXPECT_EQ(animator->GetRecording().GetStartIndex(), c.start) << c.frames << " " << c.speed;
        EXPECT_EQ(animator->GetRecording().GetLastIndex(), c.last) << c.frames << " " << c.speed;
        EXPECT_EQ(animator->GetRecording().GetCurrentIndex(), c.last) << c.frames << " " << c.speed;
        animator->StopRecording();
    }
    // Stopped, nothing more is recorded.
    Frame(0.5);
    EXPECT_EQ(animator->GetRecording().GetFrameCount(), 4u);
}

TEST_F(AnimatorRecordingTest, PlaybackTakesTheRecordedStateAndStepsOnlyByTheSoughtRest)
{
    animator->SetControllerObject(&controller);
    ASSERT_TRUE(animator->StartRecording(0));
    Frame(0.5);  // frame at 0: state 10, no transition
    animator->SetTrigger(3);
    Frame(0.5);  // frame at 0.5: the transition started
    Frame(0.5);  // frame at 1.0: a further half second into it
    animator->StopRecording();
    Frame(0.5);
    Frame(0.5);  // the live machine finished the transition: state 11
    ASSERT_EQ(Machine().m_InTransition, 0);
    ASSERT_EQ(Machine().m_CurrentStateIndex, 1u);
    const float recordedTransition = animator->GetRecording().GetFrame(2).controller->m_StateMachineMemory[0].record->m_TransitionTime;

    ASSERT_TRUE(animator->StartPlayback());
    EXPECT_EQ(animator->GetRecorderMode(), Animator::kRecorderPlayback);
    EXPECT_EQ(Machine().m_CurrentStateIndex, 0u);
    EXPECT_EQ(Machine().m_InTransition, 0);
    EXPECT_EQ(Owned()->Memory()->m_InPlayback, 1);

    struct Seek
    {
        float time, frameTime;
        uint8_t inTransition;
    };
    const Seek seeks[] = {{0.7f, 0.5f, 1}, {1.0f, 1.0f, 1}, {5.0f, 1.0f, 1}, {-1.0f, 0.0f, 0}, {0.2f, 0.0f, 0}};
    for (const Seek& s : seeks)
    {
        animator->SetPlaybackTime(s.time);
        EXPECT_EQ(animator->GetPlaybackTime(), s.time);
        EXPECT_FLOAT_EQ(animator->GetPlaybackDelta(), s.time - s.frameTime) << s.time;
        EXPECT_EQ(Machine().m_InTransition, s.inTransition) << s.time;
    }
    // Frames while playing back step the machines only by the rest the seek left, never by the frame's own time.
    animator->SetPlaybackTime(1.0f);
    for (int i = 0; i < 3; ++i)
        Frame(0.5);
    EXPECT_EQ(Machine().m_InTransition, 1);
    EXPECT_FLOAT_EQ(Machine().m_TransitionTime, recordedTransition);
    EXPECT_EQ(Times(), (std::vector<float>{0.0f, 0.5f, 1.0f}));

    // Stopped, the machines run on their own again and finish the transition.
    animator->StopPlayback();
    EXPECT_EQ(Owned()->Memory()->m_InPlayback, 0);
    Frame(0.5);
    Frame(0.5);
    EXPECT_EQ(Machine().m_InTransition, 0);
    EXPECT_EQ(Machine().m_CurrentStateIndex, 1u);
}

TEST_F(AnimatorRecordingTest, PlaybackPlacesTheRootWhereTheFrameRecordedItAndAppliesNoBuiltInMotion)
{
    animator->SetControllerObject(&controller);
    auto* root = static_cast<Transform*>(animator->GetGameObject()->GetTransformComponent());
    const float half = std::sqrt(0.5f);
    // Frames at 0, 0.5 and 1.0 s with the root at x 0, 1 and 2, the last turned a quarter about y.
    ASSERT_TRUE(animator->StartRecording(0));
    for (int i = 0; i < 3; ++i)
    {
        root->WriteLocalPosition(Vector3f(float(i), 0, 0));
        root->WriteLocalRotation(i == 2 ? Quaternionf(0, half, 0, half) : Quaternionf(0, 0, 0, 1));
        Frame(0.5);
    }
    animator->StopRecording();
    struct Case
    {
        bool apply;
        float time;
        float x;
        float turn;  // the y part of the rotation
    };
    const Case cases[] = {
        {true, 0.0f, 0.0f, 0.0f},
        {true, 0.7f, 1.0f, 0.0f},
        {true, 1.0f, 2.0f, half},
        // Without root motion applied the recording does not move the root.
        {false, 1.0f, 10.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << "apply " << c.apply << " time " << c.time);
        root->WriteLocalPosition(Vector3f(10, 0, 0));
        root->WriteLocalRotation(Quaternionf(0, 0, 0, 1));
        animator->SetApplyRootMotion(c.apply);
        ASSERT_TRUE(animator->StartPlayback());
        ASSERT_TRUE(animator->SetPlaybackTime(c.time));
        const uint32_t builtin = animator->Counts().builtinRootMotions;
        Frame(0.5);
        Frame(0.5);
        EXPECT_NEAR(root->ComputeWorldPosition().x, c.x, 1e-5f);
        EXPECT_NEAR(root->ReadLocalRotation().y, c.turn, 1e-5f);
        EXPECT_EQ(animator->Counts().builtinRootMotions, builtin);
        animator->StopPlayback();
    }
    // Out of playback the built-in motion is offered again and the root stays where the Transform is.
    animator->SetApplyRootMotion(true);
    root->WriteLocalPosition(Vector3f(7, 0, 0));
    const uint32_t builtin = animator->Counts().builtinRootMotions;
    Frame(0.5);
    EXPECT_EQ(animator->Counts().builtinRootMotions, builtin + 1);
    EXPECT_NEAR(root->ComputeWorldPosition().x, 7.0f, 1e-5f);
    EXPECT_EQ(animator->GetRecording().GetFrameCount(), 3u);
}

TEST_F(AnimatorRecordingTest, AnAnimatorOnUnscaledTimeRecordsItsOwnSteps)
{
    // The world plays with the game clock at 0.25 a frame and the unscaled one at 0.5: an Animator on unscaled time
    // advances by 0.5, and so does its recording.
    animator->SetControllerObject(&controller);
    animator->SetUpdateMode(kAnimatorUpdateUnscaledTime);
    const bool wasPlaying = g_PlayerFrameState.isWorldPlayingThisFrame;
    g_PlayerFrameState.isWorldPlayingThisFrame = true;
    director->GameTime().unscaledDelta = 0.5f;
    ASSERT_TRUE(animator->StartRecording(0));
    for (int i = 0; i < 3; ++i)
        Frame(0.25);
    g_PlayerFrameState.isWorldPlayingThisFrame = wasPlaying;
    EXPECT_EQ(Times(), (std::vector<float>{0.0f, 0.5f, 1.0f}));
}

TEST_F(AnimatorRecordingTest, ANegativeSpeedWhileRecordingPlaysBack)
{
    animator->SetControllerObject(&controller);
    ASSERT_TRUE(animator->StartRecording(0));
    for (int i = 0; i < 3; ++i)
        Frame(0.5);
    animator->SetSpeed(-1.0f);
    EXPECT_TRUE(animator->IsPlayingBack());
    // Nothing is recorded while playing back; each frame seeks the time of the frame reached last plus the step.
    Frame(0.25);
    EXPECT_EQ(animator->GetRecording().GetFrameCount(), 3u);
    EXPECT_EQ(Owned()->Memory()->m_InPlayback, 1);
    EXPECT_EQ(animator->GetPlaybackTime(), 1.25f);
}

TEST_F(AnimatorRecordingTest, GivingUpTheOwnedControllerStopsTheRecorder)
{
    const struct
    {
        const char* what;
        std::function<void(Animator&, AnimationPlayableOutput&)> giveUp;
    } cases[] = {
        {"another source", [](Animator&, AnimationPlayableOutput& output) { output.SetSourcePlayable(nullptr); }},
        {"deactivated", [](Animator& a, AnimationPlayableOutput&) { a.GetGameObject()->Deactivate(0); }},
        {"another controller", [](Animator& a, AnimationPlayableOutput&) { a.SetControllerObject(nullptr); }},
    };
    for (const auto& c : cases)
    {
        Animator* subject = NewAnimator(c.what);
        subject->SetControllerObject(&controller);
        AnimatorControllerPlayable* owned = subject->GetOwnedControllerPlayable();
        ASSERT_NE(owned, nullptr) << c.what;
        ASSERT_TRUE(subject->StartRecording(4)) << c.what;
        c.giveUp(*subject, OutputOf(*subject));
        EXPECT_EQ(subject->GetRecorderMode(), Animator::kRecorderOff) << c.what;
        EXPECT_EQ(subject->GetOwnedControllerPlayable(), nullptr) << c.what;
        // Frames go on without recording and without touching the playable given up.
        PlayableGraph::Evaluate(GraphOf(*subject), 0.5);
        EXPECT_EQ(subject->GetRecording().GetStartIndex(), -1) << c.what;
    }
}

// Random sequences of recorder calls, speeds, frames and controller changes: after each step the recording's indices
// stay inside its frames, a mode other than off has its controller playable, and the machines' times stay finite.
TEST_F(AnimatorRecordingTest, RandomRecorderSequencesKeepTheRecordingSound)
{
    std::mt19937 random(20261230);
    int32_t recorded = 0;
    bool playedBack = false;
    animator->SetControllerObject(&controller);
    for (int step = 0; step < 600; ++step)
    {
        switch (random() % 9)
        {
        case 0: animator->StartRecording(int32_t(random() % 5)); break;
        case 1: animator->StopRecording(); break;
        case 2: animator->StartPlayback(); break;
        case 3: animator->SetPlaybackTime(float(int(random() % 40) - 10) * 0.1f); break;
        case 4: animator->SetSpeed(float(int(random() % 5) - 2) * 0.5f); break;
        case 5: animator->SetTrigger(3); break;
        case 6: animator->SetControllerObject(random() % 4 == 0 ? nullptr : &controller); break;
        default: Frame(double(random() % 4) * 0.25); break;
        }
        const AvatarPlayback& recording = animator->GetRecording();
        const int32_t frames = int32_t(recording.GetFrameCount());
        for (int32_t index : {recording.GetStartIndex(), recording.GetLastIndex(), recording.GetCurrentIndex()})
            ASSERT_TRUE(index >= -1 && index < frames) << step << ": " << index << " of " << frames;
        if (animator->GetRecorderMode() != Animator::kRecorderOff)
        {
            ASSERT_NE(Owned(), nullptr) << step;
        }
        if (Owned() != nullptr && Owned()->IsInitialised())
        {
            ASSERT_TRUE(std::isfinite(Machine().m_CurrentStatePreviousTime)) << step;
        }
        ASSERT_TRUE(std::isfinite(animator->GetPlaybackTime())) << step;
        recorded = std::max(recorded, frames);
        playedBack |= animator->IsPlayingBack() && recording.GetStartIndex() >= 0;
    }
    // The sequence reached both halves of the recorder.
    EXPECT_GT(recorded, 2);
    EXPECT_TRUE(playedBack);
}
} // namespace
