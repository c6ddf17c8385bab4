// An Animator's recording: a ring that replaces its oldest frame once full, a list that grows, seeks that pick the
// latest frame not after a time, copies that stand alone, and refused recording without frame storage.
#include <gtest/gtest.h>
#include <vector>
#include "Runtime/Animation/Animator/AvatarPlayback.h"
#include "Runtime/Animation/Records/AvatarRecords.h"
#include "Runtime/Animation/Records/ControllerRecords.h"
#include "Runtime/Animation/Records/StateMachineRecords.h"
#include "Runtime/Foundation/Threads/Tests/LogCapture.h"

namespace
{
using movrel::AvatarMemory;
using movrel::ControllerMemory;

// Lists the times in slot order, not in order of time. For a ring that has wrapped, the newest
// frame can therefore come first.
std::vector<float> TimesFrom(const AvatarPlayback& playback)
{
    std::vector<float> times;
    for (size_t i = 0; i < playback.GetFrameCount(); ++i)
        times.push_back(playback.GetFrame(i).time);
    return times;
}

// Four frames go into three slots. A frame's time is the previous frame's plus the given step,
// with the first at 0, so the times are 0, 0.5, 1.0 and 1.5, and the last one replaces the frame
// in slot 0.
TEST(AvatarPlaybackTest, AFullRingReplacesItsOldestFrame)
{
    AvatarPlayback playback(kMemAnimation);
    playback.SetFrameCapacity(3);
    // The ring exists, empty, before the first frame.
    ASSERT_EQ(playback.GetFrameCount(), 3u);
    EXPECT_EQ(playback.GetFrame(2).avatar, nullptr);
    AvatarMemory memory;
    for (int i = 0; i < 4; ++i)
    {
        // The weight numbers the frames, which shows whose copy a slot holds: after the wrap slot
        // 0 has 3 and slot 1 still has 1. Frames that shared `memory` would both show 3.
        memory.pivotWeight = float(i);
        playback.RecordFrame(memory, nullptr, 0.5f);
    }
    EXPECT_EQ(TimesFrom(playback), (std::vector<float>{1.5f, 0.5f, 1.0f}));
    // The oldest frame is now in slot 1, just after the newest in slot 0. Recording also moves the
    // current index to the frame it wrote.
    EXPECT_EQ(playback.GetStartIndex(), 1);
    EXPECT_EQ(playback.GetLastIndex(), 0);
    EXPECT_EQ(playback.GetCurrentIndex(), 0);
    // Each frame holds its own copy, taken when it was recorded.
    ASSERT_NE(playback.GetFrame(0).avatar, nullptr);
    EXPECT_NE(playback.GetFrame(0).avatar, &memory);
    EXPECT_EQ(playback.GetFrame(0).avatar->pivotWeight, 3.0f);
    EXPECT_EQ(playback.GetFrame(1).avatar->pivotWeight, 1.0f);
    EXPECT_EQ(playback.GetFrame(0).controller, nullptr);
}

TEST(AvatarPlaybackTest, SeeksPickTheLatestFrameNotAfterTheTime)
{
    // Times and indices are written for the list. The ring uses the same cases, moved by `offset`
    // in time and by `shift` in slots.
    struct Case
    {
        float time;
        float chosen;
        int32_t index;
    };
    // Frames at 0, 0.5 and 1.0, in a list and in a ring that has wrapped once (its oldest frame in slot 1).
    for (int32_t capacity : {0, 3})
    {
        AvatarPlayback playback(kMemAnimation);
        playback.SetFrameCapacity(capacity);
        AvatarMemory memory;
        // The fourth frame makes the ring drop the one at time 0, so it holds 0.5, 1.0 and 1.5
        // where the list holds 0, 0.5 and 1.0.
        const int frames = capacity == 3 ? 4 : 3;
        for (int i = 0; i < frames; ++i)
            playback.RecordFrame(memory, nullptr, 0.5f);
        const float offset = capacity == 3 ? 0.5f : 0.0f;
        const int32_t shift = capacity == 3 ? 1 : 0;
        // A time between two frames picks the earlier one, an exact time picks its own frame, and
        // times beyond either end pick the last or the first.
        for (const Case& c : {Case{0.7f, 0.5f, 1}, Case{1.0f, 1.0f, 2}, Case{5.0f, 1.0f, 2}, Case{-1.0f, 0.0f, 0}})
        {
            AvatarMemory* avatar = nullptr;
            ControllerMemory* controller = nullptr;
            // In the ring the first case seeks 0.7 + 0.5 = 1.2 and gets the frame at 1.0, in slot
            // (1 + 1) % 3 = 2. The frame times are multiples of 0.5, which a float holds exactly,
            // so plain equality will do.
            EXPECT_EQ(playback.SeekFrame(c.time + offset, avatar, controller), c.chosen + offset) << capacity << " " << c.time;
            const int32_t index = capacity == 3 ? (c.index + shift) % 3 : c.index;
            EXPECT_EQ(playback.GetCurrentIndex(), index) << capacity << " " << c.time;
            EXPECT_EQ(avatar, playback.GetFrame(size_t(index)).avatar);
        }
    }
}

TEST(AvatarPlaybackTest, AnEmptyBufferSeeksToNothingAndRecordingNeedsStorage)
{
    AvatarPlayback playback(kMemAnimation);
    AvatarMemory memory;
    // Starts at a real object and not at null, so that the check after the seek can tell "left
    // alone" from "set to null".
    AvatarMemory* avatar = &memory;
    ControllerMemory* controller = nullptr;
    EXPECT_EQ(playback.SeekFrame(1.0f, avatar, controller), 0.0f);
    EXPECT_EQ(avatar, &memory);

    LogCapture log;
    // SetFrameCapacity was not called, so there is no storage. That differs from a capacity of 0,
    // which asks for a growing list. Recording twice shows that the warning comes for each refused
    // frame, not only for the first.
    playback.RecordFrame(memory, nullptr, 0.5f);
    playback.RecordFrame(memory, nullptr, 0.5f);
    const std::vector<CapturedLogEntry> entries = log.Take();
    ASSERT_EQ(entries.size(), 2u);
    for (const CapturedLogEntry& entry : entries)
    {
        EXPECT_EQ(entry.message, "Could not record Animator. Frame allocation has failed.");
        EXPECT_EQ(entry.mode, kLogModeWarning);
    }
    EXPECT_EQ(playback.GetFrameCount(), 0u);
    EXPECT_EQ(playback.GetStartIndex(), -1);
}

// The list holds 0, 0.5, 1.0 and 1.5. Seeking 0.6 makes the frame at 0.5 current, and the next one
// is recorded at 0.5 + 0.25 = 0.75 in slot 2. The frames at 1.0 and 1.5 are dropped, so a seek to
// 10 ends at 0.75.
TEST(AvatarPlaybackTest, RecordingAfterASeekBackContinuesFromTheSoughtFrame)
{
    AvatarPlayback playback(kMemAnimation);
    playback.SetFrameCapacity(0);
    AvatarMemory memory;
    for (int i = 0; i < 4; ++i)
        playback.RecordFrame(memory, nullptr, 0.5f);
    AvatarMemory* avatar = nullptr;
    ControllerMemory* controller = nullptr;
    playback.SeekFrame(0.6f, avatar, controller);
    playback.RecordFrame(memory, nullptr, 0.25f);
    EXPECT_EQ(TimesFrom(playback), (std::vector<float>{0.0f, 0.5f, 0.75f}));
    EXPECT_EQ(playback.GetLastIndex(), 2);
    EXPECT_EQ(playback.SeekFrame(10.0f, avatar, controller), 0.75f);
}

TEST(AvatarPlaybackTest, ASoughtControllerCopyResetsItsStateMachines)
{
    // The controller memory only points at these local arrays, so they have to outlive it.
    movrel::StateMachineMemory machines[2];
    std::vector<movrel::RecordPointer<movrel::StateMachineMemory>> pointers(2);
    pointers[0].record = &machines[0];
    pointers[1].record = &machines[1];
    float weights[2] = {1.0f, 0.5f};
    ControllerMemory controller;
    controller.m_StateMachineMemory.count = 2;
    controller.m_StateMachineMemory.data = pointers.data();
    controller.m_LayerWeights.count = 2;
    controller.m_LayerWeights.data = weights;
    controller.m_FirstEval = 2;

    AvatarPlayback playback(kMemAnimation);
    playback.SetFrameCapacity(2);
    AvatarMemory memory;
    playback.RecordFrame(memory, &controller, 0.5f);
    AvatarMemory* avatar = nullptr;
    ControllerMemory* sought = nullptr;
    // The only frame has time 0, although it was recorded with a step of 0.5.
    playback.SeekFrame(0.0f, avatar, sought);
    ASSERT_NE(sought, nullptr);
    ASSERT_NE(sought, &controller);
    EXPECT_EQ(sought->m_FirstEval, 2);
    EXPECT_EQ(sought->m_LayerWeights[1], 0.5f);
    // The flag is set in the state machines the copy points to. The check on `machines` below
    // therefore also proves a deep copy: with shared state machines the flag would show up there
    // too.
    for (uint32_t i = 0; i < 2; ++i)
        EXPECT_EQ(sought->m_StateMachineMemory[i].record->m_ResetPlayableGraph, 1);
    // The recorded state is not touched.
    EXPECT_EQ(machines[0].m_ResetPlayableGraph, 0);
}
} // namespace
