/*
 * Drives the in-memory body handlers by hand, with no transport, and checks capacity, progress and
 * byte counts after each step. Each test owns the handler it creates and gives it up with Release
 * at the end. The checks are EXPECT rather than ASSERT, so a failed one still lets the test reach
 * that Release.
 */
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Runtime/WebRequest/DownloadHandler.h"
#include "Runtime/WebRequest/UploadHandler.h"

namespace
{
// The same length is announced before every chunk, and the capacity must stay at 1000 instead of
// growing again. Progress is received over announced bytes: 250 / 1000 is 0.25.
TEST(BodyHandlers, AnnouncedLengthIsReservedOnce)
{
    DownloadHandlerBuffer* handler = new DownloadHandlerBuffer();
    const std::string chunk(250, 'x');
    const float expected[] = {0.25f, 0.5f, 0.75f, 1.0f};
    for (float progress : expected)
    {
        handler->ReceiveContentLength(1000);
        handler->ReceiveData(chunk.data(), chunk.size());
        EXPECT_EQ(handler->GetCapacity(), 1000u);
        EXPECT_FLOAT_EQ(handler->GetProgress(), progress);
    }
    handler->CompleteContent();
    EXPECT_FLOAT_EQ(handler->GetProgress(), 1.0f);
    EXPECT_EQ(handler->GetReceivedLength(), 1000u);
    EXPECT_EQ(handler->GetReceivedBytes(), 1000u);
    handler->Release();
}

// With 0 announced, progress is measured against the capacity. The third chunk needs 300 bytes, so
// 200 doubles to 400 and progress is 0.75; the fifth needs 500, giving 800 and 0.625.
TEST(BodyHandlers, UnknownLengthDoublesTheCapacity)
{
    DownloadHandlerBuffer* handler = new DownloadHandlerBuffer();
    const std::string chunk(100, 'y');
    const uint64_t capacities[] = {100, 200, 400, 400, 800};
    const float progress[] = {1.0f, 1.0f, 0.75f, 1.0f, 0.625f};
    for (size_t i = 0; i < 5; ++i)
    {
        handler->ReceiveContentLength(0);
        handler->ReceiveData(chunk.data(), chunk.size());
        EXPECT_EQ(handler->GetCapacity(), capacities[i]) << i;
        EXPECT_FLOAT_EQ(handler->GetProgress(), progress[i]) << i;
    }
    handler->Release();
}

// A server may announce any length; the body reserves a bounded amount and grows only with real data.
TEST(BodyHandlers, AHugeAnnouncedLengthReservesAtMostSixteenMegabytes)
{
    DownloadHandlerBuffer* handler = new DownloadHandlerBuffer();
    handler->ReceiveContentLength(0xFFFFFFFFu);
    EXPECT_EQ(handler->GetCapacity(), DownloadHandlerBuffer::kMaxReservedLength);
    handler->ReceiveData("0123456789", 10);
    EXPECT_EQ(handler->GetReceivedLength(), 10u);
    // Ten bytes fit in the reservation, so receiving them must not change the capacity.
    EXPECT_EQ(handler->GetCapacity(), DownloadHandlerBuffer::kMaxReservedLength);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(handler->GetDataPointer()), 10), "0123456789");
    handler->Release();
}

TEST(BodyHandlers, RawUploadReadsInPiecesAndRewinds)
{
    const char payload[] = "0123456789";
    UploadHandlerRaw* handler = new UploadHandlerRaw(payload, 10);
    char buffer[4];
    // Ten bytes read four at a time: 4, 4, the remaining 2, then 0 at the end of the body.
    const uint64_t reads[] = {4, 4, 2, 0};
    const float progress[] = {0.4f, 0.8f, 1.0f, 1.0f};
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(handler->Read(buffer, 1, 4), reads[i]) << i;
        EXPECT_FLOAT_EQ(handler->GetProgress(), progress[i]) << i;
    }
    EXPECT_EQ(handler->GetRemaining(), 0u);
    handler->Rewind();
    EXPECT_EQ(handler->GetRemaining(), 10u);
    // Two items of two bytes return 4, so the result counts bytes and not items.
    EXPECT_EQ(handler->Read(buffer, 2, 2), 4u);
    EXPECT_EQ(std::string(buffer, 4), "0123");
    handler->Release();
}

// A handler without data answers differently from one read to its end, which returns 0. Its
// progress is already 1.
TEST(BodyHandlers, AnEmptyRawUploadAnswersReadsWithTheFailureValue)
{
    UploadHandlerRaw* handler = new UploadHandlerRaw();
    char buffer[4];
    EXPECT_EQ(handler->GetRemaining(), 0u);
    EXPECT_FLOAT_EQ(handler->GetProgress(), 1.0f);
    EXPECT_EQ(handler->Read(buffer, 1, 4), kUploadReadFailed);
    EXPECT_EQ(kUploadReadFailed, 0xFFFFFFFFu);
    handler->Release();
}
} // namespace
