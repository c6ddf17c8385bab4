/*
 * Checks the in-memory file system from the bottom up. Block storage comes first, then MemoryFile,
 * which puts a position and an open mode over that storage, then the adapter that lets a
 * FileAccessor use such a file through an entry. The fixture tests drive MemoryFileSystem itself:
 * a text is written, its accessor closes as the helper returns, and the path is read back or
 * listed. That close matters, because a file open for writing refuses new readers. The last test
 * covers the folder prefix comparison on its own.
 */
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/Foundation/Utilities/FileSystemAccessor.h"
#include "Runtime/Foundation/Utilities/FileSystemFileAdapter.h"
#include "Runtime/Foundation/Utilities/FileSystemMemory.h"
#include "Runtime/Foundation/Utilities/FileSystemMemoryFile.h"
#include "Runtime/Foundation/Utilities/FileSystemMemoryFileData.h"
#include "Runtime/Foundation/Utilities/FileSystemPathEntry.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <string>
#include <vector>

namespace
{
// Entries bound straight to one memory file system (it is not mounted in the root).
class MemoryFiles : public testing::Test
{
protected:
    FilePathEntry Entry(const char* path)
    {
        FilePathEntry entry;
        entry.SetRawPath(path);
        fs.BindEntry(entry);
        return entry;
    }
    bool WriteText(const char* path, const std::string& text)
    {
        FileAccessor file;
        uint64_t written = 0;
        // A write that took fewer bytes than asked counts as a failure, like a refused open.
        return file.Open(Entry(path), kFileOpenWrite) && file.Write(text.size(), text.data(), &written) && written == text.size();
    }
    std::string ReadText(const char* path)
    {
        FileAccessor file;
        // A marker instead of an empty string, so that a refused open cannot pass for an empty
        // file.
        if (!file.Open(Entry(path), kFileOpenRead))
            return "<closed>";
        std::string text(file.GetSize(), '\0');
        uint64_t read = 0;
        file.Read(text.size(), text.data(), &read);
        text.resize(read);
        return text;
    }
    std::vector<std::string> List(const char* path, bool recursive, uint32_t filter = 0)
    {
        dynamic_array<FileEntryInfo> out;
        FilePathEntry directory = Entry(path);
        std::vector<std::string> names;
        if (!fs.Enumerate(directory, out, recursive, nullptr, filter))
            names.push_back("<failed>");
        for (const FileEntryInfo& info : out)
            names.push_back(std::string(info.path) + (info.isDirectory ? "/" : ""));
        return names;
    }

    MemoryFileSystem fs{"mem:/"};
};

TEST(MultiBlocksMemoryFileData, AllocatesOnlyTheBlocksWrittenAndReadsZerosElsewhere)
{
    MultiBlocksMemoryFileData* data = VELMO_NEW(MultiBlocksMemoryFileData, kMemFile)(kMemFile);
    const uint8_t one = 0x5A;
    // The numbers fit blocks of 8192 bytes: 20000 / 8192 = 2, so the byte lands in the third
    // block, and blocks 0 and 1 stay unallocated although the size becomes 20000 + 1.
    EXPECT_EQ(data->WriteAt(20000, 1, &one), 1u);
    EXPECT_EQ(data->GetSize(), 20001u);
    EXPECT_FALSE(data->IsBlockAllocated(0));
    EXPECT_FALSE(data->IsBlockAllocated(1));
    EXPECT_TRUE(data->IsBlockAllocated(2));

    // Filled with 0xFF so that the zeros found below must have been written by ReadAt and were not
    // there before.
    std::vector<uint8_t> bytes(20001, 0xFF);
    EXPECT_EQ(data->ReadAt(0, 30000, bytes.data()), 20001u);  // cut at the length
    EXPECT_TRUE(std::all_of(bytes.begin(), bytes.begin() + 20000, [](uint8_t b) { return b == 0; }));
    EXPECT_EQ(bytes[20000], 0x5A);

    // A write across a block boundary lands in both blocks; Lock gives one contiguous copy.
    const char text[] = "boundary";
    data->WriteAt(8190, 8, text);
    void* whole = data->Lock();
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(memcmp(static_cast<char*>(whole) + 8190, text, 8), 0);
    data->Unlock(whole);

    // Shrinking frees the blocks beyond, and bytes cut off read as zeros when it grows again.
    data->SetSize(8191);
    // At length 8191 the 'b' at offset 8190 stays and the 'o' at 8191 is cut, though both sit in
    // the block that is kept. Freeing whole blocks is therefore not enough: the rest of the last
    // block must read as zeros once the size grows to 8200.
    EXPECT_EQ(data->GetBlockSlotCount(), 1u);
    data->SetSize(8200);
    char tail[9] = {};
    data->ReadAt(8190, 8, tail);
    EXPECT_EQ(std::string(tail, 8), std::string("b\0\0\0\0\0\0\0", 8));
    data->Release();
}

TEST(SingleBlockMemoryFileData, KeepsWritesInsideCallerMemory)
{
    char caller[10] = "012345678";
    SingleBlockMemoryFileData* window = VELMO_NEW(SingleBlockMemoryFileData, kMemFile)(kMemFile, caller, 10, false);
    EXPECT_EQ(window->WriteAt(8, 4, "abcd"), 2u);  // cut at the caller's length
    EXPECT_EQ(window->WriteAt(10, 1, "z"), 0u);    // nothing beyond it
    // The two accepted bytes replaced the '8' at index 8 and the terminating zero at index 9, so
    // the array is compared by length.
    EXPECT_EQ(std::string(caller, 10), std::string("01234567ab", 10));
    // A single block is contiguous already: Lock hands out the caller's own pointer and makes no
    // copy.
    EXPECT_EQ(window->Lock(), caller);
    window->Unlock(caller);
    window->Release();  // does not free caller memory

    SingleBlockMemoryFileData* owned = VELMO_NEW(SingleBlockMemoryFileData, kMemFile)(kMemFile);
    // Without caller memory the storage starts with no block, so Lock gives null and Unlock has to
    // accept that null.
    EXPECT_EQ(owned->Lock(), nullptr);
    owned->Unlock(nullptr);
    EXPECT_EQ(owned->WriteAt(4, 2, "xy"), 2u);
    EXPECT_EQ(owned->GetSize(), 6u);
    char read[6];
    EXPECT_EQ(owned->ReadAt(0, 6, read), 6u);
    EXPECT_EQ(std::string(read, 6), std::string("\0\0\0\0xy", 6));
    owned->Release();
}

TEST(MemoryFile, HonoursItsModeAndRefusesSeeksOutsideTheData)
{
    // Passing null makes the file create its own storage. The writer below is built over that same
    // storage, which is why its bytes show up in the reader.
    MemoryFile reader(nullptr, kFileOpenRead);
    uint64_t count = 7;
    EXPECT_FALSE(reader.Write(1, "x", &count));
    MemoryFile writer(reader.GetData(), kFileOpenWrite);
    EXPECT_TRUE(writer.Write(5, "hello", &count));
    EXPECT_EQ(writer.GetPosition(), 5u);
    char buffer[8];
    EXPECT_FALSE(writer.Read(1, buffer, &count));
    EXPECT_TRUE(reader.ReadAt(1, 8, buffer, &count));
    EXPECT_EQ(std::string(buffer, count), "ello");
    EXPECT_TRUE(reader.ReadAt(5, 1, buffer, &count));  // at the end: nothing, but no failure
    EXPECT_EQ(count, 0u);

    struct Case
    {
        int64_t offset;
        SeekOrigin origin;
        bool accepted;
        uint64_t position;
    };
    // The cases run in order on one reader of 5 bytes, each starting where the last one left the
    // position. An offset from the end counts backwards: 1 gives 5 - 1 = 4. Position 6 lies past
    // the data and 4 - 5 = -1 before it, so both are refused and the position stays 4. The end
    // itself, 5, is a valid position.
    const Case cases[] = {{2, kSeekBegin, true, 2}, {1, kSeekCurrent, true, 3}, {1, kSeekEnd, true, 4}, {6, kSeekBegin, false, 4},
                          {-5, kSeekCurrent, false, 4}, {0, kSeekEnd, true, 5}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(reader.Seek(c.offset, c.origin), c.accepted) << c.offset << " from " << c.origin;
        EXPECT_EQ(reader.GetPosition(), c.position);
    }
    EXPECT_TRUE(reader.Close());
    EXPECT_FALSE(reader.IsOpen());
    EXPECT_FALSE(reader.Read(1, buffer, &count));
}

TEST(FileAdapter, ServesOneCycleAndDestroysTheFileOnlyWhenItOwnsIt)
{
    // Owned: the entry made over caller bytes frees file and data on close, never the bytes.
    char bytes[6] = "abcde";
    {
        FileAccessor file;
        ASSERT_TRUE(file.Open(MakeMemoryFileEntry(kMemFile, kFileOpenReadWrite, bytes, 5, false), kFileOpenReadWrite));
        uint64_t count = 0;
        // WriteAt moves the position to 1 + 2 = 3, and the plain Read after it continues there
        // with "de".
        EXPECT_TRUE(file.WriteAt(1, 2, "XY", &count));
        EXPECT_EQ(file.GetPosition(), 3u);
        char read[2];
        EXPECT_TRUE(file.Read(2, read, &count));
        EXPECT_EQ(std::string(read, 2), "de");
        EXPECT_EQ(file.GetSize(), 5u);
        EXPECT_TRUE(file.Close());
        EXPECT_FALSE(file.Close());  // the adapter is gone with its cycle
    }
    EXPECT_STREQ(bytes, "aXYde");

    // Not owned: the file survives the adapter.
    MemoryFile* kept = VELMO_NEW(MemoryFile, kMemFile)(nullptr, kFileOpenReadWrite);
    {
        FileAccessor file;
        ASSERT_TRUE(file.Open(MakeFileAdapterEntry(kMemFile, kept, false), kFileOpenReadWrite));
        uint64_t count = 0;
        EXPECT_TRUE(file.Write(3, "abc", &count));
    }
    // The accessor has gone out of scope by now; the file must still be open with its 3 bytes, and
    // the test has to delete it itself.
    EXPECT_TRUE(kept->IsOpen());
    EXPECT_EQ(kept->GetSize(), 3u);
    VELMO_DELETE(kept, kMemFile);
}

TEST_F(MemoryFiles, NamesAreCaseInsensitiveAndKeepTheFirstSpelling)
{
    EXPECT_EQ(fs.KeyOf("mem://Dir/File/"), "dir/file");
    EXPECT_EQ(fs.KeyOf("Other/X"), "other/x");
    EXPECT_TRUE(fs.HandlesPath("a/mem:/b"));
    EXPECT_TRUE(fs.IsAbsolutePath("mem:/b"));
    EXPECT_FALSE(fs.IsAbsolutePath("a/mem:/b"));

    FilePathEntry dir = Entry("mem:/Docs");
    ASSERT_TRUE(fs.CreateDirectory(dir));
    EXPECT_FALSE(fs.CreateDirectory(dir));
    ASSERT_TRUE(WriteText("mem:/Docs/ReadMe.TXT", "first"));
    ASSERT_TRUE(WriteText("mem:/docs/readme.txt", "second"));
    EXPECT_EQ(ReadText("mem:/DOCS/README.txt"), "second");
    // The second write found the first entry by its key, so one file is listed, under the spelling
    // it was created with. Results follow the form of the query: with the prefix if it was asked
    // with one, without it otherwise.
    EXPECT_EQ(List("mem:/docs", false), (std::vector<std::string>{"mem:/Docs/ReadMe.TXT"}));
    EXPECT_EQ(List("docs", false), (std::vector<std::string>{"Docs/ReadMe.TXT"}));
    EXPECT_EQ(List("mem:/absent", false), (std::vector<std::string>{"<failed>"}));

    FilePathEntry file = Entry("mem:/docs/readme.txt");
    EXPECT_TRUE(fs.Exists(file));
    EXPECT_FALSE(fs.IsDirectory(file));
    EXPECT_TRUE(fs.IsDirectory(dir));
    EXPECT_EQ(fs.GetSize(file), 6u);
    // The first number selects the bits to change and the second gives their new values, so 0x4
    // with 0 clears the flag.
    EXPECT_TRUE(fs.SetFileFlags(file, 0x4, 0x4));
    EXPECT_TRUE(fs.IsFlag4Set(file));
    EXPECT_TRUE(fs.SetFileFlags(file, 0x4, 0));
    EXPECT_FALSE(fs.IsFlag4Set(file));
}

TEST_F(MemoryFiles, CopiesShareBytesUntilEitherSideIsWritten)
{
    ASSERT_TRUE(WriteText("mem:/a", "original"));
    FilePathEntry a = Entry("mem:/a"), b = Entry("mem:/b");
    ASSERT_TRUE(fs.Copy(a, b));
    EXPECT_EQ(ReadText("mem:/b"), "original");

    // Writes to the copy first, then, after a fresh copy over the existing file, to the source;
    // the side not written must keep "original" both times.
    ASSERT_TRUE(WriteText("mem:/b", "changed b"));
    EXPECT_EQ(ReadText("mem:/a"), "original");
    ASSERT_TRUE(fs.Copy(a, b));
    ASSERT_TRUE(WriteText("mem:/a", "changed a"));
    EXPECT_EQ(ReadText("mem:/b"), "original");

    // Appending to a copy leaves the source alone as well.
    ASSERT_TRUE(fs.Copy(b, a));
    {
        FileAccessor appender;
        uint64_t written = 0;
        ASSERT_TRUE(appender.Open(Entry("mem:/a"), kFileOpenAppend));
        EXPECT_TRUE(appender.Write(1, "!", &written));
    }
    EXPECT_EQ(ReadText("mem:/a"), "original!");
    EXPECT_EQ(ReadText("mem:/b"), "original");

    // A directory or a file open for writing is never replaced by a copy.
    FilePathEntry dir = Entry("mem:/dir");
    ASSERT_TRUE(fs.CreateDirectory(dir));
    EXPECT_FALSE(fs.Copy(a, dir));
    FileAccessor writer;
    ASSERT_TRUE(writer.Open(Entry("mem:/b"), kFileOpenReadWrite));
    EXPECT_FALSE(fs.Copy(a, b));
    // The open writer on b blocks it as a source as well as a target.
    EXPECT_FALSE(fs.Copy(b, a));
}

TEST_F(MemoryFiles, AWriterShutsOutReadersButReadersDoNotShutOutAWriter)
{
    ASSERT_TRUE(WriteText("mem:/f", "data"));
    FileAccessor reader;
    ASSERT_TRUE(reader.Open(Entry("mem:/f"), kFileOpenRead));
    FileAccessor writer;
    ASSERT_TRUE(writer.Open(Entry("mem:/f"), kFileOpenReadWrite));
    FilePathEntry f = Entry("mem:/f");
    EXPECT_TRUE(fs.IsLocked(f));
    FileAccessor late;
    EXPECT_FALSE(late.Open(Entry("mem:/f"), kFileOpenRead));
    FileAccessor second;
    EXPECT_FALSE(second.Open(Entry("mem:/f"), kFileOpenWrite));
    EXPECT_FALSE(reader.Write(1, "x", nullptr));

    EXPECT_TRUE(writer.Close());
    EXPECT_TRUE(reader.Close());
    EXPECT_FALSE(fs.IsLocked(f));
    EXPECT_EQ(ReadText("mem:/f"), "data");

    FileAccessor bad;
    EXPECT_FALSE(bad.Open(Entry("mem:/f"), static_cast<FileOpenMode>(4)));
    FileAccessor directory;
    EXPECT_FALSE(directory.Open(Entry("mem:/"), kFileOpenRead));
}

TEST_F(MemoryFiles, DeletesDirectoriesOnlyWithTheirDescendants)
{
    FilePathEntry d = Entry("mem:/d");
    ASSERT_TRUE(fs.CreateDirectory(d));
    // In byte order '-' comes before '/' and 'x' after it, so the two siblings fall on either side
    // of anything below d. Neither may count as its content.
    ASSERT_TRUE(WriteText("mem:/dx", "sibling"));
    ASSERT_TRUE(WriteText("mem:/d-x", "sibling"));
    EXPECT_TRUE(fs.Delete(d, false));  // only siblings share the name's start
    FilePathEntry sibling = Entry("mem:/dx");
    EXPECT_TRUE(fs.Exists(sibling));

    FilePathEntry again = Entry("mem:/d");
    ASSERT_TRUE(fs.CreateDirectory(again));
    ASSERT_TRUE(WriteText("mem:/d/x", "child"));
    ASSERT_TRUE(WriteText("mem:/d/sub/y", "grandchild"));
    // Refused without the recursive argument, and the refusal must leave the contents untouched.
    // The file in sub was accepted although mem:/d/sub was never created as a directory.
    EXPECT_FALSE(fs.Delete(again, false));
    EXPECT_EQ(ReadText("mem:/d/x"), "child");
    EXPECT_TRUE(fs.Delete(again, true));
    EXPECT_EQ(List("", true), (std::vector<std::string>{"d-x", "dx"}));

    FilePathEntry root = Entry("mem:/");
    EXPECT_FALSE(fs.Delete(root, true));
}

TEST_F(MemoryFiles, ADotNameBetweenADirectoryAndItsContentsIsNotPartOfIt)
{
    FilePathEntry d = Entry("mem:/D/");
    ASSERT_TRUE(fs.CreateDirectory(d));
    // '.' (0x2E) sorts right before '/' (0x2F), so d.x falls between d and d/a in byte order. A
    // walk that stopped at the first name outside the directory would miss d/a, both in the
    // listing and in the delete.
    ASSERT_TRUE(WriteText("mem:/d.x", "sibling"));
    ASSERT_TRUE(WriteText("mem:/d/a", "child"));
    EXPECT_EQ(List("mem:/d/", false), (std::vector<std::string>{"mem:/d/a"}));
    FilePathEntry upper = Entry("mem:/D");
    EXPECT_TRUE(fs.Delete(upper, true));
    EXPECT_EQ(List("", true), (std::vector<std::string>{"d.x"}));
    EXPECT_STREQ(fs.GetName(), "Memory");
}

TEST_F(MemoryFiles, MovesTreesAndListsThemByLevel)
{
    FilePathEntry from = Entry("mem:/From");
    ASSERT_TRUE(fs.CreateDirectory(from));
    ASSERT_TRUE(WriteText("mem:/From/a", "A"));
    ASSERT_TRUE(WriteText("mem:/From/sub/b.tmp", "B"));
    ASSERT_TRUE(WriteText("mem:/Frome", "not inside"));
    EXPECT_EQ(List("mem:/from", false), (std::vector<std::string>{"mem:/From/a"}));
    // Only the files appear: sub exists just as part of a file's path and has no entry of its own.
    // Frome shares the first letters, but no slash follows them.
    EXPECT_EQ(List("from", true), (std::vector<std::string>{"From/a", "From/sub/b.tmp"}));
    EXPECT_EQ(List("from", true, kEnumerateSkipTempFiles), (std::vector<std::string>{"From/a"}));

    FilePathEntry inside = Entry("mem:/From/sub/deeper");
    EXPECT_FALSE(fs.Move(from, inside));
    FilePathEntry to = Entry("mem:/To");
    ASSERT_TRUE(fs.Move(from, to));
    EXPECT_FALSE(fs.Exists(from));
    EXPECT_EQ(ReadText("mem:/to/a"), "A");
    EXPECT_EQ(ReadText("mem:/To/sub/b.tmp"), "B");
    EXPECT_EQ(ReadText("mem:/Frome"), "not inside");

    // A file open for writing does not move, and nothing moves onto an existing directory.
    FileAccessor writer;
    ASSERT_TRUE(writer.Open(Entry("mem:/To/a"), kFileOpenReadWrite));
    FilePathEntry elsewhere = Entry("mem:/Elsewhere");
    // The writer holds only one file inside, yet the move of the whole directory is refused.
    EXPECT_FALSE(fs.Move(to, elsewhere));
    writer.Close();
    FilePathEntry dir = Entry("mem:/Dir");
    ASSERT_TRUE(fs.CreateDirectory(dir));
    FilePathEntry frome = Entry("mem:/Frome");
    EXPECT_FALSE(fs.Move(frome, dir));
}
TEST(PathPrefix, FoldsOnlyAsciiCaseAndEndsAtASlash)
{
    struct Case
    {
        const char* path;
        const char* folder;
        bool inside;
    };
    // After the folder's text the path must end or go on with a slash, so "LevelsX" is not in
    // "Levels". A folder that already ends in a slash needs nothing more: "Levels/x" is in
    // "Levels/". An empty folder matches a full path and an empty one alike.
    const Case cases[] = {
        {"Levels/One", "levels", true},
        {"LevelsX", "Levels", false},
        {"Levels", "LEVELS", true},
        {"Levels/x", "Levels/", true},
        {"Levelsx", "Levels/", false},
        {"anything/at/all", "", true},
        {"", "", true},
        {"Le", "Levels", false},
        {"levels-x/a", "levels", false},
        // Bytes outside 'A'-'Z' compare exactly: two spellings of an accented capital are different folders.
        {"\xC3\x89t\xC3\xA9/a", "\xC3\xA9t\xC3\xA9", false},
        {"\xC3\xA9T\xC3\xA9/a", "\xC3\xA9t\xC3\xA9", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.path) + " under " + c.folder);
        EXPECT_EQ(IsPathPrefixIgnoringCase(core::string(c.path), core::string(c.folder)), c.inside);
    }
    // The length counts, not a terminating zero: a folder with an embedded zero byte is compared whole.
    const core::string withZero("ab\0c", 4, kMemString);
    // Both strings share "ab" and the zero byte and differ at index 3, 'd' against 'c'. A
    // comparison ending at the zero would call them equal.
    EXPECT_FALSE(IsPathPrefixIgnoringCase(core::string("ab\0d/x", 6, kMemString), withZero));
    EXPECT_TRUE(IsPathPrefixIgnoringCase(core::string("AB\0C/x", 6, kMemString), withZero));
}
} // namespace
