// A published vertex-declaration hit (no lock) against a std::map lookup under a mutex, on one thread
// and with eight readers.
#include <benchmark/benchmark.h>
#include <map>
#include <mutex>
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/GfxDevice/VertexDeclarationCache.h"

namespace
{
const int kLayoutCount = 24;

VertexChannelLayout Layout(int i)
{
    VertexChannelLayout layout;
    layout.channels[0] = ChannelInfo{0, 0, 0, 3};
    layout.channels[1] = ChannelInfo{0, 12, 0, uint8_t(1 + i % 4)};
    // The offset 24 + i differs for each i below kLayoutCount, so the 24 layouts are distinct keys
    // although the channel 1 value repeats every 4.
    layout.channels[3] = ChannelInfo{0, uint8_t(24 + i), 0, 2};
    return layout;
}

class PlainCache : public VertexDeclarationCache
{
public:
    // The clearing has to happen here: once the base destructor runs, virtual calls no longer
    // reach this class's DeleteVertexDeclaration.
    ~PlainCache() override { ClearDeclarations(); }

protected:
    VertexDeclaration* CreateVertexDeclaration(const VertexChannelLayout& layout) override { return VELMO_NEW(VertexDeclaration, kMemVertexData)(layout); }
    void DeleteVertexDeclaration(VertexDeclaration* declaration) override { VELMO_DELETE(declaration, kMemVertexData); }
};

struct Caches
{
    Caches()
    {
        for (int i = 0; i < kLayoutCount; ++i)
            locked[Layout(i)] = cache.GetVertexDeclaration(Layout(i));
        // Publishing comes after the loop has requested every layout, so that the timed lookups
        // find published declarations and do not measure their creation.
        cache.PublishPendingDeclarations();
        for (int i = 0; i < kLayoutCount; ++i)
            layouts[i] = Layout(i);
    }
    PlainCache cache;
    // Holds the same pointers that the cache returned. The cache deletes the declarations; the map
    // only refers to them.
    std::map<VertexChannelLayout, VertexDeclaration*> locked;
    std::mutex mutex;
    VertexChannelLayout layouts[kLayoutCount];
};

Caches& Shared()
{
    static Caches s_Caches;
    return s_Caches;
}

void BM_PublishedDeclarationHit(benchmark::State& state)
{
    Caches& c = Shared();
    // Each thread starts at its own layout, so eight readers do not walk the table in step from
    // the same entry.
    int i = state.thread_index();
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(c.cache.GetVertexDeclaration(c.layouts[i % kLayoutCount]));
        ++i;
    }
}
BENCHMARK(BM_PublishedDeclarationHit)->Threads(1)->Threads(8)->UseRealTime();

void BM_MapLookupUnderMutex(benchmark::State& state)
{
    Caches& c = Shared();
    int i = state.thread_index();
    for (auto _ : state)
    {
        std::lock_guard<std::mutex> lock(c.mutex);
        // The result of find is dereferenced unchecked because the constructor filled the map from
        // the same Layout(i) values.
        benchmark::DoNotOptimize(c.locked.find(c.layouts[i % kLayoutCount])->second);
        ++i;
    }
}
BENCHMARK(BM_MapLookupUnderMutex)->Threads(1)->Threads(8)->UseRealTime();
}  // namespace
