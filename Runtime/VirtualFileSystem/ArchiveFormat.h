// The records of an archive: its header, block list and nodes (the files inside), and the flag bits they carry.
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Utilities/EngineString.h"

enum ArchiveFlags : uint32_t
{
    // The low six bits hold one number, not separate flags; 0 means the blocks info is stored
    // uncompressed.
    kArchiveFlagCompressionTypeMask = 0x3F,
    kArchiveFlagDirectoryInBlocksInfo = 0x40,
    kArchiveFlagBlocksInfoAtEnd = 0x80,
    kArchiveFlagAlternateHeaderLength = 0x100,
};

enum ArchiveBlockFlags : uint16_t
{
    kArchiveBlockCompressionTypeMask = 0x3F,
    kArchiveBlockStreamedBlock = 0x40,
};

enum ArchiveNodeFlags : uint32_t
{
    kArchiveNodeIsDirectory = 0x1,
    kArchiveNodeIsSerializedFile = 0x4,
};

struct ArchiveHeader
{
    core::string signature;
    uint32_t formatVersion = 6;
    core::string playerVersion{"5.x.x"};
    core::string engineVersion{"2017.1.1f1"};
    uint64_t totalSize = 0;
    uint32_t compressedBlocksInfoSize = 0;
    uint32_t uncompressedBlocksInfoSize = 0;
    uint32_t flags = 0;
};

struct ArchiveBlock
{
    uint32_t uncompressedSize;
    uint32_t compressedSize;
    uint16_t flags;

    // Type 0 marks a stored block. Flags of 0x41 give type 1 with the streamed bit, 0x40 gives
    // type 0 with the streamed bit.
    uint32_t CompressionType() const { return flags & kArchiveBlockCompressionTypeMask; }
    bool IsStreamed() const { return (flags & kArchiveBlockStreamedBlock) != 0; }
};

struct ArchiveNode
{
    // Counted in the uncompressed stream that the blocks form in order, not in the archive file;
    // the parser refuses a node that ends past that stream.
    uint64_t offset = 0;
    uint64_t size = 0;
    uint32_t flags = 0;
    core::string path;
};
