/*
 * Checks how paths reach a handler. An entry built from a path asks the process-wide root which
 * handler claims it, and an accessor or a root call then works through that handler. The tests
 * cover the length limit, mounting, absolute paths, listings, an archive placed before the local
 * disk, and the lock that admits either readers or one writer. The root is shared by the tests, so
 * those that mount a handler or change the current directory undo it, or destroy the root, which
 * comes back fresh on the next use.
 */
#include "Runtime/Foundation/Utilities/FileSystemAccessor.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/Foundation/Utilities/FileSystemLocalPosix.h"
#include "Runtime/Foundation/Utilities/FileSystemMemory.h"
#include "Runtime/Foundation/Utilities/FileSystemPathEntry.h"
#include "Runtime/Foundation/Utilities/FileSystemRoot.h"
#include "Runtime/Foundation/Utilities/Tests/ScratchDirectory.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace
{
// A handler that claims paths with its prefix and behaves locally otherwise.
class PrefixHandler : public LocalFileSystemPosix
{
public:
    explicit PrefixHandler(const char* prefix) : m_Prefix(prefix) {}
    bool HandlesPath(const char* path) override
    {
        m_LastAsked = path;
        // Taking the smaller length keeps compare from reading past the end of a path shorter than
        // the prefix; such a path is then unequal.
        return m_Prefix.compare(0, m_Prefix.size(), path, std::min(strlen(path), m_Prefix.size())) == 0 && strlen(path) >= m_Prefix.size();
    }
    bool IsAbsolutePath(const char* path) override { return HandlesPath(path); }
    const char* GetName() override { return m_Prefix.c_str(); }
    std::string m_Prefix;
    std::string m_LastAsked;
};

std::vector<std::string> Names(const dynamic_array<FileEntryInfo>& entries)
{
    std::vector<std::string> names;
    for (const FileEntryInfo& e : entries)
        names.push_back(std::filesystem::path(e.path).filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(FilePathEntry, RefusesOverlongPathsInsteadOfCuttingThem)
{
    ScratchDirectory dir;
    ASSERT_TRUE(dir.IsValid());
    // Directories so that the first 1039 characters of the overlong path name a file in them:
    // cutting would create, open or delete that file.
    std::string shortPath = dir.Path();
    // Adds 201 characters at a time while more than 250 are left, which leaves 50 to 250 for the
    // slash and the last name. That name then has 49 to 249 characters and stays under the usual
    // limit of 255 for one component.
    while (kFilePathMaxLength - shortPath.size() > 250)
    {
        shortPath += "/" + std::string(200, 'd');
        ASSERT_TRUE(std::filesystem::create_directory(shortPath));
    }
    shortPath += "/";
    shortPath.append(kFilePathMaxLength - shortPath.size(), 'f');
    ASSERT_EQ(shortPath.size(), 1039u);
    const std::string overlong = shortPath + "-tail";

    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    FilePathEntry entry(overlong.c_str());
    EXPECT_STREQ(entry.GetPath(), "");
    EXPECT_EQ(entry.GetOwningHandler(), nullptr);
    EXPECT_EQ(entry.GetLastError(), kFileErrorFailed);
    EXPECT_FALSE(entry.CreateFile());
    FileAccessor accessor;
    EXPECT_FALSE(accessor.OpenPath(overlong.c_str(), kFileOpenWrite));
    EXPECT_EQ(accessor.GetEntry().GetLastError(), kFileErrorFailed);
    EXPECT_FALSE(std::filesystem::exists(shortPath));

    // Until here the shorter path must not exist; from here it must, so that a delete working on a
    // cut name would have something to remove.
    std::ofstream(shortPath).put('1');
    ASSERT_TRUE(std::filesystem::exists(shortPath));
    EXPECT_FALSE(entry.Delete(true));
    EXPECT_FALSE(FileSystemRootInstance().Delete(overlong.c_str(), true));
    dynamic_array<FileEntryInfo> listing;
    EXPECT_FALSE(FileSystemRootInstance().Enumerate(overlong.c_str(), listing, false, 0));

    // A child whose path would not fit is left out of a listing, so a recursive delete cannot
    // reach a cut name; the directory that still holds it stays.
    const std::string lastDirectory = shortPath.substr(0, shortPath.rfind('/'));
    // The last directory has at least 1039 - 250 = 789 characters; with a slash and 255 more the
    // child's path is 1045 or longer and cannot fit, while the disk itself accepts the name.
    std::ofstream(lastDirectory + "/" + std::string(255, 'g')).put('1');
    dynamic_array<FileEntryInfo> children;
    ASSERT_TRUE(FileSystemRootInstance().Enumerate(lastDirectory.c_str(), children, false, 0));
    ASSERT_EQ(children.size(), 1u);
    EXPECT_EQ(std::string(children[0].path), shortPath);
    EXPECT_FALSE(FileSystemRootInstance().Delete(lastDirectory.c_str(), true));
    EXPECT_TRUE(std::filesystem::exists(lastDirectory));

    const std::string logged = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
    EXPECT_NE(logged.find("Path longer than 1039 characters refused"), std::string::npos);
    EXPECT_NE(logged.find("left out of the listing"), std::string::npos);

    // Exactly 1039 characters still fit.
    FilePathEntry fits(shortPath.c_str());
    EXPECT_EQ(strlen(fits.GetPath()), 1039u);
    EXPECT_NE(fits.GetOwningHandler(), nullptr);
}

TEST(FilePathEntry, ConvertsBackslashesButSearchesWithTheCallersText)
{
    // Declared before the entries so that it outlives them, and unmounted before it goes out of
    // scope, since the root keeps the pointer it was given.
    PrefixHandler handler("res:");
    ASSERT_TRUE(FileSystemRootInstance().Mount(&handler));
    FilePathEntry converted("dir\\sub\\file");
    EXPECT_STREQ(converted.GetPath(), "dir/sub/file");
    EXPECT_EQ(handler.m_LastAsked, "dir\\sub\\file");  // the search sees the caller's text
    EXPECT_EQ(converted.GetOwningHandler(), FileSystemRootInstance().GetDefaultHandler());

    FilePathEntry mounted("res:thing");
    EXPECT_EQ(mounted.GetOwningHandler(), &handler);
    FilePathEntry copy(mounted);
    EXPECT_EQ(copy.GetOwningHandler(), &handler);
    EXPECT_TRUE(FileSystemRootInstance().Unmount(&handler));
}

TEST(FilePathEntry, UnboundEntryAnswersFalse)
{
    FilePathEntry entry;
    EXPECT_FALSE(entry.CheckAccess());
    EXPECT_FALSE(entry.IsDirectory());
    EXPECT_FALSE(entry.CreateFile());
    EXPECT_EQ(entry.GetSize(), 0u);
    FileAccessor accessor;
    EXPECT_FALSE(accessor.Open(entry, kFileOpenRead));
    EXPECT_FALSE(accessor.Read(1, nullptr, nullptr));
}

TEST(FileSystemRoot, MountsOnceAndPrefersTheLastMounted)
{
    FileSystemRoot& root = FileSystemRootInstance();
    PrefixHandler first("res:"), second("res:");
    EXPECT_FALSE(root.Mount(nullptr));
    EXPECT_TRUE(root.Mount(&first));
    EXPECT_FALSE(root.Mount(&first));
    // Mounting goes by object and not by prefix: the same handler twice is refused, a second one
    // with an equal prefix is taken and asked first.
    EXPECT_TRUE(root.Mount(&second));
    EXPECT_EQ(root.FindHandler("res:a"), &second);
    EXPECT_EQ(root.FindHandler("/tmp"), root.GetDefaultHandler());
    EXPECT_STREQ(root.GetDefaultHandler()->GetName(), "Local");

    EXPECT_STREQ(root.ToAbsolutePath("res:a").c_str(), "res:a");
    EXPECT_TRUE(root.IsAbsolutePath("res:a"));

    EXPECT_TRUE(root.Unmount(&second));
    EXPECT_EQ(root.FindHandler("res:a"), &first);
    EXPECT_TRUE(root.Unmount(&first));
    EXPECT_FALSE(root.Unmount(&first));
    EXPECT_EQ(root.FindHandler("res:a"), root.GetDefaultHandler());
}

TEST(FileSystemRoot, MakesLocalPathsAbsolute)
{
    FileSystemRoot& root = FileSystemRootInstance();
    // SetCurrentDirectory returns the previous value, kept here to be restored at the end. The
    // directory need not exist; it is only put before relative paths.
    const core::string previous = root.SetCurrentDirectory("/data/current");
    EXPECT_STREQ(root.ToAbsolutePath("a/b").c_str(), "/data/current/a/b");
    EXPECT_STREQ(root.ToAbsolutePath("/abs").c_str(), "/abs");
    const core::string home = root.GetLocalHandler().GetHomeDirectory();
    EXPECT_STREQ(root.ToAbsolutePath("~/x").c_str(), (std::string(home.c_str()) + "/x").c_str());
    EXPECT_FALSE(root.IsAbsolutePath("a/b"));

    // An overlong directory is refused: the previous one stays.
    std::string longDirectory(1500, 'd');
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    // The return value is the previous directory whether the new one is taken or refused, so only
    // GetCurrentDirectory tells the outcome.
    EXPECT_STREQ(root.SetCurrentDirectory(longDirectory.c_str()).c_str(), "/data/current");
    testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
    EXPECT_STREQ(root.GetCurrentDirectory().c_str(), "/data/current");
    EXPECT_STREQ(root.SetCurrentDirectory(previous.c_str()).c_str(), "/data/current");
    EXPECT_STREQ(root.GetLastErrorText().c_str(), "");
}

TEST(FileSystemRoot, EnumeratesWithFilters)
{
    ScratchDirectory dir;
    ASSERT_TRUE(dir.IsValid());
    for (const char* name : {"CVS", ".git", "x.tmp", "sub"})
        std::filesystem::create_directory(dir / name);
    for (const char* name : {"notes~", "cvsroot", "a.TMP", ".hidden", "plain.txt", "sub/inner"})
        dir.WriteFile(name, "1");

    FileSystemRoot& root = FileSystemRootInstance();
    struct Case
    {
        uint32_t filter;
        std::vector<std::string> expected;
    };
    // Ignored names are those with a leading dot or a trailing '~' and CVS itself, but not
    // cvsroot. The temp filter drops a.TMP whatever its case and keeps the directory x.tmp. The
    // plain file and directory filters leave dot names alone: .hidden passes kEnumerateSkipFiles
    // and .git passes kEnumerateSkipDirectories; the hidden filters decide about those.
    const Case cases[] = {
        {0, {".git", ".hidden", "CVS", "a.TMP", "cvsroot", "notes~", "plain.txt", "sub", "x.tmp"}},
        {kEnumerateSkipIgnoredNames, {"a.TMP", "cvsroot", "plain.txt", "sub", "x.tmp"}},
        {kEnumerateSkipTempFiles, {".git", ".hidden", "CVS", "cvsroot", "notes~", "plain.txt", "sub", "x.tmp"}},
        {kEnumerateSkipHiddenFiles, {".git", "CVS", "a.TMP", "cvsroot", "notes~", "plain.txt", "sub", "x.tmp"}},
        {kEnumerateSkipHiddenDirectories | kEnumerateSkipFiles, {".hidden", "CVS", "sub", "x.tmp"}},
        {kEnumerateSkipDirectories, {".git", ".hidden", "a.TMP", "cvsroot", "notes~", "plain.txt"}},
    };
    for (const Case& c : cases)
    {
        dynamic_array<FileEntryInfo> entries;
        ASSERT_TRUE(root.Enumerate(dir.Path().c_str(), entries, false, c.filter));
        EXPECT_EQ(Names(entries), c.expected) << "filter " << c.filter;
    }

    // Recursive listings put children right after their directory; a dropped directory is not entered.
    dynamic_array<FileEntryInfo> all;
    ASSERT_TRUE(root.Enumerate((dir.Path() + "/").c_str(), all, true, 0));
    // The 9 names at the top and sub/inner make 10, and the trailing slash of the query does not
    // turn up doubled in the results.
    ASSERT_EQ(all.size(), 10u);
    for (size_t i = 0; i < all.size(); ++i)
    {
        if (std::string(all[i].path) == dir / "sub")
        {
            ASSERT_LT(i + 1, all.size());
            EXPECT_EQ(std::string(all[i + 1].path), dir / "sub/inner");
            EXPECT_TRUE(all[i].isDirectory);
        }
    }
    dynamic_array<FileEntryInfo> noDirs;
    ASSERT_TRUE(root.Enumerate(dir.Path().c_str(), noDirs, true, kEnumerateSkipDirectories));
    // Without directories sub is dropped and inner is never reached, which leaves the 6 names of
    // the last case above.
    EXPECT_EQ(noDirs.size(), 6u);

    dynamic_array<FileEntryInfo> missing;
    EXPECT_FALSE(root.Enumerate((dir / "absent").c_str(), missing, false, 0));
}

TEST(FileSystemHandlerLock, KeepsWritersExclusive)
{
    FileSystemHandlerLock lock;
    std::atomic<int> readers{0};
    std::atomic<int> writers{0};
    std::atomic<bool> violated{false};
    auto reader = [&] {
        for (int i = 0; i < 2000; ++i)
        {
            FileSystemHandlerLock::ReadScope scope(lock);
            // Both kinds of thread count themselves in before they look at the other counter. If a
            // reader and a writer overlapped, at least one would see the other. The writer also
            // tests the old value from fetch_add, since nonzero means another writer is inside.
            readers.fetch_add(1);
            if (writers.load() != 0)
                violated = true;
            readers.fetch_sub(1);
        }
    };
    auto writer = [&] {
        for (int i = 0; i < 500; ++i)
        {
            FileSystemHandlerLock::WriteScope scope(lock);
            if (writers.fetch_add(1) != 0 || readers.load() != 0)
                violated = true;
            writers.fetch_sub(1);
        }
    };
    std::vector<std::thread> threads;
    for (int i = 0; i < 3; ++i)
        threads.emplace_back(reader);
    for (int i = 0; i < 2; ++i)
        threads.emplace_back(writer);
    for (std::thread& t : threads)
        t.join();
    EXPECT_FALSE(violated.load());
    EXPECT_EQ(lock.GetWord(), 0u);
}

TEST(FileSystemHandlerLock, QueuesReadersBehindAWaitingWriter)
{
    FileSystemHandlerLock lock;
    auto waitFor = [&](auto predicate) {
        // Polls at most 20000 times with 100 microseconds between, so a state that never comes
        // ends in a failure after some seconds and not in an endless loop.
        for (int i = 0; i < 20000 && !predicate(lock.GetWord()); ++i)
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        return predicate(lock.GetWord());
    };
    // Whoever gets the lock takes the next number, so the values give the order of entry and 0
    // means not yet.
    std::atomic<int> order{0};
    std::atomic<int> writerAt{0}, readerAt{0};

    // Held by this thread so that the writer has to wait; the reader starts only after the writer
    // shows in the word, which fixes the order of arrival.
    lock.LockRead();
    std::thread writer([&] {
        lock.LockWrite();
        writerAt = ++order;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));  // the queued reader must stay out
        lock.UnlockWrite();
    });
    ASSERT_TRUE(waitFor([](uint64_t w) { return FileSystemHandlerLock::Writers(w) == 1; }));
    std::thread reader([&] {
        lock.LockRead();
        readerAt = ++order;
        lock.UnlockRead();
    });
    ASSERT_TRUE(waitFor([](uint64_t w) { return FileSystemHandlerLock::WaitingReaders(w) == 1; }));
    EXPECT_EQ(readerAt.load(), 0);  // a reader arriving behind a waiting writer queues

    // The last active reader leaves, and the lock must pass to the waiting writer first (1) and
    // then to the queued reader (2).
    lock.UnlockRead();
    writer.join();
    reader.join();
    EXPECT_EQ(writerAt.load(), 1);
    EXPECT_EQ(readerAt.load(), 2);
    EXPECT_EQ(lock.GetWord(), 0u);
}

TEST(FileSystemRoot, ChainsTheArchiveBeforeTheLocalDisk)
{
    ScratchDirectory dir;
    ASSERT_TRUE(dir.IsValid());
    dir.WriteFile("local.txt", "disk");
    // Starts from a new root, so that no archive is installed yet; references to the old root are
    // dead after this call.
    DestroyFileSystemRoot();
    FileSystemRoot& root = FileSystemRootInstance();
    EXPECT_STREQ(root.GetMemoryHandler().GetPrefix().c_str(), "mem:");
    EXPECT_EQ(root.FindHandler("mem:/x"), root.GetDefaultHandler());  // owned, never mounted

    {
        // Entries hold their handlers: they go before the root that owns them.
        // A memory file system that claims every path stands in for the player data archive.
        MemoryFileSystem* archive = VELMO_NEW(MemoryFileSystem, kMemFile)("");
        FilePathEntry folder, packed;
        // Raw path and direct binding put the files into the archive, where building the entries
        // from the path would have let the root pick the handler.
        folder.SetRawPath(dir.Path().c_str());
        archive->BindEntry(folder);
        ASSERT_TRUE(archive->CreateDirectory(folder));
        packed.SetRawPath((dir / "packed.txt").c_str());
        archive->BindEntry(packed);
        FileAccessor filler;
        ASSERT_TRUE(filler.Open(packed, kFileOpenWrite));
        ASSERT_TRUE(filler.Write(6, "packed", nullptr));
        // The writer must be closed first, or opening the packed file for reading would be
        // refused.
        filler.Close();

        ASSERT_TRUE(root.InstallArchiveHandler(archive));
        EXPECT_FALSE(root.InstallArchiveHandler(archive));
        EXPECT_STREQ(root.GetDefaultHandler()->GetName(), "Chain");

        FileAccessor fromArchive, fromDisk;
        ASSERT_TRUE(fromArchive.OpenPath((dir / "packed.txt").c_str(), kFileOpenRead));
        // packed.txt exists only in the archive and local.txt only on disk, so the owning handler
        // shows where the chain stopped.
        EXPECT_EQ(fromArchive.GetEntry().GetOwningHandler(), archive);
        ASSERT_TRUE(fromDisk.OpenPath((dir / "local.txt").c_str(), kFileOpenRead));
        EXPECT_EQ(fromDisk.GetEntry().GetOwningHandler(), &root.GetLocalHandler());
        char text[8] = {};
        uint64_t read = 0;
        // Asks for 8 bytes and gets 6; the zero-filled buffer supplies the terminator.
        EXPECT_TRUE(fromArchive.Read(sizeof(text), text, &read));
        EXPECT_STREQ(text, "packed");
        FilePathEntry query((dir / "packed.txt").c_str());
        EXPECT_TRUE(query.CheckAccess());
        EXPECT_EQ(query.GetSize(), 6u);
        fromArchive.Close();
        fromDisk.Close();

        // One listing holds the archive's entries and the local folder's.
        dynamic_array<FileEntryInfo> both;
        ASSERT_TRUE(root.Enumerate(dir.Path().c_str(), both, false, 0));
        EXPECT_EQ(Names(both), (std::vector<std::string>{"local.txt", "packed.txt"}));
    }
    DestroyFileSystemRoot();  // frees the archive handler with the root
}

TEST(FileSystemRoot, CanBeDestroyedAndCreatedAgain)
{
    FileSystemRootInstance().SetCurrentDirectory("/somewhere");
    DestroyFileSystemRoot();
    // The current directory belongs to the root, so it is gone with the old one.
    EXPECT_STREQ(FileSystemRootInstance().GetCurrentDirectory().c_str(), "");
    FilePathEntry entry("/");
    EXPECT_TRUE(entry.DirectoryExists());
}
} // namespace
