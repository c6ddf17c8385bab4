// The standard handles, pipes and handle duplication of the file calls, and the random-number provider's calls.
#include "Libraries/libcorvan/icalls/Tests/ByteArrays.h"
#include "Libraries/libcorvan/icalls/mscorlib/System.IO/FileIO.h"
#include "Libraries/libcorvan/icalls/mscorlib/System.Security.Cryptography/RandomSource.h"
#include "Libraries/libcorvan/os/OsFile.h"
#include "Libraries/libcorvan/os/Win32ErrorCodes.h"
#include "Libraries/libcorvan/vm/Tests/ObjectTestRuntime.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace corvan::icalls
{
namespace
{
using mscorlib::System::IO::FileIO;
using testing::ByteArrayOf;
using testing::ByteArrayText;
using mscorlib::System::Security::Cryptography::RandomSource;

// Drives the file calls and the random-number provider directly, with managed byte arrays carrying
// the data in and out. The file calls report through a return value and an error slot, so the
// tests check the two together. The slot is preset to kUntouched, a value none of the checks
// expects from a call, which tells a call that left it alone from one that wrote success. Pipe
// ends are closed by the test that made them, whereas the standard handles stay available after a
// close.
constexpr int32_t kUntouched = 12345;

// Adds nothing to its base, which supplies the managed runtime that the byte arrays are allocated
// from.
class ConsoleAndPipeCallsTest : public vm::testing::ObjectRuntimeTest
{
protected:
};

TEST_F(ConsoleAndPipeCallsTest, StandardHandlesAreSharedCharacterDevicesThatSurviveClosing)
{
    struct Handle
    {
        const char* what;
        os::OsFile* (*get)();
    };
    const Handle handles[] = {
        {"input", &FileIO::StdInHandle}, {"output", &FileIO::StdOutHandle}, {"error", &FileIO::StdErrHandle}};
    for (const Handle& handle : handles)
    {
        os::OsFile* file = handle.get();
        ASSERT_NE(file, nullptr) << handle.what;
        // Asking twice gives the same pointer, so callers share one file object per stream.
        EXPECT_EQ(handle.get(), file) << handle.what;
        int32_t error = kUntouched;
        EXPECT_EQ(FileIO::TypeOfHandle(file, &error), os::kFileTypeCharacter) << handle.what;
        EXPECT_EQ(error, kUntouched) << handle.what << ": the type query leaves the error alone";
        EXPECT_TRUE(FileIO::Close(file, &error)) << handle.what;
        EXPECT_EQ(error, os::ERROR_SUCCESS) << handle.what;
        // Close answered true, yet the getter still returns the same file.
        EXPECT_EQ(handle.get(), file) << handle.what;
    }
    int32_t error = kUntouched;
    // Writes zero bytes, so the test prints nothing, while the success shows that the handle still
    // works after the loop closed it.
    EXPECT_EQ(FileIO::Write(FileIO::StdErrHandle(), ByteArrayOf(""), 0, 0, &error), 0);
    EXPECT_EQ(error, os::ERROR_SUCCESS);
    // The input handle takes no writes: no bytes are written, and the error says why.
    EXPECT_EQ(FileIO::Write(FileIO::StdInHandle(), ByteArrayOf("x"), 0, 1, &error), 0);
    EXPECT_EQ(error, os::ERROR_ACCESS_DENIED);
}

TEST_F(ConsoleAndPipeCallsTest, PipesCarryBytesFromTheWriteEndToTheReadEnd)
{
    os::OsFile* readEnd = nullptr;
    os::OsFile* writeEnd = nullptr;
    ASSERT_TRUE(FileIO::NewPipe(&readEnd, &writeEnd));
    ASSERT_NE(readEnd, nullptr);
    ASSERT_NE(writeEnd, nullptr);

    int32_t error = kUntouched;
    EXPECT_EQ(FileIO::TypeOfHandle(readEnd, &error), os::kFileTypePipe);
    // Offset 1 and count 4 pick "ping" out of "<ping>", so an ignored offset would show up in the
    // bytes received.
    EXPECT_EQ(FileIO::Write(writeEnd, ByteArrayOf("<ping>"), 1, 4, &error), 4);
    EXPECT_EQ(error, os::ERROR_SUCCESS);
    ManagedArrayHeader* received = ByteArrayOf("______");
    // Fills positions 2 to 5 and leaves the first two underscores, which gives "__ping".
    EXPECT_EQ(FileIO::Read(readEnd, received, 2, 4, &error), 4);
    EXPECT_EQ(ByteArrayText(received), "__ping");

    // A pipe has no position or length, and its read end takes no writes.
    EXPECT_EQ(FileIO::Seek(readEnd, 0, 0, &error), 0);
    EXPECT_EQ(error, os::ERROR_INVALID_HANDLE);
    // The seek above left ERROR_INVALID_HANDLE here; without the reset, the next check would pass
    // even if LengthOf wrote nothing.
    error = kUntouched;
    EXPECT_EQ(FileIO::LengthOf(writeEnd, &error), 0);
    EXPECT_EQ(error, os::ERROR_INVALID_HANDLE);
    EXPECT_EQ(FileIO::Write(readEnd, ByteArrayOf("x"), 0, 1, &error), 0);
    EXPECT_EQ(error, os::ERROR_ACCESS_DENIED);

    // Closed before the last read, because reading an empty pipe waits for data as long as a write
    // end is open.
    EXPECT_TRUE(FileIO::Close(writeEnd, &error));
    EXPECT_EQ(FileIO::Read(readEnd, received, 0, 6, &error), 0); // the writer is gone: end of data
    // Zero bytes together with success means end of data; the error slot is what separates it from
    // a failed read.
    EXPECT_EQ(error, os::ERROR_SUCCESS);
    EXPECT_TRUE(FileIO::Close(readEnd, &error));
}

TEST_F(ConsoleAndPipeCallsTest, HandlesAreNeverDuplicatedAndInvalidOnesHaveNoType)
{
    os::OsFile* target = FileIO::StdOutHandle();
    int32_t error = kUntouched;
    // The refusal shows only in the return value: target and error both keep what they held.
    EXPECT_FALSE(FileIO::CopyHandle(nullptr, FileIO::StdOutHandle(), nullptr, &target, 0, 0, 0, &error));
    EXPECT_EQ(target, FileIO::StdOutHandle());
    EXPECT_EQ(error, kUntouched);

    // Null and the invalid-handle value are answered alike. The cast gives both list elements one
    // type, which the loop needs to deduce it.
    for (os::OsFile* invalid : {static_cast<os::OsFile*>(nullptr), os::OsFile::InvalidHandle()})
    {
        error = kUntouched;
        EXPECT_EQ(FileIO::TypeOfHandle(invalid, &error), 0);
        EXPECT_EQ(error, os::ERROR_INVALID_HANDLE);
        EXPECT_EQ(FileIO::Read(invalid, ByteArrayOf("abc"), 0, 3, &error), 0);
        EXPECT_EQ(error, os::ERROR_INVALID_HANDLE);
        EXPECT_FALSE(FileIO::Close(invalid, &error));
        EXPECT_EQ(error, os::ERROR_INVALID_HANDLE);
    }
}

TEST_F(ConsoleAndPipeCallsTest, RandomSourceFillsArraysAndIgnoresSeeds)
{
    // Open has to succeed before Initialize is asked for a provider.
    ASSERT_TRUE(RandomSource::Open());
    void* provider = RandomSource::Initialize(nullptr);
    ASSERT_NE(provider, nullptr);

    ManagedArrayHeader* seed = ByteArrayOf("seed bytes");
    // A seed does not lead to a separate provider; the call returns the same one as without a
    // seed.
    EXPECT_EQ(RandomSource::Initialize(seed), provider);
    EXPECT_EQ(ByteArrayText(seed), "seed bytes"); // only a private copy of the seed is overwritten

    // Both arrays start as 64 zero bytes, so an unfilled array is noticed, and two equal random
    // fills are too unlikely to matter.
    ManagedArrayHeader* first = ByteArrayOf(std::string(64, '\0'));
    ManagedArrayHeader* second = ByteArrayOf(std::string(64, '\0'));
    EXPECT_EQ(RandomSource::GetBytes(provider, first), provider);
    EXPECT_EQ(RandomSource::GetBytes(provider, second), provider);
    EXPECT_NE(ByteArrayText(first), std::string(64, '\0'));
    EXPECT_NE(ByteArrayText(first), ByteArrayText(second));

    // An empty array is accepted and still answers with the provider.
    EXPECT_EQ(RandomSource::GetBytes(provider, ByteArrayOf("")), provider);
    EXPECT_EQ(RandomSource::Close(provider), provider);
}

TEST_F(ConsoleAndPipeCallsTest, RandomSourceRetriesAForeignHandleWithItsOwnAndRefusesNullArrays)
{
    ASSERT_TRUE(RandomSource::Open());
    void* provider = RandomSource::Initialize(nullptr);
    ASSERT_NE(provider, nullptr);
    // A made-up value that only has to differ from the real provider, which the assertion below
    // confirms.
    void* foreign = reinterpret_cast<void*>(static_cast<uintptr_t>(0x5000));
    ASSERT_NE(foreign, provider);

    ManagedArrayHeader* data = ByteArrayOf(std::string(32, '\0'));
    // Returns the provider that did the work and not the handle passed in, so a caller can carry
    // on with the valid one.
    EXPECT_EQ(RandomSource::GetBytes(foreign, data), provider);
    EXPECT_NE(ByteArrayText(data), std::string(32, '\0'));

    // A null array raises a managed exception that names the parameter, instead of returning null.
    CorvanObject* raised = vm::testing::RaisedBy([&] { RandomSource::GetBytes(provider, nullptr); });
    EXPECT_EQ(vm::testing::ClassNameOf(raised), "System.ArgumentNullException");
    EXPECT_EQ(vm::testing::ParameterNameOf(raised), "data");
}
} // namespace
} // namespace corvan::icalls
