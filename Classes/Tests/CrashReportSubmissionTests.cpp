/*
 * Checks inside the test process what becomes of a pending crash report: it is uploaded and
 * purged, kept after a failed upload, or set aside as unreadable. Tests write a report through the
 * capture, submit it to a loopback server or to an address that fails, then look at the request,
 * the console lines and whether a report is still pending. Console lines arrive through a handler
 * in one string shared under a lock. The fixture gives each test its own folders, and its Submit
 * finishes the submission before the checks start. One test forks a child that really crashes, and
 * the last one needs no fixture because it calls the compression and body functions directly.
 */
#include <gtest/gtest.h>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>
#include "Classes/CrashReportSubmission.h"
#include "Classes/CrashReporter.h"
#include "Classes/Velmo/ShellPaths.h"
#include "Platform/Host/HostCrashCapture.h"
#include "Platform/Host/HostKeyValueFile.h"
#include "Classes/Tests/GunzipText.h"
#include "Platform/URLConnection/Tests/Support/LoopbackHttpServer.h"
#include "Runtime/Foundation/Logging/ConsoleOutput.h"
#include "Runtime/Foundation/Utilities/ApplicationDirectories.h"
#include "Runtime/Scripting/UnhandledExceptionReport.h"

namespace
{
// Guards s_Printed, since a line may be printed from another thread while a test reads or clears
// the text. The mutex is not recursive: calling Printed, or anything that prints, while holding it
// would deadlock.
std::mutex s_PrintedLock;
std::string s_Printed;

// Appends the formatted line to s_Printed. Text beyond 2047 characters is cut by the buffer, so an
// expected message has to fit in that.
bool Collect(int, const char* format, va_list args)
{
    char line[2048];
    vsnprintf(line, sizeof(line), format, args);
    std::lock_guard<std::mutex> hold(s_PrintedLock);
    s_Printed += line;
    return false;
}

// Returns a copy, so the caller can search it after the lock is released.
std::string Printed()
{
    std::lock_guard<std::mutex> hold(s_PrintedLock);
    return s_Printed;
}

// The file part of a multipart body: the bytes between its head and the closing boundary.
std::string FilePart(const std::string& body)
{
    const std::string head = "filename=\"data.plcrash.gz\"\r\nContent-Type: application/octet-stream\r\n\r\n";
    const size_t start = body.find(head);
    const std::string closing = std::string("\r\n--") + kCrashSubmitBoundary + "--\r\n";
    // The closing boundary has to be the very last bytes of the body, not merely somewhere in it;
    // otherwise the result is empty.
    if (start == std::string::npos || body.size() < closing.size() || body.compare(body.size() - closing.size(), closing.size(), closing) != 0)
        return std::string();
    return body.substr(start + head.size(), body.size() - closing.size() - start - head.size());
}

// A report as the capture writes it: one length-delimited field holding the payload.
std::string Report(const std::string& payload)
{
    // The key byte: field 1 with a length-delimited value, 1 * 8 + 2 = 0x0a.
    std::string out = "\x0a";
    // Writes the length in groups of seven bits, low group first, with the top bit set on all but
    // the last byte. A payload of 5004 bytes gives 8C 27, as 5004 = 39 * 128 + 12. The exit test
    // comes after the write, so an empty payload still gets its one zero byte.
    for (size_t length = payload.size(); ; length >>= 7)
    {
        out += static_cast<char>((length & 0x7F) | (length >= 0x80 ? 0x80 : 0));
        if (length < 0x80)
            break;
    }
    return out + payload;
}

class CrashSubmissionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/velmo-crash-submit-XXXXXX";
        m_Root = mkdtemp(pattern);
        SetDocumentsDirectory((m_Root + "/Documents").c_str());
        SetCachesDirectory((m_Root + "/Caches").c_str());
        ResetShellPaths();
        HostCrashCapture::SetFolder(m_Root + "/Capture");
        SetConsoleOutputHandler(&Collect);
        // Cleared last, so lines printed during the set-up do not count in the tests that expect
        // no output at all.
        std::lock_guard<std::mutex> hold(s_PrintedLock);
        s_Printed.clear();
    }
    void TearDown() override
    {
        // Comes first, so that no submission is left in flight when the handler, the address and
        // the folders are taken away.
        FinishCrashSubmission();
        SetConsoleOutputHandler(nullptr);
        HostInfoPlist().Set("VelmoCrashSubmissionURL", "");
        SetDocumentsDirectory("");
        SetCachesDirectory("");
        ResetShellPaths();
        std::system(("rm -rf '" + m_Root + "'").c_str());
    }
    // Starts a submission to the address and finishes it before returning, so callers can check
    // the server, the output and the pending report at once. The address stays in the property
    // list until the next Submit or TearDown.
    void Submit(const std::string& url)
    {
        HostInfoPlist().Set("VelmoCrashSubmissionURL", url);
        SubmitNativeCrashReport();
        FinishCrashSubmission();
    }
    std::string m_Root;
    loopback_http::Server m_Server;
};

TEST_F(CrashSubmissionTest, WithoutAPendingReportNothingIsSentOrPrinted)
{
    Submit(m_Server.Address("/crash"));
    EXPECT_EQ(m_Server.RequestCount(), 0u);
    EXPECT_EQ(Printed(), "");
}

TEST_F(CrashSubmissionTest, AnAcceptedUploadIsOneMultipartBodyAndPurgesTheReport)
{
    m_Server.SetRoute("/crash", loopback_http::Route());
    // 5004 bytes of payload make the report's length take two bytes, and the run of equal bytes
    // compresses well, so a body sent uncompressed would not pass the comparison below.
    const std::string report = Report(std::string(5000, '\x7f') + "tail");
    ASSERT_TRUE(HostCrashCapture::WritePendingReport(report));
    Submit(m_Server.Address("/crash"));
    ASSERT_EQ(m_Server.RequestCount(), 1u);
    const loopback_http::Request request = m_Server.Requests()[0];
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.Header("Content-Type"), std::string("multipart/form-data; boundary=") + kCrashSubmitBoundary);
    EXPECT_EQ(request.Header("Content-Length"), std::to_string(request.body.size()));
    const std::string boundary = std::string("--") + kCrashSubmitBoundary + "\r\n";
    EXPECT_EQ(request.body.compare(0, boundary.size(), boundary), 0);
    EXPECT_NE(request.body.find("name=\"ver\"\r\n\r\n1.0\r\n"), std::string::npos);
    EXPECT_NE(request.body.find("name=\"lan\"\r\n\r\nen\r\n"), std::string::npos);
    EXPECT_EQ(GunzipText(FilePart(request.body)), report);
    EXPECT_NE(Printed().find("CrashReporter: sending submit request\n"), std::string::npos);
    EXPECT_NE(Printed().find("CrashReporter: submit complete, status: 200\n"), std::string::npos);
    EXPECT_FALSE(HostCrashCapture::HasPendingReport());
    EXPECT_FALSE(IsCrashSubmissionInFlight());
}

TEST_F(CrashSubmissionTest, ARefusedOrFailedUploadKeepsTheReport)
{
    // The first target reaches the server but has no route there, so the answer is 404. The empty
    // one gets no HTTP answer at all, which is reported as status 0 along with a line giving the
    // error.
    struct Case
    {
        const char* target;
        const char* line;
    } cases[] = {
        {"/missing", "CrashReporter: submit failed, status: 404\n"},
        {"", "CrashReporter: submit failed, status: 0\n"},
    };
    for (const Case& c : cases)
    {
        {
            // The inner block releases the lock before Submit, whose printed lines need it in
            // Collect.
            std::lock_guard<std::mutex> hold(s_PrintedLock);
            s_Printed.clear();
        }
        ASSERT_TRUE(HostCrashCapture::WritePendingReport(Report("report")));
        // An empty target stands for a server nobody listens on.
        Submit(*c.target != '\0' ? m_Server.Address(c.target) : std::string("http://127.0.0.1:1/crash"));
        EXPECT_NE(Printed().find(c.line), std::string::npos) << Printed();
        if (*c.target == '\0')
        {
            EXPECT_NE(Printed().find("CrashReporter: couldn't submit: "), std::string::npos) << Printed();
        }
        EXPECT_TRUE(HostCrashCapture::HasPendingReport()) << c.line;
    }
}

// A bundle without a submission address (the tests' bundles) posts nothing and prints no failure at each launch; the
// start-up keeps the report in "CrashReports".
TEST_F(CrashSubmissionTest, WithoutASubmissionAddressNothingIsSentOrPrintedAndTheReportStays)
{
    ASSERT_TRUE(HostCrashCapture::WritePendingReport(Report("report")));
    Submit("");
    EXPECT_EQ(m_Server.RequestCount(), 0u);
    EXPECT_EQ(Printed(), "");
    EXPECT_TRUE(HostCrashCapture::HasPendingReport());
    EXPECT_FALSE(IsCrashSubmissionInFlight());
}

TEST_F(CrashSubmissionTest, AnEmptyOrUnreadablePendingReportIsPurgedWithAMessageAndNotSent)
{
    // A pending report of no bytes exists but has nothing to load, which is a different case from
    // having no pending report.
    ASSERT_TRUE(HostCrashCapture::WritePendingReport(""));
    Submit(m_Server.Address("/crash"));
    EXPECT_EQ(m_Server.RequestCount(), 0u);
    EXPECT_NE(Printed().find("CrashReporter: failed to load crash report data: "), std::string::npos);
    EXPECT_FALSE(HostCrashCapture::HasPendingReport());
}

TEST_F(CrashSubmissionTest, AnUnhandledManagedExceptionEndsInATrapWhoseReportCarriesItsTexts)
{
    const std::string live = CrashReportLivePath();
    ASSERT_EQ(live, m_Root + "/Caches/CrashCapture/velmo-player/live_report.plcrash");
    // Points the capture at the folder of the live report, so that the parent looks for the
    // pending report where the child's crash leaves it.
    HostCrashCapture::SetFolder(live.substr(0, live.rfind('/')));
    // The crash happens in a child because it ends the process; the parent reads the signal from
    // the wait status and the report from the disk.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        ResetCrashReporting();
        InitCrashReporting();
        SetCrashManagedExceptionInfo("System.InvalidOperationException", "no board", "at Game.Board.Start()");
        CrashAfterUnhandledException();
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGILL);
    ASSERT_TRUE(HostCrashCapture::HasPendingReport());
    std::string report, error;
    ASSERT_TRUE(HostCrashCapture::LoadPendingReport(report, error)) << error;
    // The record's managed-exception message: field 3 of the record, its three texts as fields 1 to 3.
    auto field = [](char key, const std::string& text) { return std::string(1, key) + static_cast<char>(text.size()) + text; };
    // Keys 0a, 12 and 1a are fields 1, 2 and 3 with length-delimited values. One byte is enough
    // for a length below 128: the texts have 32, 8 and 21 bytes, and with two bytes of key and
    // length each they make a message of 67.
    const std::string texts = field('\x0a', "System.InvalidOperationException") + field('\x12', "no board") + field('\x1a', "at Game.Board.Start()");
    EXPECT_NE(report.find("\x1a" + std::string(1, static_cast<char>(texts.size())) + texts), std::string::npos);
}

TEST_F(CrashSubmissionTest, ACutOrDamagedReportIsSetAsideAndNeverSent)
{
    // A report with the appended record, as a crash leaves it; then every cut and single-bit flip of it.
    const std::string whole = Report("signal 11") + "\xC2\x3E" + std::string(1, 12) + Report("app record");
    ASSERT_TRUE(IsWholeCrashReport(whole));
    size_t refused = 0;
    for (size_t length = 1; length < whole.size(); ++length)
        refused += IsWholeCrashReport(whole.substr(0, length)) ? 0 : 1;
    // The report has 26 bytes, so 25 cuts are tried and at least 22 must be refused. The cut after
    // 11 bytes, for example, leaves the first field complete and nothing of the record.
    EXPECT_GE(refused, whole.size() - 4) << "only cuts at a field's end leave a whole message";
    // The answers are not compared, because a flip inside a text leaves a well-formed message. The
    // loop only requires that each of the 208 calls returns.
    for (size_t bit = 0; bit < whole.size() * 8; ++bit)
    {
        std::string flipped = whole;
        flipped[bit / 8] = static_cast<char>(flipped[bit / 8] ^ (1 << (bit % 8)));
        IsWholeCrashReport(flipped);   // answers, whatever the damage
    }
    // With three bytes gone, the record still announces 12 bytes but only 9 follow.
    ASSERT_TRUE(HostCrashCapture::WritePendingReport(whole.substr(0, whole.size() - 3)));
    Submit(m_Server.Address("/crash"));
    EXPECT_EQ(m_Server.RequestCount(), 0u);
    EXPECT_NE(Printed().find("the report is cut short or damaged"), std::string::npos) << Printed();
    EXPECT_FALSE(HostCrashCapture::HasPendingReport()) << "set aside, so the next launch does not try again";
}

TEST(CrashSubmitGzip, RoundTripsAndTheBodyEndsWithTheClosingBoundary)
{
    for (size_t size : {size_t(0), size_t(1), size_t(2048), size_t(100000)})
    {
        std::string data;
        // Fills the data with scattered bytes that are the same in each run, so the compressor
        // gets little repetition to work with and a failure can be repeated.
        for (size_t i = 0; i < size; ++i)
            data += static_cast<char>((i * 2654435761u) >> 13);
        std::vector<uint8_t> compressed;
        ASSERT_TRUE(GzipCrashReport(data, compressed));
        const std::vector<uint8_t> body = CrashSubmitBody(compressed);
        EXPECT_EQ(GunzipText(FilePart(std::string(body.begin(), body.end()))), data) << size;
    }
}
} // namespace
