// ArchiveWriter: packs files into one archive, in the main layout (version 6) or one of the legacy layouts
// ("VelmoRaw", "VelmoWeb" with its 8-byte size after the LZMA property bytes, "VelmoArchive" version 5).
// Files are laid end to end in the uncompressed data stream and cut into blocks by the block kind in force
// when they were added. Hashes are written as zeros (the reader does not check them).
#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "Runtime/Foundation/Utilities/CompressionType.h"
#include "Runtime/VirtualFileSystem/ArchiveFormat.h"

enum class ArchiveLayout
{
    kMain,
    kLegacyRaw,
    kLegacyWeb,
    kLegacyArchive,
};

struct ArchiveWriteOptions
{
    ArchiveLayout layout = ArchiveLayout::kMain;
    // Main layout: "VelmoFS", or "VelmoWeb" (the reader takes "VelmoWeb" followed by version 6 as the main layout).
    std::string signature = "VelmoFS";
    // Main layout 6; "VelmoRaw"/"VelmoWeb" 1-5 (not 6); "VelmoArchive" always 5.
    uint32_t version = 6;
    // Main layout: the archive flags; bits 0-5 the blocks-info record's compression (stored when it does not shrink).
    uint32_t archiveFlags = kArchiveFlagDirectoryInBlocksInfo;
    std::string playerVersion = "5.x.x";
    std::string engineVersion = "2017.1.1f1";
};

class ArchiveWriter
{
public:
    // Files added from now on go into blocks of this type of at most maxBlockSize uncompressed bytes each;
    // a streamed block is read by the player in pieces (LZMA only). A block that does not shrink is stored
    // (type 0). Before any call: stored blocks of 128 KiB.
    void BeginBlocks(CompressionType type, uint32_t maxBlockSize, bool streamed = false);
    void AddFile(const std::string& path, const void* bytes, size_t size, uint32_t nodeFlags = 0);

    // The legacy "VelmoRaw" and "VelmoWeb" layouts hold one block of the whole stream (stored, resp. streamed
    // LZMA) and ignore the block kinds. False with a reason for options the layout cannot carry.
    bool Write(const ArchiveWriteOptions& options, std::vector<uint8_t>& out, std::string& error) const;
    bool WriteFile(const std::string& path, const ArchiveWriteOptions& options, std::string& error) const;

private:
    struct BlockGroup
    {
        CompressionType type;
        uint32_t maxBlockSize;
        bool streamed;
        uint64_t streamStart;
        std::vector<uint8_t> bytes;
    };
    struct Node
    {
        std::string path;
        uint64_t offset;
        uint64_t size;
        uint32_t flags;
    };
    struct Block
    {
        uint32_t uncompressedSize;
        uint32_t compressedSize;
        uint16_t flags;
    };

    bool EncodeBlocks(std::vector<Block>& blocks, std::vector<uint8_t>& data, std::string& error) const;
    bool WriteMain(const ArchiveWriteOptions& options, std::vector<uint8_t>& out, std::string& error) const;
    bool WriteLegacyStream(const ArchiveWriteOptions& options, std::vector<uint8_t>& out, std::string& error) const;
    bool WriteLegacyArchive(const ArchiveWriteOptions& options, std::vector<uint8_t>& out, std::string& error) const;

    std::vector<BlockGroup> m_Groups;
    std::vector<Node> m_Nodes;
    uint64_t m_StreamSize = 0;
};
