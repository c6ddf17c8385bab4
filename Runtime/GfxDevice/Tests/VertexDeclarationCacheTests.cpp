/*
 * Checks that a vertex declaration cache creates one declaration per distinct layout, even when
 * eight threads ask at once, and that entries stay findable as they move from pending to
 * published. A subclass supplies the creation and deletion hooks and counts their calls; the
 * counters are atomic because creation runs on the asking threads.
 */
#include <gtest/gtest.h>
#include <atomic>
#include <thread>
#include <vector>
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/GfxDevice/VertexDeclarationCache.h"

namespace
{
class CountingCache : public VertexDeclarationCache
{
public:
    // Cleared here, while DeleteVertexDeclaration of this class can still be reached; in the base
    // destructor that override is gone.
    ~CountingCache() override { ClearDeclarations(); }
    std::atomic<int> created{0};
    std::atomic<int> deleted{0};

protected:
    VertexDeclaration* CreateVertexDeclaration(const VertexChannelLayout& layout) override
    {
        ++created;
        // Widen the window in which a second thread could race the creation.
        std::this_thread::yield();
        return VELMO_NEW(VertexDeclaration, kMemVertexData)(layout);
    }
    void DeleteVertexDeclaration(VertexDeclaration* declaration) override
    {
        ++deleted;
        VELMO_DELETE(declaration, kMemVertexData);
    }
};

// Layouts differ only in the offset of channel 1, so 12 and 13 are different cache keys.
VertexChannelLayout Layout(uint8_t offset)
{
    VertexChannelLayout layout;
    layout.channels[0] = ChannelInfo{0, 0, 0, 3};
    layout.channels[1] = ChannelInfo{0, offset, 0, 3};
    return layout;
}

TEST(VertexDeclarationCacheTest, TwoThreadsAskingForOneNewLayoutShareOneCreation)
{
    for (int round = 0; round < 50; ++round)
    {
        // A fresh cache makes the layout new again in every round.
        CountingCache cache;
        VertexDeclaration* seen[8] = {};
        std::vector<std::thread> threads;
        std::atomic<bool> go{false};
        for (int t = 0; t < 8; ++t)
            threads.emplace_back([&, t] {
                // Threads wait until all eight are started, so that their requests overlap.
                while (!go.load())
                    std::this_thread::yield();
                seen[t] = cache.GetVertexDeclaration(Layout(12));
            });
        go = true;
        for (std::thread& thread : threads)
            thread.join();
        for (int t = 1; t < 8; ++t)
            EXPECT_EQ(seen[0], seen[t]);
        EXPECT_EQ(1, cache.created.load());
    }
}

TEST(VertexDeclarationCacheTest, PublishedEntriesAndDistinctLayouts)
{
    CountingCache cache;
    VertexDeclaration* a = cache.GetVertexDeclaration(Layout(12));
    VertexDeclaration* b = cache.GetVertexDeclaration(Layout(13));
    EXPECT_NE(a, b);
    EXPECT_EQ(2u, cache.GetPendingCount());
    cache.PublishPendingDeclarations();
    EXPECT_EQ(0u, cache.GetPendingCount());
    EXPECT_EQ(2u, cache.GetPublishedCount());
    // The lookup now finds the published entry: nothing becomes pending and created stays at 2.
    EXPECT_EQ(a, cache.GetVertexDeclaration(Layout(12)));
    EXPECT_EQ(0u, cache.GetPendingCount());
    EXPECT_EQ(2, cache.created.load());
    cache.ClearDeclarations();
    EXPECT_EQ(2, cache.deleted.load());
    EXPECT_EQ(0u, cache.GetPublishedCount());
}
}  // namespace
