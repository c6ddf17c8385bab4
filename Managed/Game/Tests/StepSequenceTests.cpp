// Step sequences played by the runner component as coroutines in stepped frames: sequential and parallel timing,
// nested sequences polled once per frame, empty sequences, gone targets, and the finished callback.
#include "Managed/Game/Tests/GameSceneTest.h"

#include <string>

namespace
{
using game_tests::GameSceneTest;

// Plays sequences on a runner component and measures their timing in whole frames. Step fills a
// sequence with recording steps, Run starts it, and each step's calls field tells whether it has
// been executed. The finished callback raises a static counter, which FramesUntilFinished watches
// while it steps frames. The frame length of 0.25 s is exact in binary, so four frames make
// exactly 1.0 s and the expected frame numbers do not suffer from rounding.
constexpr float kFrame = 0.25f;

class StepSequenceTest : public GameSceneTest
{
protected:
    void SetUp() override
    {
        GameSceneTest::SetUp();
        probe = reinterpret_cast<GameTests_TweenProbe_StaticFields*>(GameTests_TweenProbe_State(nullptr));
        // The counter is static, so an earlier case's completions have to be cleared.
        probe->s_Completions = 0;
        GameObject* host = Node("runner");
        runner = AddScript<Game_SequenceRunner>(*host, "SequenceRunner");
        runner->finished = GameTests_TweenProbe_Make(0, nullptr);
        target = AsComponent(TransformOf(*Node("target")));
    }
    static VelmoEngine_Component* AsComponent(VelmoEngine_Transform* t) { return corvan::vm::AsBase<VelmoEngine_Component>(t); }
    static Game_StepSequence* Sequence(VelmoEngine_Component* on, bool parallel) { return GameTests_Sequences_Make(on, parallel, nullptr); }
    // Returns the step so that the case can read its calls after the sequence has run.
    static GameTests_RecordingStep* Step(Game_StepSequence* sequence, float duration)
    {
        GameTests_RecordingStep* step = GameTests_RecordingStep_Make(duration, nullptr);
        Game_StepSequence_Add(sequence, &step->object, nullptr);
        return step;
    }
    // The frame (counted from 1) in which finished was called, or 0 within `limit` frames.
    int32_t FramesUntilFinished(int32_t limit)
    {
        // Counts from this call, not from Run, so a caller that stepped frames before has to add
        // them. The counter must be zero on entry, or the first frame already counts as the
        // finish.
        for (int32_t frame = 1; frame <= limit; ++frame)
        {
            Frame(kFrame);
            if (probe->s_Completions > 0)
                return frame;
        }
        return 0;
    }
    GameTests_TweenProbe_StaticFields* probe = nullptr;
    Game_SequenceRunner* runner = nullptr;
    VelmoEngine_Component* target = nullptr;
};
} // namespace

TEST_F(StepSequenceTest, ASequentialSequenceWaitsEachStepAndThenOneFrame)
{
    Game_StepSequence* sequence = Sequence(target, false);
    GameTests_RecordingStep* first = Step(sequence, 0.5f);
    GameTests_RecordingStep* second = Step(sequence, 0.0f);
    GameTests_RecordingStep* third = Step(sequence, 1.0f);
    Game_SequenceRunner_Run(runner, sequence, nullptr);
    // The first step is executed inside Run, before any frame has passed.
    EXPECT_EQ(first->calls, 1);
    EXPECT_EQ(second->calls, 0);
    Frame(kFrame);
    EXPECT_EQ(second->calls, 0);
    Frame(kFrame); // 0.5 s: the first wait ends, the second step and the third start in this frame
    EXPECT_EQ(second->calls, 1);
    EXPECT_EQ(third->calls, 1);
    // 1.5 s for the steps (frame 6), then one frame.
    EXPECT_EQ(FramesUntilFinished(20) + 2, 7);
    EXPECT_TRUE(sequence->isDone);
}

TEST_F(StepSequenceTest, AParallelSequenceWaitsForItsLongestStepAndOneFrame)
{
    Game_StepSequence* sequence = Sequence(target, true);
    // The longest step stands in the middle, so waiting for just the first or the last one would
    // finish too early.
    GameTests_RecordingStep* steps[] = {Step(sequence, 0.2f), Step(sequence, 1.0f), Step(sequence, 0.4f)};
    Game_SequenceRunner_Run(runner, sequence, nullptr);
    for (GameTests_RecordingStep* step : steps)
        EXPECT_EQ(step->calls, 1);
    // 1.0 s is frame 4; one more frame.
    EXPECT_EQ(FramesUntilFinished(20), 5);
}

TEST_F(StepSequenceTest, AParallelSequenceOfNestedSequencesEndsWhenBothHaveEnded)
{
    // The outer sequence has no target at all, and its nested sequences still run; this differs
    // from a target that was destroyed.
    Game_StepSequence* outer = Sequence(nullptr, true);
    Game_StepSequence* shortOne = Sequence(target, false);
    Step(shortOne, 0.25f);
    Game_StepSequence* longOne = Sequence(target, false);
    GameTests_RecordingStep* a = Step(longOne, 0.5f);
    GameTests_RecordingStep* b = Step(longOne, 0.5f);
    Game_StepSequence_Add(outer, &shortOne->object, nullptr);
    Game_StepSequence_Add(outer, &longOne->object, nullptr);
    Game_SequenceRunner_Run(runner, outer, nullptr);
    EXPECT_EQ(a->calls, 1);
    const int32_t finishedAt = FramesUntilFinished(20);
    EXPECT_EQ(b->calls, 1);
    EXPECT_TRUE(shortOne->isDone);
    EXPECT_TRUE(longOne->isDone);
    EXPECT_TRUE(outer->isDone);
    // The long one's steps end at 1.0 s (frame 4) and it is done a frame later; the outer sees that at its next poll.
    EXPECT_GE(finishedAt, 5);
    // The range leaves room for the order in which the nested and outer routines are polled. A
    // sequence that never finished would give 0 and fail the lower bound.
    EXPECT_LE(finishedAt, 7);
}

TEST_F(StepSequenceTest, AnEmptySequenceFinishesAfterOneFrame)
{
    Game_SequenceRunner_Run(runner, Sequence(target, false), nullptr);
    EXPECT_EQ(FramesUntilFinished(5), 1);
    Game_SequenceRunner_Run(runner, Sequence(target, true), nullptr);
    // Clears the first run's completion, which would otherwise end the count at frame 1
    // regardless. A finish raised inside Run would be wiped here too, and the helper would then
    // return 0.
    probe->s_Completions = 0;
    EXPECT_EQ(FramesUntilFinished(5), 1);
}

TEST_F(StepSequenceTest, ASequenceWhoseTargetIsGoneSkipsItsStepsAndStillFinishes)
{
    GameObject* doomed = Node("doomed");
    Game_StepSequence* sequence = Sequence(AsComponent(TransformOf(*doomed)), false);
    GameTests_RecordingStep* step = Step(sequence, 1.0f);
    Game_StepSequence_Add(sequence, nullptr, nullptr);
    // The target has to be gone before Run, as the first step would otherwise be executed there.
    DestroyGameObjectHierarchy(*doomed);
    Game_SequenceRunner_Run(runner, sequence, nullptr);
    EXPECT_EQ(step->calls, 0);
    // Had the 1.0 s step been waited for, the finish would come at frame 5.
    EXPECT_EQ(FramesUntilFinished(5), 1);
}

TEST_F(StepSequenceTest, WaitStepsWaitTheirDurationAndRunningANullSequenceStartsNothing)
{
    Game_StepSequence* sequence = Sequence(target, false);
    auto* wait = corvan::vm::NewObject<Game_WaitStep>(game_tests::ClassOf("Game", "Game", "WaitStep"));
    Game_WaitStep_ctor(wait, 0.75f, nullptr);
    Game_StepSequence_Add(sequence, &wait->object, nullptr);
    // Execute returns the seconds to wait, and a wait step needs no target for that.
    EXPECT_EQ(Game_WaitStep_Execute(wait, nullptr, nullptr), 0.75f);
    Game_SequenceRunner_Run(runner, nullptr, nullptr);
    Game_SequenceRunner_Run(runner, sequence, nullptr);
    // 0.75 s takes three frames, and the closing frame makes four. The null run before it must not
    // raise the callback, or this count would come out lower.
    EXPECT_EQ(FramesUntilFinished(10), 4);
}
