/*
 * Checks the crash capture end to end by crashing forked children and reading back what each one
 * left behind. The parent compares the ending signal, the first report bytes and the marker
 * appended by the callback. Handlers are enabled in the children alone, so the parent's state
 * stays untouched for the second test, which expects capture to be off.
 */
#include <gtest/gtest.h>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include "Platform/CrashCapture/CrashCapture.h"
#include "Platform/CrashCapture/InaccessibleWrite.h"

namespace
{
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

// Proves the callback runs after the report is complete: it appends behind it.
void AppendMarker(void* context)
{
    const int descriptor = open(static_cast<const char*>(context), O_WRONLY | O_APPEND);
    if (descriptor >= 0)
    {
        write(descriptor, "CB", 2);
        close(descriptor);
    }
}

void Abort()
{
    abort();
}
void Trap()
{
    __builtin_trap();
}
void RaiseBus()
{
    raise(SIGBUS);
}
void RaiseFpe()
{
    raise(SIGFPE);
}
// Not a tail call: the frame is used after the recursion returns, so each level takes stack.
int Overflow(volatile char* previous)
{
    // Volatile, so the compiler has to keep the array and its accesses in every frame.
    volatile char pad[4096];
    // The first level stores 1 and each deeper one copies it, so the zero test below never ends
    // the recursion.
    pad[0] = previous != nullptr ? previous[0] : 1;
    if (pad[0] == 0)
        return 0;
    return Overflow(pad) + pad[1];
}
void StackOverflow()
{
    Overflow(nullptr);
}

struct Fault
{
    const char* name;
    void (*provoke)();
    int signal;
};

TEST(CrashCapture, AFaultInAChildLeavesTheReportThenTheCallbackThenEndsByItsSignal)
{
    // The trap entry expects SIGILL because __builtin_trap is an illegal instruction on x86.
    const Fault faults[] = {
        {"invalid write", &WriteToAnInaccessiblePage, SIGSEGV}, {"abort", &Abort, SIGABRT},  {"trap", &Trap, SIGILL},
        {"bus", &RaiseBus, SIGBUS},          {"fpe", &RaiseFpe, SIGFPE},   {"stack overflow", &StackOverflow, SIGSEGV},
    };
    for (const Fault& fault : faults)
    {
        const std::string path = ::testing::TempDir() + "crash-capture-live-" + std::to_string(getpid()) + ".plcrash";
        unlink(path.c_str());
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0)
        {
            const char* error = nullptr;
            // Exit codes 3 (setup failed) and 4 (the fault did not end the process) show up in the
            // parent's WIFSIGNALED message.
            if (!CrashCapture::SetLiveReportPath(path.c_str()) || !CrashCapture::Enable(&error))
                _exit(3);
            // The capture keeps just the pointer, so the string must still exist when the handler
            // runs.
            static std::string context;
            context = path;
            CrashCapture::SetPostCrashCallback(&AppendMarker, const_cast<char*>(context.c_str()));
            fault.provoke();
            _exit(4);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << fault.name << " exited with " << WEXITSTATUS(status);
        EXPECT_EQ(WTERMSIG(status), fault.signal) << fault.name;
        const std::string report = ReadAll(path);
        // Two bytes for field 1, at least two for another field and two for the marker.
        ASSERT_GE(report.size(), 6u) << fault.name;
        EXPECT_EQ(report[0], 0x08) << fault.name;
        // Signal numbers below 128 fit one varint byte, so the value directly follows its key.
        EXPECT_EQ(report[1], static_cast<char>(fault.signal)) << fault.name;
        EXPECT_EQ(report.substr(report.size() - 2), "CB") << fault.name;
        unlink(path.c_str());
    }
}

TEST(CrashCapture, EnablingWithoutAPathIsRefusedAndALongPathIsNotTaken)
{
    // An empty path is accepted and clears the stored one, which is the state Enable refuses.
    ASSERT_TRUE(CrashCapture::SetLiveReportPath(""));
    const char* error = nullptr;
    EXPECT_FALSE(CrashCapture::Enable(&error));
    EXPECT_STREQ(error, "no live report path");
    EXPECT_FALSE(CrashCapture::SetLiveReportPath(std::string(5000, 'a').c_str()));
    EXPECT_FALSE(CrashCapture::IsEnabled());
}
} // namespace
