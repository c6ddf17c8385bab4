// Throughput of the threaded ring between two threads against a single-thread memcpy of the same bytes.
#include "Runtime/Foundation/Threads/ThreadedStreamBuffer.h"
#include <benchmark/benchmark.h>
#include <cstring>
#include <thread>
#include <vector>

namespace
{
    // Must be a multiple of the items per commit: 64 items per commit gives 64 commits, while a
    // remainder would leave the last items uncommitted.
    const int kItemsPerIteration = 4096;

    void StreamItemsBetweenThreads(benchmark::State& state)
    {
        const size_t itemSize = static_cast<size_t>(state.range(0));
        const int itemsPerCommit = static_cast<int>(state.range(1));
        std::vector<char> item(itemSize, 'x');
        for (auto _ : state)
        {
            // Each iteration builds a new ring and reader thread, so their setup is timed too. The
            // ring holds 65,536 bytes: 4096 items of 16 bytes add up to exactly that, items of 256
            // bytes to sixteen times as much.
            ThreadedStreamBuffer stream(ThreadedStreamBuffer::kModeThreaded, 64 * 1024, kMemDefault);
            std::thread reader([&] {
                // Must be at least as large as the largest item size registered below, which is
                // 256.
                char sink[256];
                for (int i = 0; i < kItemsPerIteration; ++i)
                {
                    memcpy(sink, stream.ReadReserve(itemSize), itemSize);
                    if ((i + 1) % itemsPerCommit == 0)
                        stream.CommitRead();
                    benchmark::DoNotOptimize(sink);
                }
            });
            for (int i = 0; i < kItemsPerIteration; ++i)
            {
                memcpy(stream.WriteReserve(itemSize), item.data(), itemSize);
                if ((i + 1) % itemsPerCommit == 0)
                    stream.CommitWrite();
            }
            // The reader uses stream by reference, so it has to end before the stream is
            // destroyed.
            reader.join();
        }
        state.SetBytesProcessed(state.iterations() * kItemsPerIteration * static_cast<int64_t>(itemSize));
    }
    // Arguments: item size, items per commit (a power of two dividing the item count).
    BENCHMARK(StreamItemsBetweenThreads)->Args({16, 1})->Args({64, 1})->Args({256, 1})->Args({64, 64})->UseRealTime();

    void MemcpyItems(benchmark::State& state)
    {
        const size_t itemSize = static_cast<size_t>(state.range(0));
        std::vector<char> item(itemSize, 'x');
        std::vector<char> ring(64 * 1024);
        for (auto _ : state)
        {
            size_t offset = 0;
            for (int i = 0; i < kItemsPerIteration; ++i)
            {
                // Starts over when the next item would not fit whole. With 256-byte items that
                // happens after 256 items, giving 16 laps per iteration.
                if (offset + itemSize > ring.size())
                    offset = 0;
                memcpy(ring.data() + offset, item.data(), itemSize);
                offset += itemSize;
            }
            benchmark::DoNotOptimize(ring.data());
        }
        state.SetBytesProcessed(state.iterations() * kItemsPerIteration * static_cast<int64_t>(itemSize));
    }
    BENCHMARK(MemcpyItems)->Arg(16)->Arg(64)->Arg(256);
}
