// A crash of the player end to end: the first run faults by its script and dies by the signal after the capture
// wrote its report, the second uploads the report to a loopback server, the third has nothing left to send.
#include <gtest/gtest.h>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>
#include "Classes/Tests/GunzipText.h"
#include "Platform/URLConnection/Tests/Support/LoopbackHttpServer.h"

namespace
{
// The meaning of code depends on signalled: a signal number when it is true, an exit status when
// it is false. A test therefore checks signalled before it reads code.
struct PlayerRun
{
    bool signalled = false;
    int code = -1;
    std::string output;
};

// Starts the player with fork and execv, with no shell in between, so the wait status is the
// player's own and a death by signal is seen as one. The call blocks until the child ends, and the
// output file is emptied at each run, so the same path can serve run after run.
PlayerRun RunPlayer(const std::vector<std::string>& arguments, const std::string& outputPath)
{
    PlayerRun run;
    const pid_t child = fork();
    if (child == 0)
    {
        const int out = open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // Both streams share one open file and so one offset: messages land in the order they were
        // written and neither stream overwrites the other.
        dup2(out, 1);
        dup2(out, 2);
        std::vector<char*> argv;
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        // Reached only when execv fails. _exit skips the exit handlers and the buffered output the
        // child inherited from the test process; the caller then sees exit status 127.
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    run.signalled = WIFSIGNALED(status);
    run.code = run.signalled ? WTERMSIG(status) : WEXITSTATUS(status);
    std::ifstream in(outputPath);
    run.output.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return run;
}

} // namespace

TEST(CrashReportProcess, ACrashedRunIsReportedByTheNextAndOnlyOnce)
{
    char pattern[] = "/tmp/velmo-crash-run-XXXXXX";
    const std::filesystem::path folder = mkdtemp(pattern);
    const std::filesystem::path bundle = folder / "VelmoPlayer.app";
    // The test works on a copy because it appends its own server's address to Info.plist below.
    std::filesystem::copy(VELMO_BUNDLE_PATH, bundle, std::filesystem::copy_options::recursive);
    loopback_http::Server server;
    loopback_http::Route accepted;
    accepted.body = "stored";
    server.SetRoute("/crash", accepted);
    std::ofstream(bundle / "Info.plist", std::ios::app) << "VelmoCrashSubmissionURL = " << server.Address("/crash") << "\n";
    const std::string output = (folder / "output.txt").string();
    const std::vector<std::string> common = {VELMO_PLAYER_PATH, "--bundle", bundle.string(), "--fixed-fps", "30", "--frames", "12"};

    std::vector<std::string> crashing = common;
    crashing.insert(crashing.end(), {"--touch", "frame 4 crash"});
    const PlayerRun first = RunPlayer(crashing, output);
    ASSERT_TRUE(first.signalled) << first.output;
    EXPECT_EQ(first.code, SIGSEGV) << first.output;
    EXPECT_EQ(server.RequestCount(), 0u);

    const PlayerRun second = RunPlayer(common, output);
    ASSERT_FALSE(second.signalled) << second.output;
    EXPECT_EQ(second.code, 0) << second.output;
    EXPECT_NE(second.output.find("CrashReporter: submit complete, status: 200"), std::string::npos) << second.output;
    ASSERT_EQ(server.RequestCount(), 1u) << second.output;
    const std::string body = server.Requests()[0].body;
    const std::string head = "filename=\"data.plcrash.gz\"\r\nContent-Type: application/octet-stream\r\n\r\n";
    const size_t start = body.find(head);
    // The search runs from the back because compressed bytes may happen to contain the same four
    // characters; the last match belongs to the closing boundary.
    const size_t end = body.rfind("\r\n--");
    ASSERT_NE(start, std::string::npos);
    ASSERT_NE(end, std::string::npos);
    const std::string report = GunzipText(body.substr(start + head.size(), end - start - head.size()));
    // The capture's own report (field 1, the signal), then the record as field 1000 with its exact length.
    ASSERT_GE(report.size(), 8u);
    EXPECT_EQ(report.substr(0, 2), std::string("\x08\x0b", 2));
    // The key of field 1000 with a length-delimited value is 1000 * 8 + 2 = 8002, written in
    // groups of seven bits, low group first: 0x42 with the continuation bit is C2, and 8002 >> 7
    // is 3E.
    const size_t record = report.find("\xC2\x3E");
    ASSERT_NE(record, std::string::npos);
    size_t at = record + 2;
    uint64_t length = 0;
    // Reads the length seven bits at a time until a byte has its top bit clear: AC 02 would give
    // 44 + (2 << 7) = 300. Afterwards at stands on the record's first byte.
    for (int shift = 0; at < report.size(); shift += 7)
    {
        const uint8_t byte = static_cast<uint8_t>(report[at++]);
        length |= uint64_t(byte & 0x7F) << shift;
        if ((byte & 0x80) == 0)
            break;
    }
    // Holds only when the record is the last thing in the report and none of it is missing.
    EXPECT_EQ(length, report.size() - at);
    EXPECT_NE(report.find("u2017.1.1f1", at), std::string::npos);
    EXPECT_NE(report.find("Linux", at), std::string::npos) << "the device message's system name";
    EXPECT_EQ(report.find("Unknown", at), std::string::npos) << "the renderer was known by the crash";

    // Same arguments as the second run, so a repeated upload could only come from a report that
    // run had left behind.
    const PlayerRun third = RunPlayer(common, output);
    EXPECT_EQ(third.code, 0) << third.output;
    EXPECT_EQ(third.output.find("CrashReporter: sending submit request"), std::string::npos) << third.output;
    EXPECT_EQ(server.RequestCount(), 1u);
    std::filesystem::remove_all(folder);
}
