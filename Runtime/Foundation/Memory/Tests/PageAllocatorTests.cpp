/*
 * Fills a fixed table of pages, from one thread and then from four at once, and follows a buffer
 * that carves aligned writes out of such pages. The allocator's request counter links the two
 * halves: a buffer raises it whenever it takes a page, so page changes can be read from the count.
 * Refusals show up as null pages plus log entries. In the buffer tests the allocator is declared
 * before the buffer that refers to it, so it is destroyed after it.
 */
#include "Runtime/Foundation/Memory/PageAllocator.h"
#include "Runtime/Foundation/Memory/PageBuffer.h"
#include "Runtime/Foundation/Utilities/Tests/RecordedLogEntries.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

TEST(PageAllocator, RefusesPagesBeyondTheTableWithItsNamedLimitMessage)
{
    auto allocator = std::make_unique<PageAllocator>("RenderNodeQueue", kMemTempJobAlloc);
    for (int i = 0; i < PageAllocator::kMaxPages; ++i)
        ASSERT_NE(allocator->AllocatePage(16), nullptr) << i;

    RecordedLogEntries log;
    EXPECT_EQ(allocator->AllocatePage(16), nullptr);
    // Fatal on mismatch, because the next line indexes the first entry.
    ASSERT_EQ(log.Count(), 1u);
    RecordedLogEntries::Entry entry = log.Entries()[0];
    EXPECT_EQ(entry.message, "RenderNodeQueue Page Allocator out of memory. Maximum allowed memory: 256.0 MB");
    EXPECT_EQ(entry.mode, 0x11);
    EXPECT_EQ(entry.line, 30);
    // The refused request is counted too, so the counter runs one past the table and is not a
    // number of live pages.
    EXPECT_EQ(allocator->GetRequestCount(), PageAllocator::kMaxPages + 1);

    // A release frees every page and the table starts again at index 0.
    allocator->ReleaseAllPages();
    EXPECT_EQ(allocator->GetRequestCount(), 0);
    EXPECT_NE(allocator->AllocatePage(16), nullptr);
    EXPECT_EQ(allocator->GetRequestCount(), 1);
}

TEST(PageAllocator, ConcurrentRequestsGetDistinctAlignedPages)
{
    auto allocator = std::make_unique<PageAllocator>("ScriptableRenderContext", kMemTempJobAlloc);
    const int kThreads = 4;
    // The thread count has to divide kMaxPages evenly; a remainder would leave the table short of
    // the total checked at the end.
    const int kPagesEach = PageAllocator::kMaxPages / kThreads;
    // Sized before the threads start, and each thread appends only to its own inner list, so no
    // lock is needed.
    std::vector<std::vector<void*>> pages(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kPagesEach; ++i)
                pages[t].push_back(allocator->AllocatePage(64));
        });
    for (std::thread& thread : threads)
        thread.join();

    // A page handed out twice collapses into one element and leaves the set smaller than the
    // table.
    std::set<void*> distinct;
    for (const std::vector<void*>& list : pages)
        for (void* page : list)
        {
            ASSERT_NE(page, nullptr);
            EXPECT_EQ(reinterpret_cast<uintptr_t>(page) % 64, 0u);
            distinct.insert(page);
        }
    EXPECT_EQ(distinct.size(), size_t(PageAllocator::kMaxPages));
    // The destructor releases the pages; a leak would show in the sanitizer build.
}

TEST(PageBuffer, StartsWithADefaultPageAndMovesToNewPagesWhenFull)
{
    auto allocator = std::make_unique<PageAllocator>("Test", kMemDefault);
    PageBuffer buffer(*allocator);
    ASSERT_NE(buffer.GetPage(), nullptr);
    EXPECT_EQ(buffer.GetCapacity(), int32_t(PageBuffer::kDefaultPageSize));
    EXPECT_EQ(buffer.GetUsed(), 0);
    EXPECT_EQ(allocator->GetRequestCount(), 1);

    uint8_t* firstPage = buffer.GetPage();
    EXPECT_EQ(buffer.Reserve(3, 1), firstPage);
    // The first reserve used bytes 0 to 2, so the next offset is 3; aligning to 8 skips to 8, and
    // 8 more bytes bring the used count to 16.
    EXPECT_EQ(buffer.Reserve(8, 8), firstPage + 8);
    EXPECT_EQ(buffer.GetUsed(), 16);

    // A write larger than the default page gets a page of exactly its size.
    std::vector<uint8_t> data(PageBuffer::kDefaultPageSize + 100, 0xAB);
    void* copy = buffer.Write(data.data(), data.size(), 16);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(buffer.GetPage(), firstPage);
    EXPECT_EQ(buffer.GetCapacity(), int32_t(data.size()));
    EXPECT_EQ(buffer.GetUsed(), int32_t(data.size()));
    EXPECT_EQ(memcmp(copy, data.data(), data.size()), 0);

    buffer.StartNewPage(1000);
    EXPECT_EQ(buffer.GetUsed(), 0);
    EXPECT_EQ(buffer.GetCapacity(), 1000);
    // One request each for the constructor, the oversized write and StartNewPage.
    EXPECT_EQ(allocator->GetRequestCount(), 3);

    // Clear detaches the buffer from its allocator as well as from its page.
    buffer.Clear();
    EXPECT_EQ(buffer.GetPage(), nullptr);
    EXPECT_EQ(buffer.GetAllocator(), nullptr);
    EXPECT_EQ(buffer.GetUsed(), 0);
}

TEST(PageBuffer, HasNoRoomWhenItsAllocatorIsExhausted)
{
    auto allocator = std::make_unique<PageAllocator>("Exhausted", kMemDefault);
    for (int i = 0; i < PageAllocator::kMaxPages; ++i)
        allocator->AllocatePage(16);

    // The recorder has to exist before the buffer, whose constructor already makes the first
    // refused request.
    RecordedLogEntries log;
    PageBuffer buffer(*allocator);
    void* room = buffer.Reserve(4, 4);
    EXPECT_EQ(log.Count(), 2u);   // the first page, then the retry

    EXPECT_EQ(buffer.GetPage(), nullptr);
    EXPECT_EQ(buffer.GetCapacity(), 0);
    EXPECT_EQ(room, nullptr);
}
