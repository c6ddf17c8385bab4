// An Animator's recording: frames of standalone copies of its avatar memory and its controller memory, each stamped
// with its time on the recording's own time line, kept in a ring of a fixed number of frames or in a list that grows;
// a seek picks the latest frame not after a time. Main thread.
#pragma once
#include <cstddef>
#include <cstdint>
#include "Runtime/Animation/RecordMemory/RecordAllocator.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"

namespace movrel
{
struct AvatarMemory;
struct ControllerMemory;
} // namespace movrel

struct AvatarPlaybackFrame
{
    // Null when empty, or (the controller) when no controller memory was given or a copy could not be had.
    movrel::AvatarMemory* avatar = nullptr;
    movrel::ControllerMemory* controller = nullptr;
    float time = 0.0f;
};

// The record trees cloned into one block each (alignment 16); null when the block cannot be had, the length reported
// either way.
movrel::AvatarMemory* CloneAvatarMemory(movrel::AvatarMemory& memory, movrel::memory::Allocator& allocator, size_t& length);
movrel::ControllerMemory* CloneControllerMemory(movrel::ControllerMemory& memory, movrel::memory::Allocator& allocator,
                                                size_t& length);

class AvatarPlayback
{
public:
    enum : int32_t { kNoFrameStorage = -1 };

    explicit AvatarPlayback(MemoryLabel label);
    virtual ~AvatarPlayback();
    AvatarPlayback(const AvatarPlayback&) = delete;
    AvatarPlayback& operator=(const AvatarPlayback&) = delete;

    // Empties the recording and sets its storage: a ring of `capacity` empty frames for 1 and more, a growing list
    // below 1 (kNoFrameStorage leaves none, so recording is refused).
    void SetFrameCapacity(int32_t capacity);
    // The first frame has time 0; each later one the time of the frame written or sought last plus `timeStep`.
    void RecordFrame(movrel::AvatarMemory& avatar, movrel::ControllerMemory* controller, float timeStep);
    // The latest frame whose time does not exceed `time` (the oldest when the time lies before all of them) becomes
    // the current one; its blobs are handed out (left untouched when empty, answering 0) and its time is answered.
    // The chosen controller copy's state machines are told to reset their playables.
    float SeekFrame(float time, movrel::AvatarMemory*& avatar, movrel::ControllerMemory*& controller);
    // Releases every frame's copies and empties the list; the capacity stays.
    void Clear();

    int32_t GetFrameCapacity() const { return m_FrameCapacity; }
    int32_t GetStartIndex() const { return m_StartIndex; }
    int32_t GetLastIndex() const { return m_LastIndex; }
    int32_t GetCurrentIndex() const { return m_CurrentIndex; }
    size_t GetFrameCount() const { return m_Frames.size(); }
    const AvatarPlaybackFrame& GetFrame(size_t index) const { return m_Frames[index]; }

private:
    int32_t Advance(int32_t index) const;
    void Release(AvatarPlaybackFrame& frame);

    dynamic_array<AvatarPlaybackFrame> m_Frames;
    int32_t m_FrameCapacity = kNoFrameStorage;
    int32_t m_StartIndex = -1;
    int32_t m_LastIndex = -1;
    int32_t m_CurrentIndex = -1;
    movrel::memory::MovrelAllocator m_BlobAllocator;
};
