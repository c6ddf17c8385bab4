// Archives are outside input: every truncation and bit flip of small archives of each layout gives a clean result
// (an error or readable nodes), never a crash, an overread, a hang or an allocation the file cannot justify; a data
// archive that holds its own path is never read from inside itself.
#include "Runtime/Foundation/Utilities/Tests/DamagedBytes.h"
#include "Runtime/VirtualFileSystem/ArchiveStorageReader.h"
#include "Runtime/Foundation/Memory/BaseAllocator.h"
#include "Runtime/Foundation/Memory/MemorySystem.h"
#include "Runtime/Foundation/Utilities/FileSystemAccessor.h"
#include "Runtime/Foundation/Utilities/FileSystemMemory.h"
#include "Runtime/Foundation/Utilities/FileSystemRoot.h"
#include "Runtime/VirtualFileSystem/PlayerDataArchive.h"
#include "Runtime/VirtualFileSystem/Tests/ArchiveTestSupport.h"
#include <gtest/gtest.h>

using namespace archive_test;

namespace
{
struct FuzzLayout
{
    const char* name;
    ArchiveLayout layout;
    uint32_t version;
    uint32_t flags;
    CompressionType blocks;
    bool streamed;
};

const FuzzLayout kFuzzLayouts[] = {
    {"main, lz4 blocks-info", ArchiveLayout::kMain, 6, 0x40 | kCompressionLz4, kCompressionLz4, false},
    {"main, lzma at the end", ArchiveLayout::kMain, 6, 0xC0, kCompressionLzma, false},
    {"main, streamed lzma", ArchiveLayout::kMain, 6, 0x140 | kCompressionLzma, kCompressionLzma, true},
    {"raw", ArchiveLayout::kLegacyRaw, 4, 0, kCompressionNone, false},
    {"web", ArchiveLayout::kLegacyWeb, 3, 0, kCompressionNone, false},
    {"archive", ArchiveLayout::kLegacyArchive, 5, 0, kCompressionLz4, false},
};

std::vector<uint8_t> Small(const FuzzLayout& layout)
{
    ArchiveWriter writer;
    writer.BeginBlocks(layout.blocks, 48, layout.streamed);
    const std::string a = Pattern(90, 11), b = Pattern(40, 12);
    writer.AddFile("level0", a.data(), a.size(), kArchiveNodeIsSerializedFile);
    writer.AddFile("x/b.txt", b.data(), b.size());
    ArchiveWriteOptions options;
    options.layout = layout.layout;
    options.version = layout.version;
    options.archiveFlags = layout.flags;
    return Archive(writer, options);
}

// Thousands of variants are written: they live in the root's memory file system, not on disk.
void WriteMemoryFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    FileAccessor file;
    ASSERT_TRUE(file.OpenPath(path.c_str(), kFileOpenWrite));
    ASSERT_TRUE(file.Write(bytes.size(), bytes.data(), nullptr));
    file.Close();
}

class ArchiveReaderFuzz : public ::testing::Test
{
protected:
    void SetUp() override
    {
        DestroyFileSystemRoot();
        FileSystemRoot& root = FileSystemRootInstance();
        ASSERT_TRUE(root.Mount(&root.GetMemoryHandler()));
    }
    void TearDown() override { DestroyFileSystemRoot(); }
    ConsoleCapture m_Console;
};

// Initialises over the bytes and, when that succeeds, reads every node whole and in a few odd ranges.
int Exercise(const std::string& path, const std::vector<uint8_t>& bytes)
{
    WriteMemoryFile(path, bytes);
    ArchiveStorageReader* reader = ArchiveStorageReader::Create();
    const int status = reader->Initialize(path.c_str(), 0);
    EXPECT_TRUE(status == 0 || status == 1 || status == -1);
    if (status == 0)
    {
        const uint64_t streamSize = reader->GetStreamSize();
        for (const ArchiveNode& node : reader->GetNodes())
        {
            EXPECT_LE(node.offset + node.size, streamSize);
            std::vector<uint8_t> out(node.size + 1);
            uint64_t read = 0;
            if (reader->ReadRange(node.offset, node.size, out.data(), &read))
            {
                EXPECT_LE(read, node.size);
            }
        }
        std::vector<uint8_t> out(64);
        for (uint64_t position : {uint64_t(0), streamSize / 2, streamSize - 1, streamSize, streamSize + 100})
        {
            uint64_t read = 0;
            if (reader->ReadRange(position, out.size(), out.data(), &read))
            {
                EXPECT_LE(read, out.size());
            }
        }
        reader->ReleaseFile();
    }
    reader->Release();
    return status;
}
}  // namespace

TEST_F(ArchiveReaderFuzz, EveryTruncationIsRefusedCleanly)
{
    for (const FuzzLayout& layout : kFuzzLayouts)
    {
        SCOPED_TRACE(layout.name);
        const std::vector<uint8_t> whole = Small(layout);
        ForEachTruncation(whole, 1, [](const std::vector<uint8_t>& cut) {
            WriteMemoryFile("mem:/cut.velmo3d", cut);
            ArchiveStorageReader* reader = ArchiveStorageReader::Create();
            // The stored bytes of the last block end the file, so every shorter file lacks announced bytes.
            EXPECT_NE(reader->Initialize("mem:/cut.velmo3d", 0), 0) << cut.size();
            reader->Release();
        });
        EXPECT_EQ(Exercise("mem:/whole.velmo3d", whole), 0);
    }
}

TEST_F(ArchiveReaderFuzz, BitFlipsGiveCleanResults)
{
    for (const FuzzLayout& layout : kFuzzLayouts)
    {
        SCOPED_TRACE(layout.name);
        const std::vector<uint8_t> whole = Small(layout);
        ASSERT_EQ(Exercise("mem:/whole.velmo3d", whole), 0);
        int opened = 0;
        for (size_t at = 0; at < whole.size(); ++at)
        {
            for (int bit = 0; bit < 8; ++bit)
            {
                std::vector<uint8_t> flipped = whole;
                flipped[at] ^= static_cast<uint8_t>(1u << bit);
                opened += Exercise("mem:/flip.velmo3d", flipped) == 0;
                if (HasFatalFailure())
                    return;
            }
        }
        // Flips in the data and hashes leave the header readable: those archives are read through.
        EXPECT_GT(opened, 0);
    }
}

namespace
{
// Installs the bytes as a data folder's player data archive in a fresh root and reads every node it names through
// the root, as the player's loaders would: whatever the damage, the install refuses or the reads end.
bool InstallAndReadThrough(const ScratchDirectory& dir, const std::vector<uint8_t>& bytes)
{
    DestroyFileSystemRoot();
    const std::string archive = dir / "data.velmo3d";
    WriteBytes(archive, bytes);
    const bool installed = InstallPlayerDataArchive(FileSystemRootInstance(), dir.Path().c_str(), archive.c_str());
    for (const char* name : {"level0", "data.velmo3d", "x/b.txt"})
    {
        FileAccessor file;
        if (!file.OpenPath((dir / name).c_str(), kFileOpenRead))
            continue;
        std::vector<uint8_t> out(256);
        uint64_t read = 0;
        file.ReadAt(0, out.size(), out.data(), &read);
        EXPECT_LE(read, out.size());
        file.Close();
    }
    DestroyFileSystemRoot();
    return installed;
}
}  // namespace

TEST_F(ArchiveReaderFuzz, DataArchivesThatHoldTheirOwnPathNeverOpenThemselves)
{
    ScratchDirectory dir;
    const FuzzLayout& layout = kFuzzLayouts[0];
    ArchiveWriter writer;
    writer.BeginBlocks(layout.blocks, 48, layout.streamed);
    const std::string a = Pattern(90, 11);
    writer.AddFile("level0", a.data(), a.size(), kArchiveNodeIsSerializedFile);
    writer.AddFile("data.velmo3d", "self", 4);
    ArchiveWriteOptions options;
    options.archiveFlags = layout.flags;
    const std::vector<uint8_t> whole = Archive(writer, options);

    EXPECT_FALSE(InstallAndReadThrough(dir, whole));
    ForEachTruncation(whole, 1, [&](const std::vector<uint8_t>& cut) {
        EXPECT_FALSE(InstallAndReadThrough(dir, cut)) << cut.size();
    });
    int installed = 0;
    for (size_t at = 0; at < whole.size(); ++at)
    {
        for (int bit = 0; bit < 8; ++bit)
        {
            std::vector<uint8_t> flipped = whole;
            flipped[at] ^= static_cast<uint8_t>(1u << bit);
            installed += InstallAndReadThrough(dir, flipped);
            if (HasFatalFailure())
                return;
        }
    }
    // Flips in the data, the hash and the node's name leave an archive that is read through.
    EXPECT_GT(installed, 0);
}

// Both blocks-info sizes come from the header: announced sizes the file cannot hold are refused before anything of
// that size is allocated (the file label's allocator never peaks near them).
TEST_F(ArchiveReaderFuzz, BlocksInfoSizesBeyondTheFileAreNeverAllocated)
{
    const std::vector<uint8_t> whole = Small(kFuzzLayouts[0]);
    // The two sizes follow the signature, the version, the two version texts and the u64 total size.
    size_t at = 8 + 4;
    for (int text = 0; text < 2; ++text)
        while (whole[at++] != 0)
        {
        }
    at += 8;
    struct Case
    {
        const char* name;
        uint32_t compressed, uncompressed, flags;
    };
    const Case cases[] = {
        {"stored size beyond the file", 0xFFFFFF00u, 0xFFFFFF00u, 0x40 | kCompressionLz4},
        {"stored size beyond the file, at its end", 0xFFFFFF00u, 0xFFFFFF00u, 0xC0 | kCompressionLz4},
        {"decoded size beyond what the stored bytes give, lz4", 16, 0xFFFFFFF0u, 0x40 | kCompressionLz4},
        {"decoded size beyond what the stored bytes give, lzma", 16, 0xFFFFFFF0u, 0x40 | kCompressionLzma},
    };
    BaseAllocator* allocator = MemorySystem::GetAllocator(kMemFile);
    ASSERT_NE(allocator, nullptr);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> bytes = whole;
        PutU32(bytes, at, c.compressed);
        PutU32(bytes, at + 4, c.uncompressed);
        PutU32(bytes, at + 8, c.flags);
        const size_t peakBefore = allocator->PeakBytes();
        EXPECT_NE(Exercise("mem:/sizes.velmo3d", bytes), 0);
        EXPECT_LT(allocator->PeakBytes() - peakBefore, size_t(64) << 20);
    }
}
