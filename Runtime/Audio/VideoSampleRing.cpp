/*
 * Sizes the ring and moves whole frames into and out of it. Write and read differ in the room they
 * work out and the counter they advance; both then go through MoveFrames, which copies up to the
 * buffer's end and goes on at its start. The writer changes only the written counter and the
 * reader only the read counter, which is why one thread on each side needs no lock.
 */
#include "Runtime/Audio/VideoSampleRing.h"
#include <algorithm>
#include <cstring>

uint32_t VideoSampleRingCapacity(uint32_t channels, uint32_t sampleRate)
{
    uint64_t limit = 8ull * std::min(channels, kVideoFeedMaxChannels) * std::min(sampleRate, kVideoFeedMaxSampleRate);
    // Without channels or rate the limit is 0, and taking 1 from it below would wrap around.
    if (limit <= 1)
        return 0;
    // A limit that is itself a power of two thus gives half of it: one channel at 4096 Hz has
    // 32768 bytes and gets 16384.
    limit -= 1;
    uint64_t capacity = 1;
    while (capacity * 2 <= limit)
        capacity *= 2;
    return static_cast<uint32_t>(capacity);
}

namespace
{
uint32_t SpanBytes(uint32_t room, uint32_t available, uint32_t wanted)
{
    return std::min(room, std::min(available, wanted));
}

// Moves up to `bytes` between the ring and a linear buffer in at most two spans of whole frames, advancing the
// side's own counter after each copy; a span too short for a frame is skipped. Answers the bytes copied.
uint32_t MoveFrames(VideoSampleRing& ring, uint8_t* linear, uint32_t bytes, uint32_t frame, std::atomic<uint32_t>& own,
                    uint32_t available, bool intoRing)
{
    auto copy = [&](uint32_t position, uint32_t offset, uint32_t length) {
        if (intoRing)
            std::memcpy(ring.buffer + position, linear + offset, length);
        else
            std::memcpy(linear + offset, ring.buffer + position, length);
    };
    uint32_t counter = own.load();
    // The mask works as a remainder because the capacity is a power of two, and it stays right
    // when the 32-bit counter wraps. With a capacity of 1024 a counter of 1072 gives position 48.
    uint32_t position = counter & (ring.capacity - 1);
    uint32_t first = SpanBytes(ring.capacity - position, available, bytes);
    // Cuts the span to whole frames: 248 bytes with 24-byte frames give 240.
    uint32_t firstWhole = first / frame * frame;
    copy(position, 0, firstWhole);
    if (firstWhole == bytes)
    {
        own.fetch_add(bytes);
        return bytes;
    }
    // Moves by the full span, not the copied part, so the tail too short for a frame is passed
    // over. Both sides must use the same channel count, or they would skip different amounts. The
    // copy comes before this step, so the other side does not see the bytes as ready too early.
    own.fetch_add(first);
    counter += first;
    available -= first;
    position = counter & (ring.capacity - 1);
    // If the first span ended because nothing more was available, available is now 0 and this span
    // is empty.
    uint32_t second = SpanBytes(ring.capacity - position, available, bytes - firstWhole);
    uint32_t secondWhole = second / frame * frame;
    if (secondWhole == 0)
    {
        own.fetch_add(second);
        return firstWhole;
    }
    copy(position, firstWhole, secondWhole);
    own.fetch_add(secondWhole);
    return firstWhole + secondWhole;
}
}  // namespace

uint32_t VideoSampleRingWrite(VideoSampleRing& ring, const float* samples, uint32_t sampleCount, uint32_t channels)
{
    // A channel count of 0 would make the frame size 0 and divide by zero in MoveFrames.
    if (!ring.buffer || ring.capacity == 0 || channels == 0)
        return 0;
    // The unsigned difference stays right after written has wrapped past read: 0x10 minus
    // 0xFFFFFFF0 is 32 bytes in use.
    uint32_t freeSpace = ring.capacity - (ring.written.load() - ring.read.load());
    // The cast drops const just to share MoveFrames; with intoRing true it does not write to this
    // buffer.
    uint8_t* source = reinterpret_cast<uint8_t*>(const_cast<float*>(samples));
    return MoveFrames(ring, source, sampleCount * 4, channels * 4, ring.written, freeSpace, true) / 4;
}

uint32_t VideoSampleRingRead(VideoSampleRing& ring, float* destination, uint32_t samplesWanted, uint32_t channels)
{
    if (!ring.buffer || ring.capacity == 0 || channels == 0)
        return 0;
    uint32_t used = ring.written.load() - ring.read.load();
    return MoveFrames(ring, reinterpret_cast<uint8_t*>(destination), samplesWanted * 4, channels * 4, ring.read, used,
                      false) / 4;
}
