// The last error of platform-invoke calls: stored from errno right after a native call, per thread, and 0 before the
// slot exists.
#include "Libraries/libcorvan/os/OsEnvironment.h"
#include "Libraries/libcorvan/os/OsNativeLibrary.h"
#include "Libraries/libcorvan/utils/CommandLineArguments.h"
#include "Libraries/libcorvan/vm/LastError.h"
#include "Libraries/libcorvan/vm/PInvoke.h"
#include "Libraries/libcorvan/vm/Tests/ThreadTestRuntime.h"

#include <cerrno>
#include <cstring>
#include <thread>

namespace corvan::vm
{
namespace
{
using FailWith = int (*)(int);

// Drives the last-error slot through a real native call: CallFailing resolves the fixture entry,
// calls it with an errno value and stores the result, and GetStoredLastError reads it back. The
// first test leaves InitializeLastError out, so the store has nowhere to go and the read gives 0.
// The second creates the slot, then uses two threads with different errors to show that neither
// sees the other's.
class LastErrorTest : public testing::ThreadRuntimeTest
{
protected:
    void SetUp() override
    {
        // The path is held in a member, so the pointer passed on stays valid until TearDown
        // replaces the arguments with none.
        m_Executable = os::OsEnvironment::GetExecutablePath();
        const char* arguments[] = {m_Executable.c_str()};
        utils::SetCommandLineArguments(1, arguments);
        ThreadRuntimeTest::SetUp();
    }

    void TearDown() override
    {
        ShutdownLastError();
        ThreadRuntimeTest::TearDown();
        // Libraries are unloaded only after the runtime is down, so the entry resolved by
        // CallFailing stays mapped while the runtime lives.
        os::OsLibraryLoader::CleanupLoadedLibraries();
        utils::SetCommandLineArguments(0, nullptr);
    }

    // A wrapper of a declaration that asks for the last error: the native call, then the store.
    static void CallFailing(int error)
    {
        static const char kLibrary[] = "corvanpinvoke";
        static const char kEntry[] = "PInvokeFixtureFailWith";
        auto failWith = reinterpret_cast<FailWith>(ResolvePInvokeEntry(
            PInvokeArguments{kLibrary, strlen(kLibrary), kEntry, strlen(kEntry), 0, 1, 4, true}));
        // Nothing may come between this call and the store: another library call could overwrite
        // errno.
        failWith(error);
        StoreLastError();
    }

    std::string m_Executable;
};
} // namespace

TEST_F(LastErrorTest, IsZeroBeforeTheSlotExists)
{
    ASSERT_NE(AttachThread(nullptr), nullptr);
    // A non-zero errno makes the 0 below meaningful, as a value that got through would show up as
    // EACCES.
    errno = EACCES;
    StoreLastError();
    EXPECT_EQ(GetStoredLastError(), 0u);
}

TEST_F(LastErrorTest, StoresTheNativeErrorPerThread)
{
    ASSERT_NE(AttachThread(nullptr), nullptr);
    InitializeLastError();
    InitializeLastError();  // a second call keeps the slot
    CallFailing(ENOENT);
    EXPECT_EQ(GetStoredLastError(), static_cast<uint32_t>(ENOENT));

    // Starts at 1, so the 0 expected later proves that the worker attached and really read its
    // slot.
    uint32_t seenOnWorker = 1;
    uint32_t storedOnWorker = 0;
    std::thread worker([&] {
        int stackMarker = 0;
        gc::RegisterThread(&stackMarker);
        ManagedThreadObject* thread = AttachThread(nullptr);
        if (thread != nullptr)
        {
            seenOnWorker = GetStoredLastError();
            CallFailing(EPIPE);
            storedOnWorker = GetStoredLastError();
            DetachThread(thread);
        }
        gc::UnregisterThread();
    });
    worker.join();
    EXPECT_EQ(seenOnWorker, 0u) << "a new thread starts without an error";
    EXPECT_EQ(storedOnWorker, static_cast<uint32_t>(EPIPE));
    EXPECT_EQ(GetStoredLastError(), static_cast<uint32_t>(ENOENT)) << "the other thread's store stays its own";
}
} // namespace corvan::vm
