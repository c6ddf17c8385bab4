// The change count: notes from several threads at once are never lost, so a reader that kept the count after one of
// them sees it move for the next.
#include "Runtime/Foundation/Utilities/ChangeCount.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

TEST(ChangeCount, NotesFromThreadsAtOnceAreAllCounted)
{
    ChangeCount count;
    constexpr int kThreads = 4;
    constexpr int kNotesEach = 200000;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&count] {
            for (int i = 0; i < kNotesEach; ++i)
                count.Note();
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(count.Current(), uint64_t(kThreads) * kNotesEach);
}
