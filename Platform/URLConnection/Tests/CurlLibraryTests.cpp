/*
 * Points the curl loader at unusable libraries and checks that a file transfer fails with a
 * reason, then restores the real name and checks that the same transfer succeeds. OutcomeClient
 * records what the connection reports, and Transfer runs one request to its end, so the test can
 * read the outcome straight afterwards.
 */
#include <gtest/gtest.h>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <string>
#include <unistd.h>
#include <vector>
#include "Platform/URLConnection/CurlLibrary.h"
#include "Platform/URLConnection/URLConnection.h"
#include "Runtime/Foundation/Threads/Tests/LogCapture.h"

namespace
{
using url_connection::URLConnection;

class OutcomeClient final : public url_connection::URLConnectionClient
{
public:
    void DidReceiveResponse(const url_connection::URLResponse& response) override { status = response.status; }
    // Appends, since a body may arrive in several pieces.
    void DidReceiveData(const void* bytes, size_t length) override { body.append(static_cast<const char*>(bytes), length); }
    void DidSendBodyData(uint64_t) override {}
    void DidFail(int64_t code, const std::string& description) override
    {
        failCode = code;
        failure = description;
    }
    void DidFinish() override { finished = true; }

    int64_t status = 0;
    int64_t failCode = 0;
    std::string body, failure;
    bool finished = false;
};

// Waits before returning, so the callbacks have filled the client by the time the caller looks at
// it.
void Transfer(const std::string& url, OutcomeClient& client)
{
    url_connection::URLRequest request;
    request.url = url;
    URLConnection connection(request, &client);
    connection.Start();
    connection.Wait();
}

// Puts the real library name back even when a failed ASSERT leaves the test early, so later tests
// are not affected.
struct Restore
{
    ~Restore() { url_connection::SetCurlLibraryNameForTesting(""); }
};
} // namespace

// A library that is missing, or one that opens but is not libcurl, fails the connection with a logged error naming
// it; with the real library back, the same request goes through (also after a run that had loaded it already).
TEST(CurlLibrary, AnUnusableLibraryFailsTheConnectionWithALoggedErrorAndTheRealOneServesAgain)
{
    const std::string path = testing::TempDir() + "/curl-library-" + std::to_string(getpid()) + ".txt";
    // The temporary stream closes at the end of this statement, which writes the text out before
    // any transfer reads it.
    std::ofstream(path) << "served";
    struct Case
    {
        const char* library;
        const char* named;
    };
    // The first name cannot be opened; the second opens as the maths library but lacks curl's
    // functions.
    const Case cases[] = {
        {"libcurl-missing.so.4", "cannot open libcurl-missing.so.4"},
        {"libm.so.6", "no function curl_global_init"},
    };
    Restore restore;
    for (const Case& c : cases)
    {
        url_connection::SetCurlLibraryNameForTesting(c.library);
        LogCapture log;
        OutcomeClient client;
        Transfer("file://" + path, client);
        EXPECT_FALSE(client.finished) << c.library;
        EXPECT_EQ(client.failCode, -1) << c.library;
        EXPECT_NE(client.failure.find(c.named), std::string::npos) << client.failure;
        const std::vector<CapturedLogEntry> lines = log.Take();
        ASSERT_EQ(lines.size(), 1u) << c.library;
        EXPECT_NE(lines[0].message.find(c.named), std::string::npos) << lines[0].message;
        EXPECT_EQ(lines[0].mode & kLogModeError, kLogModeError);
        std::string user, password;
        // Without the library the URL comes back whole, credentials included.
        EXPECT_EQ(url_connection::SplitUrlCredentials("https://u:p@h.test/x", &user, &password), "https://u:p@h.test/x");
    }
    url_connection::SetCurlLibraryNameForTesting("");
    OutcomeClient served;
    Transfer("file://" + path, served);
    EXPECT_TRUE(served.finished) << served.failure;
    EXPECT_EQ(served.body, "served");
    std::remove(path.c_str());
}
