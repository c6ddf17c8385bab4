/*
 * Records cloned frames and moves three indices over them: the oldest frame, the last one written
 * and the current one. A start index of -1 means nothing is recorded. RecordFrame continues from
 * the current frame, and SeekFrame moves only that index, so a seek decides where the next
 * recording goes on. Each frame owns its two blobs, which come from m_BlobAllocator and go back to
 * it through Release.
 */
#include "Runtime/Animation/Animator/AvatarPlayback.h"

#include "Runtime/Animation/RecordMemory/RecordClone.h"
#include "Runtime/Animation/Records/AvatarRecords.h"
#include "Runtime/Animation/Records/ControllerRecords.h"
#include "Runtime/Animation/Records/StateMachineRecords.h"
#include "Runtime/Foundation/Logging/LogAssert.h"

movrel::AvatarMemory* CloneAvatarMemory(movrel::AvatarMemory& memory, movrel::memory::Allocator& allocator, size_t& length)
{
    return movrel::CloneRecord(memory, allocator, length);
}

movrel::ControllerMemory* CloneControllerMemory(movrel::ControllerMemory& memory, movrel::memory::Allocator& allocator,
                                                size_t& length)
{
    return movrel::CloneRecord(memory, allocator, length);
}

AvatarPlayback::AvatarPlayback(MemoryLabel label) : m_Frames(label), m_BlobAllocator(label) {}

AvatarPlayback::~AvatarPlayback()
{
    Clear();
}

int32_t AvatarPlayback::Advance(int32_t index) const
{
    // A ring of 3 runs 0, 1, 2, 0, while a list just counts up. From -1 both give 0, the first
    // slot.
    return m_FrameCapacity >= 1 ? (index + 1) % m_FrameCapacity : index + 1;
}

void AvatarPlayback::Release(AvatarPlaybackFrame& frame)
{
    m_BlobAllocator.Deallocate(frame.avatar);
    m_BlobAllocator.Deallocate(frame.controller);
    // Emptying the slot keeps a later Release from freeing the same blobs twice.
    frame = AvatarPlaybackFrame();
}

void AvatarPlayback::Clear()
{
    for (AvatarPlaybackFrame& frame : m_Frames)
        Release(frame);
    m_Frames.clear();
    m_StartIndex = -1;
    m_LastIndex = -1;
    m_CurrentIndex = -1;
}

void AvatarPlayback::SetFrameCapacity(int32_t capacity)
{
    Clear();
    m_FrameCapacity = capacity;
    // A ring is written in place from its first record on: every slot exists, empty, before then.
    if (capacity >= 1)
        m_Frames.resize_initialized(size_t(capacity), AvatarPlaybackFrame());
}

void AvatarPlayback::RecordFrame(movrel::AvatarMemory& avatar, movrel::ControllerMemory* controller, float timeStep)
{
    if (m_FrameCapacity == kNoFrameStorage)
    {
        VELMO_LOG_WARNING("Could not record Animator. Frame allocation has failed.");
        return;
    }
    AvatarPlaybackFrame frame;
    // Read before the index moves and before a slot is released, since in a ring of 1 the previous
    // frame is the one overwritten. With frames at 0, 0.5 and 1.0, a seek to 0.5 and a step of
    // 0.25 give 0.75.
    frame.time = m_StartIndex == -1 ? 0.0f : m_Frames[size_t(m_CurrentIndex)].time + timeStep;
    size_t length = 0;
    frame.avatar = CloneAvatarMemory(avatar, m_BlobAllocator, length);
    if (controller != nullptr)
        frame.controller = CloneControllerMemory(*controller, m_BlobAllocator, length);

    m_CurrentIndex = Advance(m_CurrentIndex);
    // The first record moves the start from -1 to 0. In a full ring of 3 the fourth record lands
    // on slot 0, the oldest, so the start moves on to 1.
    if (m_StartIndex == m_CurrentIndex || m_StartIndex == -1)
        m_StartIndex = Advance(m_StartIndex);
    m_LastIndex = m_CurrentIndex;
    if (m_FrameCapacity >= 1)
    {
        // A reused ring slot still owns the copies of the frame it held.
        Release(m_Frames[size_t(m_CurrentIndex)]);
        m_Frames[size_t(m_CurrentIndex)] = frame;
    }
    else
    {
        // Recording after a seek back continues from the sought frame: the frames after it are dropped, so the new
        // frame is the list's last and every seek can reach it.
        while (m_Frames.size() > size_t(m_CurrentIndex))
        {
            Release(m_Frames.back());
            m_Frames.pop_back();
        }
        m_Frames.push_back(frame);
    }
}

float AvatarPlayback::SeekFrame(float time, movrel::AvatarMemory*& avatar, movrel::ControllerMemory*& controller)
{
    if (m_StartIndex == -1)
        return 0.0f;
    // One past the last frame. In a full ring with start 1 and last 0 this is 1 again, and the
    // walk visits 1, 2, 0.
    const int32_t stop = Advance(m_LastIndex);
    int32_t chosen = m_LastIndex;
    int32_t previous = m_StartIndex;
    int32_t index = m_StartIndex;
    // A full ring starts where it stops: the walk visits the start first, and never more frames than there are.
    for (size_t visited = 0; visited < m_Frames.size(); ++visited)
    {
        // Stops at the first frame later than the time and takes the one before it: with 0, 0.5
        // and 1.0, a time of 0.7 picks 0.5. If the very first is later, previous is still the
        // start; if none is, the last frame stays chosen.
        if (m_Frames[size_t(index)].time > time)
        {
            chosen = previous;
            break;
        }
        previous = index;
        index = Advance(index);
        if (index == stop)
            break;
    }
    // The last index stays, so later frames can still be sought until something is recorded.
    m_CurrentIndex = chosen;
    AvatarPlaybackFrame& frame = m_Frames[size_t(chosen)];
    avatar = frame.avatar;
    controller = frame.controller;
    // The flag is set in the stored copy itself, so it is still set when the frame is sought
    // again.
    if (frame.controller != nullptr)
        for (uint32_t i = 0; i < frame.controller->m_StateMachineMemory.count; ++i)
            if (movrel::StateMachineMemory* machine = frame.controller->m_StateMachineMemory[i].record.Get())
                machine->m_ResetPlayableGraph = 1;
    return frame.time;
}
