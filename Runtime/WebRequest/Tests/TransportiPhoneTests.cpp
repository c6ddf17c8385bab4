#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Runtime/WebRequest/DownloadHandler.h"
#include "Runtime/WebRequest/StatusHelper.h"
#include "Runtime/WebRequest/TransportiPhone.h"
#include "Runtime/WebRequest/UploadHandler.h"

namespace
{
std::vector<std::string> s_Calls;
std::string s_Verb;

std::string Named(const char* what, WebConnectionDelegate* connection)
{
    return std::string(what) + " " + std::to_string(reinterpret_cast<uintptr_t>(connection));
}

class TransportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        s_Calls.clear();
        WebConnectionOperations operations;
        operations.create = [](TransportiPhone*, const char* verb, const HeaderHelper*, const char*) {
            s_Verb = verb;
            s_Calls.push_back("create");
            return reinterpret_cast<WebConnectionDelegate*>(uintptr_t(7));
        };
        operations.start = [](WebConnectionDelegate* c, const uint8_t*, size_t length, uint64_t) {
            s_Calls.push_back(Named("start", c) + " " + std::to_string(length));
        };
        operations.wait = [](WebConnectionDelegate* c) { s_Calls.push_back(Named("wait", c)); };
        operations.cancel = [](WebConnectionDelegate* c) { s_Calls.push_back(Named("cancel", c)); };
        operations.destroy = [](WebConnectionDelegate* c) { s_Calls.push_back(Named("destroy", c)); };
        SetWebConnectionOperations(operations);
    }
    void TearDown() override { SetWebConnectionOperations(WebConnectionOperations()); }
};

// An abort that comes before the connection exists must still stop the transfer that follows.
TEST_F(TransportTest, AbortWithoutAConnectionRefusesTheNextStart)
{
    TransportiPhone transport;
    EXPECT_EQ(transport.GetError(), 0);
    transport.Abort();
    EXPECT_EQ(transport.GetError(), 17);
    EXPECT_TRUE(transport.IsAborted());
    transport.WaitAndCancel();
    StatusHelper record;
    EXPECT_EQ(transport.Start("http://127.0.0.1/", 0, 0, "", nullptr, nullptr, nullptr, &record), 17);
    EXPECT_TRUE(s_Calls.empty());
}

TEST_F(TransportTest, AbortCancelsAndCloseReleasesOnce)
{
    {
        TransportiPhone transport;
        StatusHelper record;
        EXPECT_EQ(transport.Start("http://127.0.0.1/", 0, 1, "", nullptr, nullptr, nullptr, &record), 0);
        transport.Abort();
        EXPECT_TRUE(transport.IsAborted());
        EXPECT_EQ(transport.GetError(), 17);
        transport.WaitAndCancel();
        transport.Close();
        EXPECT_EQ(transport.GetConnection(), nullptr);
    }
    const std::vector<std::string> expected = {"create", "start 7 0", "cancel 7", "wait 7", "cancel 7", "destroy 7"};
    EXPECT_EQ(s_Calls, expected);
}

TEST_F(TransportTest, DestructionReleasesAConnectionStillHeld)
{
    {
        TransportiPhone transport;
        StatusHelper record;
        transport.Start("http://127.0.0.1/", 0, 0, "", nullptr, nullptr, nullptr, &record);
    }
    EXPECT_EQ(s_Calls.back(), "destroy 7");
}

TEST_F(TransportTest, VerbsOfTheMethodValues)
{
    const std::pair<int32_t, const char*> cases[] = {{0, "GET"}, {1, "POST"}, {2, "PUT"}, {3, "HEAD"}, {4, "PURGE"}, {9, "unknown"}, {-1, "unknown"}};
    for (const auto& c : cases)
    {
        TransportiPhone transport;
        StatusHelper record;
        transport.Start("http://127.0.0.1/", 0, c.first, "PURGE", nullptr, nullptr, nullptr, &record);
        EXPECT_EQ(s_Verb, c.second) << c.first;
    }
}

TEST_F(TransportTest, AnUploadThatCannotBeReadStopsBeforeAnyConnection)
{
    // A handler whose remaining length promises data it cannot give.
    class BrokenUpload final : public UploadHandler
    {
    public:
        void Rewind() override {}
        uint64_t Read(void*, size_t, size_t) override { return kUploadReadFailed; }
        uint64_t GetRemaining() const override { return 8; }
        const uint8_t* GetDataPointer() const override { return nullptr; }
        uint64_t GetPosition() const override { return 0; }
        float GetProgress() const override { return 0.0f; }
    };
    BrokenUpload* upload = new BrokenUpload();
    TransportiPhone transport;
    StatusHelper record;
    EXPECT_EQ(transport.Start("http://127.0.0.1/", 0, 1, "", nullptr, upload, nullptr, &record), 17);
    EXPECT_TRUE(s_Calls.empty());
    upload->Release();
}

TEST_F(TransportTest, ResponseHeadersAndBodyReachTheRecordAndHandler)
{
    TransportiPhone transport;
    StatusHelper record;
    DownloadHandlerBuffer* download = new DownloadHandlerBuffer();
    transport.Start("http://127.0.0.1/", 0, 0, "", nullptr, nullptr, download, &record);
    const std::string text = "Status: HTTP/1.1 404 not found\ncontent-type: text/plain\n";
    transport.OnHttpError(404, "not found");
    EXPECT_EQ(transport.GetError(), 10);
    transport.OnResponse(404, 5, text.c_str(), text.size());
    EXPECT_EQ(download->GetCapacity(), 5u);
    transport.OnData("nope!", 5, 5);
    transport.OnFinished();
    transport.OnData("late", 4, 5);
    EXPECT_EQ(record.status, 404);
    EXPECT_STREQ(record.headers.At(0).name.c_str(), "Status");
    EXPECT_STREQ(download->GetContentType().c_str(), "text/plain");
    EXPECT_EQ(download->GetReceivedLength(), 5u);
    EXPECT_EQ(transport.WaitForEnd(), 10);
    download->Release();
}

TEST_F(TransportTest, ARedirectsBodyIsDropped)
{
    TransportiPhone transport;
    StatusHelper record;
    DownloadHandlerBuffer* download = new DownloadHandlerBuffer();
    transport.Start("http://127.0.0.1/", 0, 0, "", nullptr, nullptr, download, &record);
    const std::string text = "Status: HTTP/1.1 302 Found\nLocation: /x\n";
    transport.OnResponse(302, 0, text.c_str(), text.size());
    transport.OnData("moved", 5, 0);
    EXPECT_EQ(download->GetReceivedLength(), 0u);
    EXPECT_EQ(transport.GetError(), 0);
    download->Release();
}

TEST_F(TransportTest, PlatformErrorsMapThroughOneTable)
{
    const std::pair<int64_t, int32_t> cases[] = {
        {-1016, 26}, {-1015, 26}, {-1014, 2}, {-1010, 30}, {-1009, 38}, {-1008, 2}, {-1007, 18}, {-1004, 8},
        {-1005, 22}, {-1003, 7},  {-1001, 14}, {-999, 17}, {-1206, 23}, {-1201, 23}, {-1200, 16}, {-1207, 2}, {-1102, 12},
        {-3003, 11}, {-72007, 14}, {300, 20}, {301, 2},    {303, 32},   {305, 5},    {306, 6},   {122, 27}, {0, 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MapPlatformError(c.first), c.second) << c.first;
}
} // namespace
