/*
 * Exercises the small objects the host hands to the physics kit, each on its own: the error
 * stream, the block allocator, the job dispatcher and the memory stream. The log tests create a
 * LogCapture before the report and then collect its entries with Take, so that order matters. The
 * stream tests compare sizes, capacity and bytes after writes and reads, over both the caller's
 * memory and memory the stream owns.
 */
#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include <vector>
#include "Runtime/Foundation/Threads/JobSystem.h"
#include "Runtime/Foundation/Threads/Tests/LogCapture.h"
#include "Runtime/Physics/ErrorStream.h"
#include "Runtime/Physics/MemoryStream.h"
#include "Runtime/Physics/NovodexAllocator.h"
#include "Runtime/Physics/PhysxJobDispatcher.h"

namespace
{
TEST(ErrorStream, ReportsByCode)
{
    struct Case
    {
        physx::PxErrorCode code;
        size_t lines;
        int mode;
        bool keepsFile;
    };
    const Case cases[] = {
        {physx::eDEBUG_WARNING, 0, 0, false},      {physx::ePERF_WARNING, 0, 0, false},
        {physx::eDEBUG_INFO, 1, kLogModeLog, false}, {physx::eINVALID_PARAMETER, 1, kLogModeError, true},
        {physx::eINTERNAL_ERROR, 1, kLogModeError, true},
    };
    ErrorStream stream;
    for (const Case& c : cases)
    {
        LogCapture capture;
        stream.reportError(c.code, "shape is invalid", "kit/Shape.cpp", 77);
        const std::vector<CapturedLogEntry> entries = capture.Take();
        ASSERT_EQ(c.lines, entries.size()) << c.code;
        // A dropped code leaves the list empty, so entries[0] below would be out of bounds.
        if (c.lines == 0)
            continue;
        EXPECT_EQ("[Physics.PhysX] shape is invalid", entries[0].message);
        EXPECT_EQ(c.mode, entries[0].mode & (kLogModeLog | kLogModeError));
        EXPECT_EQ(c.keepsFile ? std::string("kit/Shape.cpp") : std::string(), entries[0].file);
        EXPECT_EQ(c.keepsFile ? 77 : 0, entries[0].line);
    }
}

TEST(ErrorStream, CutsLongMessagesToTheBuffer)
{
    const std::string longText(20000, 'x');
    LogCapture capture;
    ErrorStream().reportError(physx::eINVALID_OPERATION, longText.c_str(), "f.cpp", 1);
    const std::vector<CapturedLogEntry> entries = capture.Take();
    ASSERT_EQ(1u, entries.size());
    // The whole message, its 16-character prefix included, ends one short of the capacity, which
    // is the room a terminating zero takes.
    EXPECT_EQ(size_t(kPhysicsErrorTextCapacity - 1), entries[0].message.size());
    EXPECT_EQ(0u, entries[0].message.find("[Physics.PhysX] xxx"));
}

TEST(NovodexAllocator, GivesAlignedBlocks)
{
    NovodexAllocator allocator;
    // None of these sizes is a multiple of 16, so the alignment checked below can't come from the
    // size asked for.
    for (size_t size : {size_t(1), size_t(24), size_t(4097)})
    {
        void* block = allocator.allocate(size, "type", "file", 1);
        ASSERT_NE(nullptr, block);
        EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(block) % 16);
        std::memset(block, 0xAB, size);
        allocator.deallocate(block);
    }
    allocator.deallocate(nullptr);
}

TEST(PhysxJobDispatcher, RunsAndReleasesEachTask)
{
    struct Task final : physx::PxBaseTask
    {
        int runs = 0;
        int releases = 0;
        void run() override { ++runs; }
        void release() override { ++releases; }
        const char* getName() const override { return "task"; }
    } task;
    PhysxJobDispatcher dispatcher;
    // The dispatcher gets a reference to a task on this stack frame, so the test must not return
    // before release has been called.
    dispatcher.submitTask(task);
    while (task.releases == 0)
        HelpWithOneJob();
    EXPECT_EQ(1, task.runs);
    EXPECT_EQ(uint32_t(GetJobWorkerThreadCount() + 1), dispatcher.getWorkerCount());
}

TEST(MemoryStream, GrowsInPagesForSmallWritesAndDoubleForLargeOnes)
{
    struct Case
    {
        uint32_t initialCapacity;
        uint32_t writeSize;
        uint32_t expectedCapacity;
    };
    // A write that ends short of the capacity doesn't grow the stream (99 of 100), one that fills
    // it exactly does (100 of 100). Growth adds 4096 for writes up to 4096 bytes; the larger 5000
    // gives twice the write, 10000.
    const Case cases[] = {{0, 10, 4096}, {0, 5000, 10000}, {100, 10, 100}, {100, 99, 100}, {100, 100, 100 + 4096}, {16, 4096, 16 + 4096}};
    for (const Case& c : cases)
    {
        MemoryStream stream(nullptr, c.initialCapacity);
        std::vector<uint8_t> bytes(c.writeSize, 0x5A);
        EXPECT_EQ(c.writeSize, stream.write(bytes.data(), c.writeSize));
        EXPECT_EQ(c.expectedCapacity, stream.GetCapacity()) << c.initialCapacity << " + " << c.writeSize;
        EXPECT_EQ(c.writeSize, stream.GetWrittenSize());
        EXPECT_EQ(0, std::memcmp(bytes.data(), stream.GetBuffer(), c.writeSize));
    }
}

TEST(MemoryStream, ReadsStopAtTheWrittenBytes)
{
    uint8_t source[60];
    for (int i = 0; i < 60; ++i)
        source[i] = uint8_t(i);
    MemoryStream input(source, sizeof(source));
    uint8_t out[100];
    EXPECT_EQ(60u, input.read(out, 100));
    EXPECT_EQ(0, std::memcmp(source, out, 60));
    EXPECT_EQ(0u, input.read(out, 100));
    EXPECT_FALSE(input.OwnsBuffer());

    // An owned stream's capacity is mostly unwritten: a read gives back the written bytes only.
    MemoryStream owned(nullptr, 0);
    owned.write(source, 10);
    EXPECT_EQ(10u, owned.read(out, 100));
    EXPECT_EQ(0u, owned.read(out, 100));
    // Reads and writes keep separate positions: ten bytes are already read, so the next read
    // yields just these five, starting with source[10], which is 10.
    owned.write(source + 10, 5);
    EXPECT_EQ(5u, owned.read(out, 100));
    EXPECT_EQ(10, out[0]);
}

TEST(MemoryStream, WritingPastTheCallersBytesMovesToAnOwnedCopy)
{
    uint8_t source[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    MemoryStream stream(source, sizeof(source));
    const uint8_t extra[12] = {9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9};
    // Four bytes fit in the caller's eight, so they are written in place and source[0] becomes 9.
    stream.write(extra, 4);
    EXPECT_FALSE(stream.OwnsBuffer());
    EXPECT_EQ(9, source[0]);
    // 4 + 12 = 16 no longer fits in 8, so the stream takes its own memory of 8 + 4096 bytes and
    // carries the first four over.
    stream.write(extra, 12);
    EXPECT_TRUE(stream.OwnsBuffer());
    EXPECT_EQ(16u, stream.GetWrittenSize());
    EXPECT_EQ(8u + 4096u, stream.GetCapacity());
    uint8_t out[32];
    EXPECT_EQ(16u, stream.read(out, 32));
}
}  // namespace
