// The class library's file calls: reads and writes through byte arrays with their range rules, seeking and lengths,
// the Win32 codes of failures, attributes and status, sorted listings, copies, and the path characters.
#include "Libraries/libcorvan/icalls/Tests/ByteArrays.h"
#include "Libraries/libcorvan/icalls/mscorlib/System.IO/FileIO.h"
#include "Libraries/libcorvan/icalls/mscorlib/System.IO/PathChars.h"
#include "Libraries/libcorvan/os/OsFile.h"
#include "Libraries/libcorvan/os/Win32ErrorCodes.h"
#include "Libraries/libcorvan/vm/MemberRecords.h"
#include "Libraries/libcorvan/vm/Tests/ObjectTestRuntime.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace corvan::icalls
{
namespace
{
using mscorlib::System::IO::FileIO;
using testing::ByteArrayOf;
using testing::ByteArrayText;
using mscorlib::System::IO::FileStatusRecord;
using mscorlib::System::IO::PathChars;

// Runs the file and path calls against real files in a temporary directory that each test gets for
// itself and that is removed afterwards. Paths go in as managed strings built by Text, and
// outcomes are judged by both the return value and the Win32 code written through the error
// pointer. OpenOrFail and CloseOrFail wrap the handle steps that are expected to succeed, while
// WriteFile and the standard library prepare or inspect files without going through the calls
// under test. One test also compares the native status record with its managed declaration.
constexpr int32_t kModeCreateNew = 1;
constexpr int32_t kModeCreate = 2;
constexpr int32_t kModeOpen = 3;
constexpr int32_t kAccessRead = 1;
constexpr int32_t kAccessReadWrite = 3;
constexpr int32_t kShareNone = 0;
constexpr int32_t kShareReadWrite = 3;
// Put into the error variable before a call so that a later ERROR_SUCCESS proves the call stored
// it. ERROR_SUCCESS is 0, so a variable that began at zero would look like success even if nothing
// had been written.
constexpr int32_t kFileCallsUntouched = 12345;

class FileCallsTest : public vm::testing::ObjectRuntimeTest
{
protected:
    void SetUp() override
    {
        ObjectRuntimeTest::SetUp();
        // A fatal failure in the base SetUp returns only from that function. Stopping here leaves
        // m_Directory empty, which TearDown takes as nothing to remove.
        if (HasFatalFailure())
            return;
        // mkdtemp needs the six trailing X characters and overwrites them in place, so the pattern
        // must be a writable string; after success it holds the real path.
        std::string pattern = (std::filesystem::temp_directory_path() / "corvan-file-calls-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        // Assigned only once the directory exists, so a non-empty m_Directory means there is
        // something to clean up.
        m_Directory = pattern;
    }

    void TearDown() override
    {
        if (!m_Directory.empty())
        {
            // Read-only entries a test made must not stop the clean-up.
            std::error_code ignored;
            for (const auto& entry : std::filesystem::recursive_directory_iterator(m_Directory, ignored))
                chmod(entry.path().c_str(), 0700);
            // The error_code overload reports a failed removal without throwing, so the base
            // tear-down below still runs.
            std::filesystem::remove_all(m_Directory, ignored);
        }
        ObjectRuntimeTest::TearDown();
    }

    std::string PathOf(const std::string& name) const { return m_Directory + "/" + name; }
    static ManagedStringHeader* Text(const std::string& utf8) { return vm::NewStringFromUtf8(utf8.c_str()); }

    static void WriteFile(const std::string& path, const std::string& contents)
    {
        // The stream is a temporary that is destroyed at the end of this statement, so the
        // contents are flushed and the file closed before a test opens it again.
        std::ofstream(path, std::ios::binary) << contents;
    }

    // The checks do not end the test: after a failed open the caller still receives the invalid
    // handle. The defaults ask for the widest access and sharing, so tests name only what they
    // want restricted.
    os::OsFile* OpenOrFail(const std::string& path, int32_t mode, int32_t access = kAccessReadWrite,
                           int32_t share = kShareReadWrite)
    {
        int32_t error = kFileCallsUntouched;
        os::OsFile* file = FileIO::Open(Text(path), mode, access, share, 0, &error);
        EXPECT_NE(file, os::OsFile::InvalidHandle()) << path;
        EXPECT_EQ(error, os::ERROR_SUCCESS);
        return file;
    }

    static void CloseOrFail(os::OsFile* file)
    {
        int32_t error = kFileCallsUntouched;
        EXPECT_TRUE(FileIO::Close(file, &error));
        EXPECT_EQ(error, os::ERROR_SUCCESS);
    }

    // Returns full paths, because the pattern is joined to the test directory first. With the
    // default mask of 0 no entry is filtered out by its attributes.
    std::vector<std::string> Listing(const std::string& pattern, int32_t attributes = 0, int32_t mask = 0)
    {
        int32_t error = kFileCallsUntouched;
        ManagedArrayHeader* entries = FileIO::ListEntries(Text(m_Directory), Text(PathOf(pattern)), attributes, mask, &error);
        EXPECT_EQ(error, os::ERROR_SUCCESS);
        std::vector<std::string> names;
        auto** slots = static_cast<ManagedStringHeader**>(vm::ArrayFirstElement(entries));
        for (uint32_t i = 0; i < entries->max_length; ++i)
            names.push_back(vm::StringToUtf8(slots[i]));
        return names;
    }

    // The test's own directory, without a trailing slash; empty until SetUp has created it.
    std::string m_Directory;
};

TEST_F(FileCallsTest, WritesSeeksReadsAndResizesThroughByteArrays)
{
    os::OsFile* file = OpenOrFail(PathOf("data.bin"), kModeCreate);
    int32_t error = kFileCallsUntouched;
    // Offset 2 and count 11 select "hello world"; the dashes on both sides would show up in the
    // file if either number were ignored.
    EXPECT_EQ(FileIO::Write(file, ByteArrayOf("--hello world--"), 2, 11, &error), 11);
    EXPECT_EQ(error, os::ERROR_SUCCESS);
    EXPECT_EQ(FileIO::LengthOf(file, &error), 11);
    // Origin 0 counts from the start of the file, so the position lands on the "w" of "world".
    EXPECT_EQ(FileIO::Seek(file, 6, 0, &error), 6);

    ManagedArrayHeader* buffer = ByteArrayOf("..........");
    error = kFileCallsUntouched;
    // The offset applies to the array, not the file: five bytes land at indexes 3 to 7 and the
    // dots around them must survive.
    EXPECT_EQ(FileIO::Read(file, buffer, 3, 5, &error), 5);
    EXPECT_EQ(error, os::ERROR_SUCCESS);
    EXPECT_EQ(ByteArrayText(buffer), "...world..");
    EXPECT_EQ(FileIO::Read(file, buffer, 0, 4, &error), 0); // end of file
    EXPECT_EQ(error, os::ERROR_SUCCESS);

    EXPECT_TRUE(FileIO::Resize(file, 5, &error));
    EXPECT_EQ(FileIO::LengthOf(file, &error), 5);
    // Origin 1 counts from the current position, so a distance of 0 merely asks for it. The 11
    // comes from seeking to 6 and reading 5, and it now lies beyond the file's length of 5.
    EXPECT_EQ(FileIO::Seek(file, 0, 1, &error), 11); // resizing keeps the position
    EXPECT_EQ(FileIO::TypeOfHandle(file, &error), os::kFileTypeDisk);
    CloseOrFail(file);
}

TEST_F(FileCallsTest, RefusesRangesOutsideTheArrayWithoutTouchingTheFile)
{
    // The file has more bytes than the cases ask for, apart from the INT32_MAX one, so a read that
    // slipped past the checks would find data and move the position.
    WriteFile(PathOf("data.bin"), "0123456789");
    os::OsFile* file = OpenOrFail(PathOf("data.bin"), kModeOpen);
    ManagedArrayHeader* buffer = ByteArrayOf("abcd");

    struct Case
    {
        const char* what;
        ManagedArrayHeader* array;
        int32_t offset;
        int32_t count;
        int32_t expectedError;
    };
    // With a 4-byte array there are two kinds of refusal. Ranges that run past the end transfer
    // nothing and still report success, while negative numbers and a null array report an invalid
    // parameter. INT32_MAX twice would wrap to -2 in 32-bit arithmetic, so the sum cannot simply
    // be compared with the length. Likewise -2 + 4 = 2 looks like a valid end, so the offset has
    // to be checked by itself.
    const Case cases[] = {
        {"range past the end", buffer, 2, 3, os::ERROR_SUCCESS},
        {"offset past the end", buffer, 5, 0, os::ERROR_SUCCESS},
        {"sum beyond int", buffer, INT32_MAX, INT32_MAX, os::ERROR_SUCCESS},
        {"negative offset", buffer, -1, 2, os::ERROR_INVALID_PARAMETER},
        {"negative count", buffer, 0, -1, os::ERROR_INVALID_PARAMETER},
        {"negative offset that sums into the array", buffer, -2, 4, os::ERROR_INVALID_PARAMETER},
        {"null array", nullptr, 0, 0, os::ERROR_INVALID_PARAMETER},
    };
    for (const Case& c : cases)
    {
        int32_t error = kFileCallsUntouched;
        EXPECT_EQ(FileIO::Read(file, c.array, c.offset, c.count, &error), 0) << c.what;
        EXPECT_EQ(error, c.expectedError) << c.what;
        // Reset between the two calls; otherwise the code left by Read could pass for one written
        // by Write.
        error = kFileCallsUntouched;
        EXPECT_EQ(FileIO::Write(file, c.array, c.offset, c.count, &error), 0) << c.what;
        EXPECT_EQ(error, c.expectedError) << c.what;
        // A zero move from the current position returns that position, which must still be 0 after
        // both refused calls.
        EXPECT_EQ(FileIO::Seek(file, 0, 1, &error), 0) << c.what << ": the position moved";
    }
    EXPECT_EQ(ByteArrayText(buffer), "abcd");
    int32_t error = kFileCallsUntouched;
    // The length shows that none of the refused writes reached the file.
    EXPECT_EQ(FileIO::LengthOf(file, &error), 10);
    CloseOrFail(file);
}

TEST_F(FileCallsTest, ReportsFailuresAsWin32Codes)
{
    WriteFile(PathOf("present"), "x");
    int32_t error = kFileCallsUntouched;
    // A missing file and a missing parent directory, tried next, have separate codes.
    EXPECT_EQ(FileIO::Open(Text(PathOf("absent")), kModeOpen, kAccessRead, kShareReadWrite, 0, &error),
              os::OsFile::InvalidHandle());
    EXPECT_EQ(error, os::ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(FileIO::Open(Text(PathOf("no-such-dir/file")), kModeOpen, kAccessRead, kShareReadWrite, 0, &error),
              os::OsFile::InvalidHandle());
    EXPECT_EQ(error, os::ERROR_PATH_NOT_FOUND);
    // Create-new must refuse an existing file even though it could be opened for writing.
    EXPECT_EQ(FileIO::Open(Text(PathOf("present")), kModeCreateNew, kAccessReadWrite, kShareReadWrite, 0, &error),
              os::OsFile::InvalidHandle());
    EXPECT_EQ(error, os::ERROR_FILE_EXISTS);
    // A null path is reported like a missing file, through the handle and the code, not as an
    // exception.
    EXPECT_EQ(FileIO::Open(nullptr, kModeOpen, kAccessRead, kShareReadWrite, 0, &error), os::OsFile::InvalidHandle());
    EXPECT_EQ(error, os::ERROR_FILE_NOT_FOUND);

    // The first handle has to stay open across the second attempt. That attempt itself allows full
    // sharing, so the refusal comes from what the first opener permitted, although both belong to
    // the same process.
    os::OsFile* exclusive = OpenOrFail(PathOf("present"), kModeOpen, kAccessRead, kShareNone);
    EXPECT_EQ(FileIO::Open(Text(PathOf("present")), kModeOpen, kAccessRead, kShareReadWrite, 0, &error),
              os::OsFile::InvalidHandle());
    EXPECT_EQ(error, os::ERROR_SHARING_VIOLATION);
    CloseOrFail(exclusive);

    error = kFileCallsUntouched;
    // The name is taken by a plain file, not a directory, and that is enough to refuse.
    EXPECT_FALSE(FileIO::MakeDirectory(Text(PathOf("present")), &error));
    EXPECT_EQ(error, os::ERROR_FILE_EXISTS);
    EXPECT_FALSE(FileIO::RemoveFile(Text(PathOf("absent")), &error));
    EXPECT_EQ(error, os::ERROR_FILE_NOT_FOUND);
    // -1 marks failure here, because 0 or a positive number could be read as a set of attributes.
    EXPECT_EQ(FileIO::AttributesOf(Text(PathOf("absent")), &error), -1);
    EXPECT_EQ(error, os::ERROR_FILE_NOT_FOUND);

    // On POSIX systems, removing a name depends on the directory's permissions, not the file's, so
    // a bare unlink would succeed. The refusal shows that the call applies the Windows rule for
    // read-only files.
    ASSERT_EQ(chmod(PathOf("present").c_str(), 0444), 0);
    EXPECT_FALSE(FileIO::RemoveFile(Text(PathOf("present")), &error));
    EXPECT_EQ(error, os::ERROR_ACCESS_DENIED);
    EXPECT_TRUE(std::filesystem::exists(PathOf("present")));
}

TEST_F(FileCallsTest, GivesAttributesAndStatus)
{
    WriteFile(PathOf("plain.txt"), "12345");
    WriteFile(PathOf(".hidden"), "");
    int32_t error = kFileCallsUntouched;
    ASSERT_TRUE(FileIO::MakeDirectory(Text(PathOf("sub")), &error));
    EXPECT_EQ(error, os::ERROR_SUCCESS);

    EXPECT_EQ(FileIO::AttributesOf(Text(PathOf("plain.txt")), &error), int32_t{os::kFileAttributeNormal});
    // A leading dot makes a file hidden, and the hidden attribute then stands alone, without the
    // normal one.
    EXPECT_EQ(FileIO::AttributesOf(Text(PathOf(".hidden")), &error), int32_t{os::kFileAttributeHidden});
    EXPECT_EQ(FileIO::AttributesOf(Text(PathOf("sub")), &error), int32_t{os::kFileAttributeDirectory});

    FileStatusRecord status{};
    ASSERT_TRUE(FileIO::StatusOf(Text(PathOf("plain.txt")), &status, &error));
    // The struct keyword is required because a function named stat hides the type's plain name.
    struct stat expected;
    ASSERT_EQ(stat(PathOf("plain.txt").c_str(), &expected), 0);
    EXPECT_EQ(vm::StringToUtf8(status.name), "plain.txt");
    EXPECT_EQ(status.attributes, int32_t{os::kFileAttributeNormal});
    EXPECT_EQ(status.length, 5);
    // Expected times come from the system's own stat call and are converted from whole seconds.
    EXPECT_EQ(status.lastWriteTime, os::FileTimeFromUnixSeconds(expected.st_mtime));
    EXPECT_EQ(status.lastAccessTime, os::FileTimeFromUnixSeconds(expected.st_atime));
    // The fields of POSIX stat include no creation time to compare with, so only its order
    // relative to the last write is checked.
    EXPECT_LE(status.creationTime, status.lastWriteTime);

    // The 77 is a marker: a failed call must leave the caller's record as it was, both the number
    // and the null name.
    FileStatusRecord untouched{};
    untouched.length = 77;
    EXPECT_FALSE(FileIO::StatusOf(Text(PathOf("absent")), &untouched, &error));
    EXPECT_EQ(error, os::ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(untouched.length, 77);
    EXPECT_EQ(untouched.name, nullptr);
}

TEST_F(FileCallsTest, StatusRecordMatchesItsManagedDeclaration)
{
    VmClassRecord* klass = Class("System.IO", "MonoIOStat");
    ASSERT_NE(klass, nullptr);
    struct Field
    {
        const char* name;
        size_t offset;
    };
    const Field fields[] = {
        {"Name", offsetof(FileStatusRecord, name)},
        {"Attributes", offsetof(FileStatusRecord, attributes)},
        {"Length", offsetof(FileStatusRecord, length)},
        {"CreationTime", offsetof(FileStatusRecord, creationTime)},
        {"LastAccessTime", offsetof(FileStatusRecord, lastAccessTime)},
        {"LastWriteTime", offsetof(FileStatusRecord, lastWriteTime)},
    };
    for (const Field& field : fields)
    {
        const VmFieldRecord* record = vm::ClassFieldByName(klass, field.name);
        ASSERT_NE(record, nullptr) << field.name;
        // Removes the object header from the managed offset, since the native struct describes the
        // payload alone.
        EXPECT_EQ(static_cast<size_t>(record->offset) - sizeof(CorvanObject), field.offset) << field.name;
    }
    // Matching offsets would not reveal an extra managed field or padding after the last one; the
    // total size does.
    EXPECT_EQ(klass->instance_size - sizeof(CorvanObject), sizeof(FileStatusRecord));
}

TEST_F(FileCallsTest, ListsEntriesInByteOrderWhateverTheDirectoryOrder)
{
    // Created in an unsorted order on purpose. The escaped name is a-umlaut in UTF-8, whose first
    // byte 0xC3 is above every ASCII character.
    for (const char* name : {"b.txt", "\xC3\xA4.txt", "a.txt", "C.txt", "a", "notes.md"})
        WriteFile(PathOf(name), "");
    int32_t error = kFileCallsUntouched;
    ASSERT_TRUE(FileIO::MakeDirectory(Text(PathOf("sub")), &error));

    const std::vector<std::string> all = Listing("*");
    // Comparison is by byte value: "C" (0x43) precedes "a" (0x61), a name precedes its own longer
    // forms, and the non-ASCII name comes last.
    const std::vector<std::string> expected = {PathOf("C.txt"), PathOf("a"),    PathOf("a.txt"),       PathOf("b.txt"),
                                               PathOf("notes.md"), PathOf("sub"), PathOf("\xC3\xA4.txt")};
    EXPECT_EQ(all, expected);
    // As with Windows wildcards, "a.*" also matches the name "a", which has no dot at all.
    EXPECT_EQ(Listing("a.*"), (std::vector<std::string>{PathOf("a"), PathOf("a.txt")}));
    // The question mark does not match the a-umlaut file, whose first letter takes two bytes in
    // UTF-8.
    EXPECT_EQ(Listing("?.txt"), (std::vector<std::string>{PathOf("C.txt"), PathOf("a.txt"), PathOf("b.txt")}));
    const int32_t directory = os::kFileAttributeDirectory;
    // Passing the directory bit both as mask and as wanted value keeps only entries that have it.
    EXPECT_EQ(Listing("*", directory, directory), (std::vector<std::string>{PathOf("sub")}));

    // A missing directory gives an empty array together with an error code, so callers can read
    // the length without a null check. The first argument may be null.
    ManagedArrayHeader* missing = FileIO::ListEntries(nullptr, Text(PathOf("absent/deeper/*")), 0, 0, &error);
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->max_length, 0u);
    EXPECT_EQ(error, os::ERROR_PATH_NOT_FOUND);
}

TEST_F(FileCallsTest, CopiesRemovesAndNamesTheCurrentDirectory)
{
    WriteFile(PathOf("source"), "payload");
    WriteFile(PathOf("other"), "old");
    int32_t error = kFileCallsUntouched;
    EXPECT_TRUE(FileIO::CopyPath(Text(PathOf("source")), Text(PathOf("copy")), false, &error));
    // Without the overwrite flag an existing destination is refused; the same copy with the flag
    // succeeds below.
    EXPECT_FALSE(FileIO::CopyPath(Text(PathOf("source")), Text(PathOf("other")), false, &error));
    EXPECT_EQ(error, os::ERROR_FILE_EXISTS);
    // Clears the code left by the refused copy, so the next one must come from the overwriting
    // call.
    error = kFileCallsUntouched;
    EXPECT_TRUE(FileIO::CopyPath(Text(PathOf("source")), Text(PathOf("other")), true, &error));
    EXPECT_EQ(error, os::ERROR_ALREADY_EXISTS); // an overwritten destination is reported, the copy still succeeds
    // Reads the file back with the standard library, so the check does not depend on FileIO;
    // "payload" must have replaced "old" completely.
    std::ifstream copied(PathOf("other"));
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(copied), {}), "payload");

    EXPECT_TRUE(FileIO::RemoveFile(Text(PathOf("copy")), &error));
    EXPECT_EQ(error, os::ERROR_SUCCESS);
    EXPECT_FALSE(std::filesystem::exists(PathOf("copy")));

    char working[4096];
    ASSERT_NE(getcwd(working, sizeof(working)), nullptr);
    EXPECT_EQ(vm::StringToUtf8(FileIO::CurrentDirectoryText(&error)), working);
}

TEST_F(FileCallsTest, PathCharactersAreThoseOfThisSystem)
{
    EXPECT_EQ(PathChars::Slash1(), u'/');
    EXPECT_EQ(PathChars::Slash2(), u'/');
    EXPECT_EQ(PathChars::Slash3(), u'/');
    EXPECT_EQ(PathChars::Colon(), u':');
    // Starts as a real string so that null afterwards proves NoPath wrote to it, in addition to
    // returning 0.
    ManagedStringHeader* path = Text("stale");
    EXPECT_EQ(PathChars::NoPath(Text("/tmp"), &path), 0);
    EXPECT_EQ(path, nullptr);
}
} // namespace
} // namespace corvan::icalls
