#include "Libraries/libcorvan/os/FileErrors.h"
#include "Libraries/libcorvan/os/OsDirectory.h"
#include "Libraries/libcorvan/os/OsFile.h"
#include "Libraries/libcorvan/os/OsMemoryMappedFile.h"
#include "Libraries/libcorvan/os/Win32ErrorCodes.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace corvan::os;

namespace
{
class OsFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/corvan-os-file-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_Root = pattern;
    }

    void TearDown() override
    {
        nftw(
            m_Root.c_str(), [](const char* path, const struct stat*, int, FTW*) { return remove(path); }, 16,
            FTW_DEPTH | FTW_PHYS);
    }

    std::string PathOf(const std::string& name) const { return m_Root + "/" + name; }

    void WriteFile(const std::string& name, const std::string& contents, mode_t mode = 0644)
    {
        FILE* file = fopen(PathOf(name).c_str(), "wb");
        ASSERT_NE(file, nullptr);
        fwrite(contents.data(), 1, contents.size(), file);
        fclose(file);
        chmod(PathOf(name).c_str(), mode);
    }

    std::string ReadFile(const std::string& name)
    {
        std::string contents;
        FILE* file = fopen(PathOf(name).c_str(), "rb");
        if (file == nullptr)
            return "<missing>";
        char buffer[4096];
        size_t got;
        while ((got = fread(buffer, 1, sizeof(buffer), file)) > 0)
            contents.append(buffer, got);
        fclose(file);
        return contents;
    }

    OsFile* Open(const std::string& name, int32_t mode, int32_t access, uint32_t share, int32_t* error,
                 uint32_t options = 0)
    {
        return OsFile::Open(PathOf(name), mode, access, share, options, error);
    }

    std::string m_Root;
};

void CloseFile(OsFile* file)
{
    int32_t error = -1;
    EXPECT_EQ(OsFile::Close(file, &error), 1);
    EXPECT_EQ(error, 0);
}
} // namespace

TEST(FileErrorsTest, MapsErrnoByNameToWin32Codes)
{
    const struct
    {
        int error;
        int32_t code;
    } cases[] = {
        {EPERM, ERROR_ACCESS_DENIED},     {EACCES, ERROR_ACCESS_DENIED},       {EROFS, ERROR_ACCESS_DENIED},
        {ENOENT, ERROR_FILE_NOT_FOUND},   {ENOTDIR, ERROR_FILE_NOT_FOUND},     {EINTR, ERROR_IO_PENDING},
        {EINPROGRESS, ERROR_IO_PENDING},  {EIO, ERROR_INVALID_HANDLE},         {EBADF, ERROR_INVALID_HANDLE},
        {ENOEXEC, ERROR_BAD_FORMAT},      {EBUSY, ERROR_LOCK_VIOLATION},       {EEXIST, ERROR_FILE_EXISTS},
        {EISDIR, ERROR_CANNOT_MAKE},      {EINVAL, ERROR_SEEK},                {ESPIPE, ERROR_SEEK},
        {ENFILE, ERROR_TOO_MANY_OPEN_FILES}, {EMFILE, ERROR_TOO_MANY_OPEN_FILES}, {ENOSPC, ERROR_HANDLE_DISK_FULL},
        {EPIPE, ERROR_WRITE_FAULT},       {EAGAIN, ERROR_SHARING_VIOLATION},   {ENAMETOOLONG, ERROR_FILENAME_EXCED_RANGE},
        {ENOTEMPTY, ERROR_DIR_NOT_EMPTY}, {ENOSYS, ERROR_NOT_SUPPORTED},       {0, ERROR_GEN_FAILURE},
        {EDOM, ERROR_GEN_FAILURE},        {ELOOP, ERROR_GEN_FAILURE},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FileErrorFromErrno(c.error), c.code) << strerror(c.error);
    EXPECT_EQ(ERROR_ACCESS_DENIED, 5);
    EXPECT_EQ(ERROR_SHARING_VIOLATION, 32);
}

TEST_F(OsFileTest, PathAwareNotFoundTellsAMissingDirectoryApart)
{
    EXPECT_EQ(FileErrorFromErrnoForPath(ENOENT, PathOf("missing.txt")), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(FileErrorFromErrnoForPath(ENOENT, PathOf("nodir/missing.txt")), ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(FileErrorFromErrnoForPath(EACCES, PathOf("nodir/missing.txt")), ERROR_ACCESS_DENIED);

    int32_t error = 0;
    EXPECT_EQ(Open("nodir/a.txt", kFileModeOpen, kFileAccessRead, kFileShareRead, &error), OsFile::InvalidHandle());
    EXPECT_EQ(error, ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(Open("a.txt", kFileModeOpen, kFileAccessRead, kFileShareRead, &error), OsFile::InvalidHandle());
    EXPECT_EQ(error, ERROR_FILE_NOT_FOUND);
}

TEST_F(OsFileTest, WritesReadsSeeksAndSizesADiskFile)
{
    int32_t error = -1;
    OsFile* file = Open("data.bin", kFileModeCreate, kFileAccessReadWrite, kFileShareNone, &error);
    ASSERT_NE(file, OsFile::InvalidHandle());
    EXPECT_EQ(error, 0);
    EXPECT_EQ(OsFile::GetFileType(file), kFileTypeDisk);

    EXPECT_EQ(OsFile::Write(file, "hello world", 11, &error), 11);
    EXPECT_EQ(OsFile::GetLength(file, &error), 11);
    EXPECT_EQ(OsFile::Seek(file, 6, 0, &error), 6);
    char buffer[16] = {};
    EXPECT_EQ(OsFile::Read(file, buffer, sizeof(buffer), &error), 5);
    EXPECT_STREQ(buffer, "world");
    EXPECT_EQ(OsFile::Read(file, buffer, sizeof(buffer), &error), 0) << "end of file";
    EXPECT_EQ(OsFile::Seek(file, -5, 2, &error), 6);
    EXPECT_EQ(OsFile::Seek(file, 1, 1, &error), 7);

    EXPECT_EQ(OsFile::SetLength(file, 4, &error), 1);
    EXPECT_EQ(OsFile::GetLength(file, &error), 4);
    EXPECT_EQ(OsFile::Seek(file, 0, 1, &error), 7) << "the position survives a length change";

    error = 0;
    EXPECT_EQ(OsFile::Seek(file, 0, 3, &error), -1);
    EXPECT_EQ(error, ERROR_INVALID_PARAMETER);
    EXPECT_EQ(OsFile::Seek(file, -100, 0, &error), -1);
    EXPECT_EQ(error, ERROR_SEEK);
    EXPECT_EQ(OsFile::Read(file, buffer, -1, &error), 0);
    EXPECT_EQ(error, ERROR_INVALID_PARAMETER);
    CloseFile(file);
    EXPECT_EQ(ReadFile("data.bin"), "hell");
}

TEST_F(OsFileTest, ModesCreateTruncateAndRefuseAsTheClassLibraryExpects)
{
    WriteFile("exists.txt", "abc");
    int32_t error = 0;
    EXPECT_EQ(Open("exists.txt", kFileModeCreateNew, kFileAccessWrite, kFileShareNone, &error), OsFile::InvalidHandle());
    EXPECT_EQ(error, ERROR_FILE_EXISTS);

    OsFile* file = Open("exists.txt", kFileModeTruncate, kFileAccessWrite, kFileShareNone, &error);
    ASSERT_NE(file, OsFile::InvalidHandle());
    CloseFile(file);
    EXPECT_EQ(ReadFile("exists.txt"), "");

    file = Open("fresh.txt", kFileModeOpenOrCreate, kFileAccessWrite, kFileShareNone, &error, kFileOptionPrivatePermissions);
    ASSERT_NE(file, OsFile::InvalidHandle());
    struct stat status;
    ASSERT_EQ(stat(PathOf("fresh.txt").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    // Access is checked before any system call.
    char byte;
    EXPECT_EQ(OsFile::Read(file, &byte, 1, &error), 0);
    EXPECT_EQ(error, ERROR_ACCESS_DENIED);
    CloseFile(file);

    file = Open("gone.txt", kFileModeCreate, kFileAccessWrite, kFileShareNone, &error, kFileOptionDeleteOnClose);
    ASSERT_NE(file, OsFile::InvalidHandle());
    EXPECT_EQ(access(PathOf("gone.txt").c_str(), F_OK), 0);
    CloseFile(file);
    EXPECT_NE(access(PathOf("gone.txt").c_str(), F_OK), 0) << "delete-on-close";
}

TEST_F(OsFileTest, CloseReportsAFailingCloseAndStillReleasesTheRecord)
{
    WriteFile("closed.txt", "x");
    int32_t error = 0;
    OsFile* file = Open("closed.txt", kFileModeOpen, kFileAccessRead, kFileShareNone, &error);
    ASSERT_NE(file, OsFile::InvalidHandle());
    ASSERT_EQ(close(file->descriptor), 0); // the descriptor is gone: the runtime's own close must fail
    EXPECT_EQ(OsFile::Close(file, &error), 0);
    EXPECT_EQ(error, ERROR_INVALID_HANDLE);
    // The record left the open-file list: an exclusive open no longer meets a sharing violation.
    OsFile* again = Open("closed.txt", kFileModeOpen, kFileAccessRead, kFileShareNone, &error);
    ASSERT_NE(again, OsFile::InvalidHandle());
    CloseFile(again);
}

TEST_F(OsFileTest, SharingChecksFollowTheFirstOpenRecord)
{
    WriteFile("shared.txt", "x");
    int32_t error = 0;
    OsFile* exclusive = Open("shared.txt", kFileModeOpen, kFileAccessRead, kFileShareNone, &error);
    ASSERT_NE(exclusive, OsFile::InvalidHandle());
    EXPECT_EQ(Open("shared.txt", kFileModeOpen, kFileAccessRead, kFileShareReadWrite, &error), OsFile::InvalidHandle());
    EXPECT_EQ(error, ERROR_SHARING_VIOLATION);
    CloseFile(exclusive);

    OsFile* reader = Open("shared.txt", kFileModeOpen, kFileAccessRead, kFileShareRead, &error);
    ASSERT_NE(reader, OsFile::InvalidHandle());
    OsFile* second = Open("shared.txt", kFileModeOpen, kFileAccessRead, kFileShareRead, &error);
    EXPECT_NE(second, OsFile::InvalidHandle());
    EXPECT_EQ(Open("shared.txt", kFileModeOpen, kFileAccessWrite, kFileShareReadWrite, &error), OsFile::InvalidHandle());
    EXPECT_EQ(error, ERROR_SHARING_VIOLATION);
    // The reader holds read access, so a new open must share reading.
    EXPECT_EQ(Open("shared.txt", kFileModeOpen, kFileAccessRead, kFileShareWrite, &error), OsFile::InvalidHandle());
    if (second != OsFile::InvalidHandle())
        CloseFile(second);
    CloseFile(reader);
    OsFile* writer = Open("shared.txt", kFileModeOpen, kFileAccessWrite, kFileShareNone, &error);
    EXPECT_NE(writer, OsFile::InvalidHandle()) << "closing removes records from the list";
    if (writer != OsFile::InvalidHandle())
        CloseFile(writer);
}

TEST_F(OsFileTest, DirectoryOpenedForWritingOpensReadOnly)
{
    int32_t error = 0;
    ASSERT_EQ(OsDirectory::Create(PathOf("dir"), &error), 1);
    OsFile* directory = Open("dir", kFileModeOpen, kFileAccessWrite, kFileShareReadWrite, &error);
    ASSERT_NE(directory, OsFile::InvalidHandle());
    EXPECT_EQ(OsFile::GetFileType(directory), kFileTypeDisk);
    CloseFile(directory);
    EXPECT_EQ(OsDirectory::Create(PathOf("dir"), &error), 0);
    EXPECT_EQ(error, ERROR_FILE_EXISTS);
    EXPECT_EQ(OsDirectory::Create(PathOf("no/dir"), &error), 0);
    EXPECT_EQ(error, ERROR_PATH_NOT_FOUND);
}

TEST_F(OsFileTest, PipesAndStandardHandlesAreNotSeekable)
{
    OsFile* readEnd = nullptr;
    OsFile* writeEnd = nullptr;
    int32_t error = 0;
    ASSERT_EQ(OsFile::CreatePipe(&readEnd, &writeEnd, &error), 1);
    EXPECT_EQ(OsFile::GetFileType(readEnd), kFileTypePipe);
    EXPECT_EQ(OsFile::Write(writeEnd, "ping", 4, &error), 4);
    char buffer[8] = {};
    EXPECT_EQ(OsFile::Read(readEnd, buffer, 4, &error), 4);
    EXPECT_STREQ(buffer, "ping");
    EXPECT_EQ(OsFile::Write(readEnd, "x", 1, &error), 0);
    EXPECT_EQ(error, ERROR_ACCESS_DENIED);
    EXPECT_EQ(OsFile::Seek(readEnd, 0, 0, &error), 0);
    EXPECT_EQ(error, ERROR_INVALID_HANDLE);
    EXPECT_EQ(OsFile::GetLength(readEnd, &error), 0);
    EXPECT_EQ(error, ERROR_INVALID_HANDLE);
    CloseFile(readEnd);
    CloseFile(writeEnd);

    OsFile* output = OsFile::GetStdOutput();
    EXPECT_EQ(output, OsFile::GetStdOutput());
    EXPECT_EQ(OsFile::GetFileType(output), kFileTypeCharacter);
    EXPECT_EQ(output->descriptor, 1);
    EXPECT_EQ(OsFile::GetStdInput()->access, static_cast<uint32_t>(kFileAccessRead));
    CloseFile(OsFile::GetStdError());
    EXPECT_EQ(OsFile::GetStdError()->descriptor, 2) << "the shared record outlives a close";
    EXPECT_NE(fcntl(2, F_GETFD), -1);
}

TEST_F(OsFileTest, AttributesAndStatusDescribeFilesDirectoriesAndLinks)
{
    WriteFile("plain.txt", "12345");
    WriteFile(".hidden", "");
    WriteFile("readonly.txt", "r", 0444);
    int32_t error = 0;
    ASSERT_EQ(OsDirectory::Create(PathOf("locked"), &error), 1);
    chmod(PathOf("locked").c_str(), 0555);
    ASSERT_EQ(symlink("plain.txt", PathOf("link").c_str()), 0);
    ASSERT_EQ(symlink("nowhere", PathOf("dangling").c_str()), 0);

    const struct
    {
        const char* name;
        uint32_t attributes;
    } cases[] = {
        {"plain.txt", kFileAttributeNormal},
        {".hidden", kFileAttributeHidden},
        {"readonly.txt", kFileAttributeReadOnly},
        {"locked", kFileAttributeDirectory | kFileAttributeReadOnly},
        {"link", kFileAttributeNormal | kFileAttributeReparsePoint},
        {"dangling", kFileAttributeNormal | kFileAttributeReparsePoint},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OsFile::GetFileAttributes(PathOf(c.name), &error), c.attributes) << c.name;
    EXPECT_EQ(OsFile::GetFileAttributes(PathOf("none"), &error), kInvalidFileAttributes);
    EXPECT_EQ(error, ERROR_FILE_NOT_FOUND);

    OsFileStat status;
    ASSERT_EQ(OsFile::GetFileStat(PathOf("plain.txt"), &status, &error), 1);
    EXPECT_EQ(status.name, "plain.txt");
    EXPECT_EQ(status.length, 5);
    struct stat raw;
    stat(PathOf("plain.txt").c_str(), &raw);
    EXPECT_EQ(status.lastWriteTime, static_cast<int64_t>(raw.st_mtime) * 10000000 + 116444736000000000LL);
    EXPECT_LE(status.creationTime, status.lastWriteTime);
    ASSERT_EQ(OsFile::GetFileStat(PathOf("locked"), &status, &error), 1);
    EXPECT_EQ(status.length, 0);
    chmod(PathOf("locked").c_str(), 0755);
}

TEST_F(OsFileTest, DeleteRefusesReadOnlyFiles)
{
    WriteFile("keep.txt", "k", 0444);
    WriteFile("drop.txt", "d");
    int32_t error = 0;
    EXPECT_EQ(OsFile::DeleteFile(PathOf("keep.txt"), &error), 0);
    EXPECT_EQ(error, ERROR_ACCESS_DENIED);
    EXPECT_EQ(ReadFile("keep.txt"), "k");
    EXPECT_EQ(OsFile::DeleteFile(PathOf("drop.txt"), &error), 1);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(ReadFile("drop.txt"), "<missing>");
    EXPECT_EQ(OsFile::DeleteFile(PathOf("drop.txt"), &error), 0);
    EXPECT_EQ(error, ERROR_FILE_NOT_FOUND);
}

TEST_F(OsFileTest, CopiesWithAndWithoutOverwrite)
{
    std::string large(200000, '\0');
    for (size_t i = 0; i < large.size(); ++i)
        large[i] = static_cast<char>(i * 131 % 251);
    WriteFile("source.bin", large, 0640);
    WriteFile("existing.bin", "old contents that are longer");

    int32_t error = 0;
    EXPECT_EQ(OsFile::CopyFile(PathOf("source.bin"), PathOf("copy.bin"), false, &error), 1);
    EXPECT_EQ(ReadFile("copy.bin"), large);
    struct stat status;
    stat(PathOf("copy.bin").c_str(), &status);
    EXPECT_EQ(status.st_mode & 0777, 0640u);

    EXPECT_EQ(OsFile::CopyFile(PathOf("source.bin"), PathOf("existing.bin"), false, &error), 0);
    EXPECT_EQ(error, ERROR_FILE_EXISTS);
    error = 0;
    EXPECT_EQ(OsFile::CopyFile(PathOf("source.bin"), PathOf("existing.bin"), true, &error), 1);
    EXPECT_EQ(error, ERROR_ALREADY_EXISTS);
    EXPECT_EQ(ReadFile("existing.bin"), large);

    EXPECT_EQ(OsFile::CopyFile(PathOf("missing.bin"), PathOf("x.bin"), true, &error), 0);
    EXPECT_EQ(error, ERROR_FILE_NOT_FOUND);
    // Copying a file onto itself must not truncate it.
    EXPECT_EQ(OsFile::CopyFile(PathOf("source.bin"), PathOf("source.bin"), true, &error), 0);
    EXPECT_EQ(error, ERROR_SHARING_VIOLATION);
    EXPECT_EQ(ReadFile("source.bin"), large);
}

TEST_F(OsFileTest, ListingsMatchPatternsSortedAndFiltered)
{
    for (const char* name : {"b.txt", "a.txt", "README", "notes.md", "file.txt", "c.TXT"})
        WriteFile(name, "");
    int32_t error = 0;
    ASSERT_EQ(OsDirectory::Create(PathOf("sub.txt"), &error), 1);

    auto list = [&](const std::string& pattern, uint32_t attributes = 0, uint32_t mask = 0) {
        std::vector<std::string> names;
        for (const std::string& path : OsDirectory::GetFileSystemEntries("", PathOf(pattern), attributes, mask, &error))
            names.push_back(path.substr(m_Root.size() + 1));
        return names;
    };
    using Names = std::vector<std::string>;
    EXPECT_EQ(list("*.txt"), (Names{"a.txt", "b.txt", "file.txt", "sub.txt"}));
    EXPECT_EQ(list("f??e.*"), (Names{"file.txt"}));
    EXPECT_EQ(list("README.*"), (Names{"README"})) << "a trailing .* also finds names without extension";
    EXPECT_EQ(list("**"), (Names{"README", "a.txt", "b.txt", "c.TXT", "file.txt", "notes.md", "sub.txt"}))
        << "byte-wise order, never . or ..";
    EXPECT_EQ(list("*.txt", 0, kFileAttributeDirectory), (Names{"a.txt", "b.txt", "file.txt"}));
    EXPECT_EQ(list("*", kFileAttributeDirectory, kFileAttributeDirectory), (Names{"sub.txt"}));
    EXPECT_EQ(error, 0);

    EXPECT_TRUE(OsDirectory::GetFileSystemEntries("", PathOf("missing/*"), 0, 0, &error).empty());
    EXPECT_EQ(error, ERROR_FILE_NOT_FOUND);
    EXPECT_TRUE(OsDirectory::GetFileSystemEntries("", PathOf("missing/deeper/*"), 0, 0, &error).empty());
    EXPECT_EQ(error, ERROR_PATH_NOT_FOUND);
}

TEST_F(OsFileTest, MapsFilesReadOnlyAndUnmapsByRecordedLength)
{
    std::string contents(10000, 'm');
    contents[5000] = 'X';
    WriteFile("mapped.bin", contents);
    int32_t error = 0;
    OsFile* file = Open("mapped.bin", kFileModeOpen, kFileAccessRead, kFileShareRead, &error);
    ASSERT_NE(file, OsFile::InvalidHandle());

    const char* whole = static_cast<const char*>(OsMemoryMap::Map(file, 0, 0));
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(std::string(whole, contents.size()), contents);
    const char* tail = static_cast<const char*>(OsMemoryMap::Map(file, 0, 4096));
    ASSERT_NE(tail, nullptr);
    EXPECT_EQ(tail[5000 - 4096], 'X');
    EXPECT_EQ(OsMemoryMap::Map(file, 100, 3), nullptr) << "offsets must be page-aligned";
    OsMemoryMap::Unmap(const_cast<char*>(whole), 0);
    OsMemoryMap::Unmap(const_cast<char*>(tail), 0);
    CloseFile(file);

    WriteFile("empty.bin", "");
    file = Open("empty.bin", kFileModeOpen, kFileAccessRead, kFileShareRead, &error);
    EXPECT_EQ(OsMemoryMap::Map(file, 0, 0), nullptr);
    CloseFile(file);
}

TEST_F(OsFileTest, CurrentDirectoryIsAbsolute)
{
    int32_t error = 0;
    const std::string current = OsDirectory::GetCurrent(&error);
    ASSERT_FALSE(current.empty());
    EXPECT_EQ(current[0], '/');
}
