// Which share of a stage a job of the canvas batch build takes: each thread asks for the share of its own slot (the
// job workers by index, any other thread after them) and takes the next free one when that is gone. A share's data
// then stays with one thread from stage to stage and from build to build: on the shared virtual machine a cache line
// handed from one core to another costs 150 to 600 ns, and a job whose share another thread wrote last ran up to
// three times as long as the same job on its writer.
#pragma once
#include <atomic>
#include <cstdint>
#include "Runtime/Foundation/Threads/JobRanges.h"

namespace UI
{
// The calling thread's slot: a main-queue worker's index, the worker count for any other thread.
int CanvasShareSlot();

// One stage's claims; reset by whoever sets the stage up, before its jobs can run.
struct CanvasShareClaims
{
    std::atomic<uint8_t> taken[kMaxJobsPerParallelFor];

    void Reset()
    {
        for (std::atomic<uint8_t>& t : taken)
            t.store(0, std::memory_order_relaxed);
    }
    // One of [0, count) that no other call took: the slot's own (slot modulo count) when free. As many calls as
    // shares each get one.
    int Claim(int count);
};
}  // namespace UI
