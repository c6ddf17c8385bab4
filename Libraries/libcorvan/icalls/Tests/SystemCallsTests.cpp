// The process, network-interface and error-message calls of System.dll.
#include "Libraries/libcorvan/icalls/System/System.ComponentModel/Win32Error.h"
#include "Libraries/libcorvan/icalls/System/System.Diagnostics/Process.h"
#include "Libraries/libcorvan/icalls/System/System.Net.NetworkInformation/NetworkInterfaceList.h"
#include "Libraries/libcorvan/vm/Tests/ObjectTestRuntime.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <unistd.h>

namespace corvan::icalls
{
namespace
{
using System::ComponentModel::Win32Error;
using System::Diagnostics::Process;

// Checks the System.dll calls whose answers need little or no help from the operating system:
// error texts, process calls and the network interface list. The fixture adds nothing to its base,
// which supplies the managed runtime, and just gives these tests a suite name of their own.
class SystemCallsTest : public vm::testing::ObjectRuntimeTest
{
};

TEST_F(SystemCallsTest, ErrorMessagesComeFromTheTable)
{
    struct Case
    {
        int32_t code;
        const char* message;
    };
    for (const Case& c :
         {Case{0, "Success"}, Case{2, "Cannot find the specified file"}, Case{6, "Invalid handle"},
          Case{10004, "interrupted"}, Case{10061, "Connection refused"},
          Case{10053, "An established connection was aborted in your host machine."},
          Case{11002, "A temporary error occurred on an authoritative name server.  Try again later."},
          Case{11004, "No data"}})
        EXPECT_EQ(vm::StringToUtf8(Win32Error::GetMessage(c.code)), c.message) << c.code;

    // Code 1 lies between the known codes 0 and 2, so a lookup must match exactly and not settle
    // for a neighbour. The extreme values check that the number is printed with its sign.
    for (int32_t missing : {12, 1, 10000, 11005, -1, INT32_MIN, INT32_MAX})
        EXPECT_EQ(vm::StringToUtf8(Win32Error::GetMessage(missing)),
                  "Win32 Error message: " + std::to_string(missing) +
                      " (message string not found in the message table)");
}

TEST_F(SystemCallsTest, ProcessCalls)
{
    EXPECT_EQ(Process::GetCurrentProcessId(), getpid());
    // The handle is the process id widened to intptr_t with its sign kept. No process is looked
    // up, so -5 is accepted.
    EXPECT_EQ(Process::GetProcessHandle(-5), intptr_t{-5});
    EXPECT_EQ(Process::GetProcessHandle(getpid()), intptr_t{getpid()});

    CorvanObject* raised = vm::testing::RaisedBy([] { Process::GetProcessName(Process::GetProcessHandle(getpid())); });
    EXPECT_EQ(vm::testing::ClassNameOf(raised), "System.NotSupportedException");
    // The whole text is compared, including the path and number at its start, so a change to
    // either in the message fails here.
    EXPECT_EQ(vm::testing::ExceptionMessageOf(raised),
              "libcorvan/os/OSX/Process(55) : Unsupported internal call for CORVAN:Process::GetProcessName - "
              "\"GetProcessName is not supported for non-Windows/OSX desktop platforms\"");

    // The calls from here on raise nothing and answer with null, zero or false.
    EXPECT_EQ(Process::GetProcesses(), nullptr);
    EXPECT_EQ(Process::StartTime(1), 0);
    EXPECT_EQ(Process::ExitCode(1), 0);
    EXPECT_EQ(Process::Times(1, 2), 0);
    EXPECT_FALSE(Process::CreateProcess(nullptr, 0, 0, 0, nullptr));
    // The id comes back as the handle, and the null first argument is accepted.
    EXPECT_EQ(Process::ProcessHandleOf(nullptr, 1234), intptr_t{1234});
}

TEST_F(SystemCallsTest, NoNetworkInterfacesAreListed)
{
    using System::Net::NetworkInformation::NetworkInterfaceList;
    // Starts as a value other than 0, so the check below proves that the call wrote the empty
    // list.
    intptr_t list = 99;
    EXPECT_EQ(NetworkInterfaceList::GetInterfaceAddresses(&list), 0);
    EXPECT_EQ(list, 0);
    // 77 and 55 are not real addresses: these calls return their argument without following it.
    EXPECT_EQ(NetworkInterfaceList::FreeInterfaceAddresses(77), 77);
    EXPECT_EQ(NetworkInterfaceList::InterfaceEntry(55, 3), 55);
}
} // namespace
} // namespace corvan::icalls
