/*
 * Collects files in memory as one uncompressed stream plus a list of nodes, then serializes both
 * into the chosen layout. Adding a file appends its bytes to the newest block group and records
 * its offset in the whole stream, so block kinds must be set before the files they apply to. The
 * main and "VelmoArchive" layouts cut the groups into encoded blocks, while the other legacy
 * layouts join the groups again into one stream. Sizes and offsets known only later are written as
 * zeros and patched. Writing is const, so one writer can produce several layouts from the same
 * files.
 */
#include "Tools/ContentBuilder/ArchiveWriter.h"
#include "Tools/ContentBuilder/ArchiveBlockEncoder.h"
#include <cstdio>
#include <cstring>

namespace
{
// Every integer of an archive is big-endian.
struct BigEndianBytes
{
    // Refers to the caller's vector, which must outlive this object. Patch positions are indices,
    // not pointers, because appending may move the storage.
    std::vector<uint8_t>& out;

    void U16(uint16_t value)
    {
        out.push_back(static_cast<uint8_t>(value >> 8));
        out.push_back(static_cast<uint8_t>(value));
    }
    void U32(uint32_t value)
    {
        for (int shift = 24; shift >= 0; shift -= 8)
            out.push_back(static_cast<uint8_t>(value >> shift));
    }
    void U64(uint64_t value)
    {
        for (int shift = 56; shift >= 0; shift -= 8)
            out.push_back(static_cast<uint8_t>(value >> shift));
    }
    // Copying size() + 1 bytes takes in the terminating NUL that ends the string in the archive.
    void Text(const std::string& text) { out.insert(out.end(), text.c_str(), text.c_str() + text.size() + 1); }
    void Zeros(size_t count) { out.insert(out.end(), count, 0); }
    void Bytes(const std::vector<uint8_t>& bytes) { out.insert(out.end(), bytes.begin(), bytes.end()); }
    // Overwrites four bytes that must already be in out; it never extends the vector.
    void PatchU32(size_t at, uint32_t value)
    {
        for (int i = 0; i < 4; ++i)
            out[at + i] = static_cast<uint8_t>(value >> (24 - 8 * i));
    }
    void PatchU64(size_t at, uint64_t value)
    {
        for (int i = 0; i < 8; ++i)
            out[at + i] = static_cast<uint8_t>(value >> (56 - 8 * i));
    }
};

constexpr uint32_t kDefaultBlockSize = 128 * 1024;
}  // namespace

void ArchiveWriter::BeginBlocks(CompressionType type, uint32_t maxBlockSize, bool streamed)
{
    // A size of 0 is replaced here because the cutting loop in EncodeBlocks advances by
    // maxBlockSize and would never end.
    m_Groups.push_back(BlockGroup{type, maxBlockSize == 0 ? kDefaultBlockSize : maxBlockSize, streamed, m_StreamSize, {}});
}

void ArchiveWriter::AddFile(const std::string& path, const void* bytes, size_t size, uint32_t nodeFlags)
{
    if (m_Groups.empty())
        BeginBlocks(kCompressionNone, kDefaultBlockSize);
    // The offset is the stream length before this file: files of 100 and 50 bytes get offsets 0
    // and 100. It counts uncompressed bytes across all groups, so it does not depend on how blocks
    // are cut or encoded.
    m_Nodes.push_back(Node{path, m_StreamSize, size, nodeFlags});
    const uint8_t* begin = static_cast<const uint8_t*>(bytes);
    m_Groups.back().bytes.insert(m_Groups.back().bytes.end(), begin, begin + size);
    m_StreamSize += size;
}

bool ArchiveWriter::EncodeBlocks(std::vector<Block>& blocks, std::vector<uint8_t>& data, std::string& error) const
{
    for (const BlockGroup& group : m_Groups)
    {
        for (size_t start = 0; start < group.bytes.size(); start += group.maxBlockSize)
        {
            // The last block of a group takes the rest: 300000 bytes at 131072 give 131072, 131072
            // and 37856. Blocks do not span groups, but a file may span blocks, and an empty group
            // yields none.
            const size_t length = std::min<size_t>(group.maxBlockSize, group.bytes.size() - start);
            std::vector<uint8_t> encoded;
            if (!EncodeArchiveBlock(group.type, group.bytes.data() + start, length, encoded))
            {
                error = "block of compression type " + std::to_string(group.type) + " could not be encoded";
                return false;
            }
            uint16_t flags = static_cast<uint16_t>(group.type | (group.streamed ? kArchiveBlockStreamedBlock : 0));
            // A block that does not shrink is stored: the reader copies a block of equal sizes without decoding,
            // and a stored one bypasses its cache.
            if (encoded.size() >= length)
            {
                encoded.assign(group.bytes.begin() + start, group.bytes.begin() + start + length);
                // Replaces the whole value, so the streamed bit goes along with the compression
                // type.
                flags = kCompressionNone;
            }
            // A block's position in data is not recorded; it is the sum of the compressed sizes
            // before it, so both lists must grow in the same order.
            blocks.push_back(Block{static_cast<uint32_t>(length), static_cast<uint32_t>(encoded.size()), flags});
            data.insert(data.end(), encoded.begin(), encoded.end());
        }
    }
    return true;
}

bool ArchiveWriter::WriteMain(const ArchiveWriteOptions& options, std::vector<uint8_t>& out, std::string& error) const
{
    if (options.signature != "VelmoFS" && options.signature != "VelmoWeb")
    {
        error = "the main layout's signature is \"VelmoFS\" or \"VelmoWeb\"";
        return false;
    }
    if (options.version != 6)
    {
        error = "the main layout is version 6";
        return false;
    }
    // Blocks are encoded before the info record because that record lists their stored sizes.
    std::vector<Block> blocks;
    std::vector<uint8_t> data;
    if (!EncodeBlocks(blocks, data, error))
        return false;

    std::vector<uint8_t> info;
    BigEndianBytes infoBytes{info};
    infoBytes.Zeros(16);
    infoBytes.U32(static_cast<uint32_t>(blocks.size()));
    for (const Block& block : blocks)
    {
        infoBytes.U32(block.uncompressedSize);
        infoBytes.U32(block.compressedSize);
        infoBytes.U16(block.flags);
    }
    if (options.archiveFlags & kArchiveFlagDirectoryInBlocksInfo)
    {
        infoBytes.U32(static_cast<uint32_t>(m_Nodes.size()));
        for (const Node& node : m_Nodes)
        {
            infoBytes.U64(node.offset);
            infoBytes.U64(node.size);
            infoBytes.U32(node.flags);
            infoBytes.Text(node.path);
        }
    }
    uint32_t flags = options.archiveFlags;
    std::vector<uint8_t> storedInfo;
    const CompressionType infoType = static_cast<CompressionType>(flags & kArchiveFlagCompressionTypeMask);
    // The record is stored as it is when no type is asked for, encoding fails or nothing is
    // gained. The type bits are then cleared so that the header's flags match the bytes written.
    if (infoType == kCompressionNone || !EncodeArchiveBlock(infoType, info.data(), info.size(), storedInfo) ||
        storedInfo.size() >= info.size())
    {
        storedInfo = info;
        flags &= ~static_cast<uint32_t>(kArchiveFlagCompressionTypeMask);
    }

    BigEndianBytes bytes{out};
    out.clear();
    bytes.Text(options.signature);
    bytes.U32(options.version);
    bytes.Text(options.playerVersion);
    bytes.Text(options.engineVersion);
    const size_t totalSizeAt = out.size();
    bytes.U64(0);
    bytes.U32(static_cast<uint32_t>(storedInfo.size()));
    bytes.U32(static_cast<uint32_t>(info.size()));
    bytes.U32(flags);
    if (flags & kArchiveFlagAlternateHeaderLength)
    {
        // With "VelmoFS" the fields so far take 34 bytes plus both version strings, so two zeros
        // follow; "VelmoWeb" is one character longer and gets one. The test below keeps the
        // unsigned subtraction from wrapping.
        const size_t headerLength = 36 + options.playerVersion.size() + options.engineVersion.size();
        if (out.size() > headerLength)
        {
            error = "the signature is too long for the alternate header length";
            return false;
        }
        bytes.Zeros(headerLength - out.size());
    }
    if (flags & kArchiveFlagBlocksInfoAtEnd)
    {
        bytes.Bytes(data);
        bytes.Bytes(storedInfo);
    }
    else
    {
        bytes.Bytes(storedInfo);
        bytes.Bytes(data);
    }
    // The total covers header, info record and data, so it is patched once everything is appended.
    bytes.PatchU64(totalSizeAt, out.size());
    return true;
}

// "VelmoRaw" and "VelmoWeb": a header of level records, then one block whose stream starts with the legacy
// directory (path, u32 offset, u32 size per node).
bool ArchiveWriter::WriteLegacyStream(const ArchiveWriteOptions& options, std::vector<uint8_t>& out, std::string& error) const
{
    const bool web = options.layout == ArchiveLayout::kLegacyWeb;
    if (options.version < 1 || options.version > 5)
    {
        error = "the legacy stream layouts are versions 1 to 5";
        return false;
    }
    // The directory's length is needed before its first entry, since the offsets count from the
    // start of the stream and include it. Nodes "a" (10 bytes) and "bc" make it 4 + 10 + 11 = 25,
    // so the files lie at 25 and 35.
    size_t directorySize = 4;
    for (const Node& node : m_Nodes)
        directorySize += node.path.size() + 1 + 8;
    std::vector<uint8_t> stream;
    BigEndianBytes streamBytes{stream};
    streamBytes.U32(static_cast<uint32_t>(m_Nodes.size()));
    for (const Node& node : m_Nodes)
    {
        // Tested in 64 bits before the casts below narrow offset and size to 32.
        if (directorySize + node.offset + node.size > UINT32_MAX)
        {
            error = "the legacy stream layouts hold at most 4 GiB";
            return false;
        }
        streamBytes.Text(node.path);
        streamBytes.U32(static_cast<uint32_t>(directorySize + node.offset));
        streamBytes.U32(static_cast<uint32_t>(node.size));
    }
    // Joining the groups in order restores the stream that the node offsets refer to.
    for (const BlockGroup& group : m_Groups)
        streamBytes.Bytes(group.bytes);

    std::vector<uint8_t> stored;
    if (web)
    {
        std::vector<uint8_t> encoded;
        if (!EncodeArchiveBlock(kCompressionLzma, stream.data(), stream.size(), encoded))
        {
            error = "the LZMA stream could not be encoded";
            return false;
        }
        // The 8-byte little-endian size after the property bytes, as streams with a known length carry it.
        stored.assign(encoded.begin(), encoded.begin() + 5);
        // Low byte first, unlike the other integers here: a size of 300 gives 2C 01 and six zeros.
        for (int i = 0; i < 8; ++i)
            stored.push_back(static_cast<uint8_t>(static_cast<uint64_t>(stream.size()) >> (8 * i)));
        stored.insert(stored.end(), encoded.begin() + 5, encoded.end());
    }
    else
    {
        stored = stream;
    }

    BigEndianBytes bytes{out};
    out.clear();
    bytes.Text(web ? "VelmoWeb" : "VelmoRaw");
    bytes.U32(options.version);
    bytes.Text(options.playerVersion);
    bytes.Text(options.engineVersion);
    // The header grows with the version: 20 more bytes from version 4 on here, and one more field
    // each from versions 2 and 3 below.
    if (options.version >= 4)
    {
        bytes.Zeros(16);
        bytes.U32(0);
    }
    bytes.U32(0);  // minimum streamed bytes
    const size_t headerSizeAt = out.size();
    bytes.U32(0);
    bytes.U32(1);  // levels before streaming
    bytes.U32(1);  // level count
    bytes.U32(static_cast<uint32_t>(stored.size()));
    bytes.U32(static_cast<uint32_t>(stream.size()));
    const size_t fileSizeAt = out.size();
    if (options.version >= 2)
        bytes.U32(0);
    if (options.version >= 3)
        bytes.U32(0);
    // Patched before the stored bytes are appended, while the length of out is still the header's
    // length.
    bytes.PatchU32(headerSizeAt, static_cast<uint32_t>(out.size()));
    bytes.Bytes(stored);
    // Version 1 has no such field; patching there would overwrite the start of the stored stream.
    if (options.version >= 2)
        bytes.PatchU32(fileSizeAt, static_cast<uint32_t>(out.size()));
    return true;
}

bool ArchiveWriter::WriteLegacyArchive(const ArchiveWriteOptions& options, std::vector<uint8_t>& out, std::string& error) const
{
    std::vector<Block> blocks;
    std::vector<uint8_t> data;
    if (!EncodeBlocks(blocks, data, error))
        return false;
    BigEndianBytes bytes{out};
    out.clear();
    bytes.Text("VelmoArchive");
    // The header starts right after this 8-byte field: 13 bytes of signature with its NUL, plus 8,
    // give 21.
    const uint64_t headerPosition = out.size() + 8;
    bytes.U64(headerPosition);
    bytes.U32(5);
    bytes.Text(options.playerVersion);
    bytes.Text(options.engineVersion);
    bytes.Zeros(16);
    bytes.U32(0);
    bytes.U32(0);
    // Relative to headerPosition, not to the start of the output. The 4 accounts for this field
    // itself, as out.size() is read before it is appended.
    bytes.U32(static_cast<uint32_t>(out.size() + 4 - headerPosition));  // the directory follows this field
    const size_t dataOffsetAt = out.size();
    bytes.U32(0);
    bytes.U32(static_cast<uint32_t>(m_Nodes.size()));
    for (const Node& node : m_Nodes)
    {
        bytes.U64(node.offset);
        bytes.U64(node.size);
        bytes.U32(node.flags);
        bytes.Text(node.path);
    }
    bytes.U32(static_cast<uint32_t>(blocks.size()));
    if (!blocks.empty())
    {
        // Two tables of running offsets follow, each with a closing entry, so neighbours differ by
        // a block's size. Blocks of 100 bytes stored as 40 and 50 stored as 50 give 0, 100, 150
        // uncompressed and 0, 40, 90 compressed.
        uint64_t offset = 0;
        for (const Block& block : blocks)
        {
            bytes.U64(offset);
            offset += block.uncompressedSize;
        }
        bytes.U64(offset);
        offset = 0;
        for (const Block& block : blocks)
        {
            bytes.U64(offset);
            bytes.U32(block.flags & kArchiveFlagCompressionTypeMask);
            bytes.U32((block.flags & kArchiveBlockStreamedBlock) ? 1 : 0);
            offset += block.compressedSize;
        }
        bytes.U64(offset);
        bytes.U32(0);
        bytes.U32(0);
    }
    // Unlike the directory offset, this one counts from the start of the output.
    bytes.PatchU32(dataOffsetAt, static_cast<uint32_t>(out.size()));
    bytes.Bytes(data);
    return true;
}

bool ArchiveWriter::Write(const ArchiveWriteOptions& options, std::vector<uint8_t>& out, std::string& error) const
{
    switch (options.layout)
    {
        case ArchiveLayout::kMain: return WriteMain(options, out, error);
        case ArchiveLayout::kLegacyRaw:
        case ArchiveLayout::kLegacyWeb: return WriteLegacyStream(options, out, error);
        case ArchiveLayout::kLegacyArchive: return WriteLegacyArchive(options, out, error);
    }
    return false;
}

bool ArchiveWriter::WriteFile(const std::string& path, const ArchiveWriteOptions& options, std::string& error) const
{
    std::vector<uint8_t> bytes;
    // The archive is built in memory before the file is opened, so refused options leave an
    // existing file untouched.
    if (!Write(options, bytes, error))
        return false;
    FILE* file = fopen(path.c_str(), "wb");
    if (file == nullptr)
    {
        error = "cannot create " + path;
        return false;
    }
    const bool written = fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // Closing flushes buffered bytes and can fail even after a full fwrite, so its result counts
    // too. It runs after a short write as well, which releases the handle.
    const bool closed = fclose(file) == 0;
    if (!written || !closed)
    {
        error = "cannot write " + path;
        return false;
    }
    return true;
}
