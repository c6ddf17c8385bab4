// The byte layout of device commands in a ThreadedStreamBuffer, one function per kind of payload item,
// so the client, the worker and the tests' reader place every item alike: 4-byte scalars at the current
// position, pointers, 64-bit values and groups moved up to a multiple of 8, byte runs padded to 4, and
// caller data blocks by pointer, inline or streamed in 4096-byte chunks.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include "Runtime/Foundation/Threads/ThreadedStreamBuffer.h"

namespace GfxCommandStream
{
constexpr size_t kStreamChunk = 4096;

inline size_t PaddedTo4(size_t n) { return (n + 3) & ~size_t(3); }

template<class T>
inline void Write(ThreadedStreamBuffer& q, const T& value)
{
    static_assert(sizeof(T) == 4, "4-byte scalars only: 8-byte values go through WritePointer or WriteInt64");
    std::memcpy(q.WriteReserve(4, 4), &value, 4);
}
inline void WriteFlag(ThreadedStreamBuffer& q, bool value)
{
    uint8_t* cell = static_cast<uint8_t*>(q.WriteReserve(4, 4));
    cell[0] = value ? 1 : 0;
    cell[1] = cell[2] = cell[3] = 0;
}
inline void WritePointer(ThreadedStreamBuffer& q, const void* pointer)
{
    std::memcpy(q.WriteReserve(8, 8), &pointer, 8);
}
inline void WriteInt64(ThreadedStreamBuffer& q, int64_t value) { std::memcpy(q.WriteReserve(8, 8), &value, 8); }
// A group of n bytes, 8-aligned, zeroed so its gaps hold no stale bytes.
inline uint8_t* WriteGroup(ThreadedStreamBuffer& q, size_t n)
{
    uint8_t* group = static_cast<uint8_t*>(q.WriteReserve(n, 8));
    std::memset(group, 0, n);
    return group;
}
template<class T>
inline void Put(uint8_t* group, size_t offset, const T& value)
{
    std::memcpy(group + offset, &value, sizeof(T));
}
inline void WriteBytes(ThreadedStreamBuffer& q, const void* data, size_t n)
{
    if (n == 0)
        return;
    uint8_t* room = static_cast<uint8_t*>(q.WriteReserve(PaddedTo4(n), 4));
    std::memcpy(room, data, n);
    std::memset(room + n, 0, PaddedTo4(n) - n);
}
inline void WriteStreamed(ThreadedStreamBuffer& q, const void* data, size_t n) { q.WriteChunked(data, n, 4, kStreamChunk); }

// The largest block a display list holds inline; a recording as a whole stays below 2 GiB.
constexpr size_t kMaxRecordedBlock = size_t(1) << 30;

// A caller's block: by pointer when asked; inline when empty or while a display list is recorded (a
// recording must hold its bytes); streamed otherwise, so a block may be larger than the ring. False, with
// nothing written, for a block too large for a recording.
inline bool WriteClientData(ThreadedStreamBuffer& q, const void* data, size_t n, bool byPointer, bool recording)
{
    if (byPointer)
    {
        WritePointer(q, data);
        q.CommitWrite();
    }
    else if (n == 0 || recording)
    {
        if (n > kMaxRecordedBlock)
            return false;
        q.CommitWrite();
        WriteBytes(q, data, n);
        q.CommitWrite();
    }
    else
        WriteStreamed(q, data, n);
    return true;
}

// Reader side: the same items at the same places. Values are copied out; groups and byte runs are
// used in place and stay valid until the reader commits.
template<class T>
inline T Read(ThreadedStreamBuffer& q)
{
    static_assert(sizeof(T) == 4, "4-byte scalars only");
    T value;
    std::memcpy(&value, q.ReadReserve(4, 4), 4);
    return value;
}
inline bool ReadFlag(ThreadedStreamBuffer& q) { return static_cast<const uint8_t*>(q.ReadReserve(4, 4))[0] != 0; }
template<class T = void>
inline T* ReadPointer(ThreadedStreamBuffer& q)
{
    T* pointer;
    std::memcpy(&pointer, q.ReadReserve(8, 8), 8);
    return pointer;
}
inline int64_t ReadInt64(ThreadedStreamBuffer& q)
{
    int64_t value;
    std::memcpy(&value, q.ReadReserve(8, 8), 8);
    return value;
}
inline const uint8_t* ReadGroup(ThreadedStreamBuffer& q, size_t n) { return static_cast<const uint8_t*>(q.ReadReserve(n, 8)); }
template<class T>
inline T Get(const uint8_t* group, size_t offset)
{
    T value;
    std::memcpy(&value, group + offset, sizeof(T));
    return value;
}
inline const uint8_t* ReadBytes(ThreadedStreamBuffer& q, size_t n)
{
    if (n == 0)
        return nullptr;
    return static_cast<const uint8_t*>(q.ReadReserve(PaddedTo4(n), 4));
}
}  // namespace GfxCommandStream
