/*
 * Turns the front of an archive file into a block list, a directory and the position where the
 * stored data begins. Parse reads the signature through a FileCursor and hands the cursor to one
 * of three layout readers, which fill the reader's own lists and give a data start relative to the
 * archive. A common tail then builds the running sums and checks nodes and blocks against them and
 * the file size. The "VelmoRaw" and old "VelmoWeb" layouts leave the nodes empty here, since their
 * directory lies inside the stream: ParseLegacyDirectory decodes it once the block tables make the
 * stream readable.
 */
#include "Runtime/VirtualFileSystem/ArchiveHeaderParser.h"
#include "Runtime/Foundation/Utilities/Decompressor.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/VirtualFileSystem/ArchiveBuffer.h"
#include "Runtime/VirtualFileSystem/ArchiveByteCursor.h"
#include "Runtime/VirtualFileSystem/ArchiveStorageReader.h"
#include <cstring>

namespace
{
// Zero has to stay the success value, because ARCHIVE_TRY and the status checks treat every
// non-zero result as a failure to pass on. kShort also covers a buffer that could not be reserved.
enum { kOk = 0, kInvalid = -1, kShort = 1 };
// Longer header strings are not written by any builder; the bound keeps a file without NULs from being read
// one byte at a time to its end.
constexpr size_t kMaxHeaderText = 1024;
// The smallest directory record: u64 offset, u64 size, u32 flags, an empty path.
constexpr size_t kMinNodeRecord = 21;
// Two u32 sizes and a u16 of flags: 4 + 4 + 2.
constexpr size_t kBlockRecord = 10;

// Exact-length reads from the archive file, each a short read (1) when the file ends first.
class FileCursor
{
public:
    FileCursor(ArchiveStorageReader& reader, uint64_t position, uint64_t fileSize)
        : m_Reader(reader), m_Position(position), m_FileSize(fileSize) {}

    uint64_t Position() const { return m_Position; }
    void MoveTo(uint64_t position) { m_Position = position; }
    // MoveTo accepts any position, so the cursor may stand past the end; this then gives 0 instead
    // of a wrapped difference, and a read of one byte or more fails as short.
    uint64_t Remaining() const { return m_Position < m_FileSize ? m_FileSize - m_Position : 0; }
    uint64_t FileSize() const { return m_FileSize; }

    int Bytes(void* destination, uint64_t size);
    int U32(uint32_t& value) { return Unsigned(value, 4); }
    int U64(uint64_t& value) { return Unsigned(value, 8); }
    int Text(core::string& text)
    {
        text.clear();
        // The loop makes up to 1025 reads, so a text of 1024 characters still finds its NUL; one
        // more character is invalid.
        for (size_t length = 0; length <= kMaxHeaderText; ++length)
        {
            char c;
            if (int status = Bytes(&c, 1))
                return status;
            if (c == 0)
                return kOk;
            text.push_back(c);
        }
        return kInvalid;
    }

private:
    template<class T>
    int Unsigned(T& value, size_t count)
    {
        // Numbers are stored with the high byte first: 00 00 01 02 gives 258. The value is written
        // after all its bytes have arrived, so a failed read leaves the caller's variable as it
        // was.
        uint8_t bytes[8];
        if (int status = Bytes(bytes, count))
            return status;
        T result = 0;
        for (size_t i = 0; i < count; ++i)
            result = static_cast<T>((result << 8) | bytes[i]);
        value = result;
        return kOk;
    }

    ArchiveStorageReader& m_Reader;
    uint64_t m_Position;
    uint64_t m_FileSize;
};

// Leaves the calling function with the failing status. Code that owns something needing an
// explicit delete must not use it between creation and deletion.
#define ARCHIVE_TRY(call)                 \
    do                                    \
    {                                     \
        if (const int status_ = (call))   \
            return status_;               \
    } while (0)

// Unsigned addition wraps, and a wrapped sum is smaller than either operand.
bool AddWouldOverflow(uint64_t a, uint64_t b) { return a + b < a; }

// LZ4 expands at most about 255 times; LZMA further only on long runs of one pattern, which block records and paths
// are not. The slack covers the records of a tiny archive.
constexpr uint64_t kMaxBlocksInfoExpansion = 1024;
constexpr uint64_t kBlocksInfoSlack = 4096;

// For 100 stored bytes in a file of 50,000 the limit is 102,400 + 4096 = 106,496 bytes. The
// product is taken in 64 bits, where a u32 times 1024 cannot overflow.
uint64_t MaxDecodedBlocksInfo(uint32_t storedSize, uint64_t fileSize)
{
    const uint64_t expanded = static_cast<uint64_t>(storedSize) * kMaxBlocksInfoExpansion;
    return (expanded > fileSize ? expanded : fileSize) + kBlocksInfoSlack;
}

int ParseBlocksInfo(const uint8_t* bytes, size_t size, bool withDirectory, dynamic_array<ArchiveBlock>& blocks,
                    dynamic_array<ArchiveNode>& nodes)
{
    ArchiveByteCursor cursor(bytes, size);
    uint32_t count = 0;
    // The first 16 bytes are passed over unused. Dividing what remains, rather than multiplying
    // the count, keeps a huge count from overflowing the test: with 25 bytes left, at most 2
    // blocks are accepted.
    if (!cursor.Skip(16) || !cursor.U32(count) || count > cursor.Remaining() / kBlockRecord)
        return kInvalid;
    blocks.resize_uninitialized(count);
    // The count check has already proved that 10 bytes per block are present, so these reads need
    // no test of their own, and each uninitialized field gets a value.
    for (uint32_t i = 0; i < count; ++i)
    {
        ArchiveBlock& block = blocks[i];
        cursor.U32(block.uncompressedSize);
        cursor.U32(block.compressedSize);
        cursor.U16(block.flags);
    }
    if (!withDirectory)
        return kOk;
    uint32_t nodeCount = 0;
    // This bound limits the allocation, but it assumes empty paths. Real paths take more bytes, so
    // every read in the loop below is still tested.
    if (!cursor.U32(nodeCount) || nodeCount > cursor.Remaining() / kMinNodeRecord)
        return kInvalid;
    // Nodes contain a string and must be constructed before the loop assigns to them, unlike the
    // plain block records.
    nodes.resize_initialized(nodeCount, ArchiveNode());
    for (uint32_t i = 0; i < nodeCount; ++i)
    {
        ArchiveNode& node = nodes[i];
        if (!cursor.U64(node.offset) || !cursor.U64(node.size) || !cursor.U32(node.flags) || !cursor.Text(node.path))
            return kInvalid;
    }
    return kOk;
}

// Reads the "VelmoRaw" and old "VelmoWeb" header and describes the whole stream as one streamed
// block. The nodes are left for LoadLegacyDirectory, which needs this block in place to read the
// start of the stream.
int ReadLegacyStreamHeader(FileCursor& file, ArchiveHeader& header, bool web, dynamic_array<ArchiveBlock>& blocks,
                           uint64_t& dataStart, bool& webPrefix)
{
    ARCHIVE_TRY(file.U32(header.formatVersion));
    ARCHIVE_TRY(file.Text(header.playerVersion));
    ARCHIVE_TRY(file.Text(header.engineVersion));
    // The 20 bytes are not used, but they must be consumed or the fields after them would be read
    // from the wrong place.
    if (header.formatVersion >= 4)
    {
        uint8_t hashAndChecksum[20];
        ARCHIVE_TRY(file.Bytes(hashAndChecksum, sizeof(hashAndChecksum)));
    }
    uint32_t minimumStreamed = 0, headerSize = 0, levelsBeforeStreaming = 0, levelCount = 0;
    ARCHIVE_TRY(file.U32(minimumStreamed));
    ARCHIVE_TRY(file.U32(headerSize));
    ARCHIVE_TRY(file.U32(levelsBeforeStreaming));
    ARCHIVE_TRY(file.U32(levelCount));
    if (levelCount < levelsBeforeStreaming)
        return kShort;
    if (levelCount == 0)
        return kInvalid;
    // Each level takes two u32 values, so a count the file cannot hold ends here instead of in a
    // long loop of reads.
    if (levelCount > file.Remaining() / 8)
        return kShort;
    // Each pass overwrites the pair, so after the loop the variables hold the last level's sizes,
    // and these become the sizes of the single block.
    uint32_t compressed = 0, uncompressed = 0;
    for (uint32_t i = 0; i < levelCount; ++i)
    {
        ARCHIVE_TRY(file.U32(compressed));
        ARCHIVE_TRY(file.U32(uncompressed));
    }
    if (header.formatVersion >= 2)
    {
        uint32_t completeSize = 0;
        ARCHIVE_TRY(file.U32(completeSize));
        header.totalSize = completeSize;
    }
    if (header.formatVersion >= 3)
    {
        uint32_t unused = 0;
        ARCHIVE_TRY(file.U32(unused));
    }
    // The flag is set although no nodes were read; Initialize therefore also looks at the
    // signature before it takes the directory as known.
    header.flags = kArchiveFlagDirectoryInBlocksInfo;
    // The data start comes from the header's own field, not from where the cursor stopped, so
    // bytes between the two are ignored.
    dataStart = headerSize;
    ArchiveBlock block{uncompressed, compressed, static_cast<uint16_t>(web ? 0x41 : 0x40)};
    // The stored LZMA stream carries an 8-byte size after its property bytes, which the decoder must not see.
    if (web && block.compressedSize >= 9)
    {
        // ReadRaw skips those 8 bytes, so the block must count without them: 1000 stored bytes
        // become 992. Parse adds the 8 back when it checks the end of the data against the file.
        block.compressedSize -= 8;
        webPrefix = true;
    }
    blocks.push_back(block);
    return kOk;
}

// Reads the "VelmoArchive" layout, where a leading u64 points to the header and the directory is
// reached by an offset from that header. Nodes, block offsets and block types follow one another
// from there.
int ReadLegacyArchiveHeader(FileCursor& file, ArchiveHeader& header, dynamic_array<ArchiveBlock>& blocks,
                            dynamic_array<ArchiveNode>& nodes, uint64_t archiveStart, uint64_t& dataStart)
{
    uint64_t headerPosition = 0;
    ARCHIVE_TRY(file.U64(headerPosition));
    file.MoveTo(headerPosition);
    ARCHIVE_TRY(file.U32(header.formatVersion));
    if (header.formatVersion != 5)
        return kInvalid;
    ARCHIVE_TRY(file.Text(header.playerVersion));
    ARCHIVE_TRY(file.Text(header.engineVersion));
    uint8_t hash[16];
    ARCHIVE_TRY(file.Bytes(hash, sizeof(hash)));
    uint32_t unused = 0, directoryOffset = 0, dataOffset = 0;
    ARCHIVE_TRY(file.U32(unused));
    ARCHIVE_TRY(file.U32(unused));
    ARCHIVE_TRY(file.U32(directoryOffset));
    // Both values come from the file; a wrapped sum would send the cursor to an unrelated position
    // near the front.
    if (AddWouldOverflow(headerPosition, directoryOffset))
        return kInvalid;
    file.MoveTo(headerPosition + directoryOffset);
    ARCHIVE_TRY(file.U32(dataOffset));
    dataStart = dataOffset;
    uint32_t nodeCount = 0;
    ARCHIVE_TRY(file.U32(nodeCount));
    if (nodeCount > file.Remaining() / kMinNodeRecord)
        return kShort;
    nodes.resize_initialized(nodeCount, ArchiveNode());
    for (uint32_t i = 0; i < nodeCount; ++i)
    {
        ARCHIVE_TRY(file.U64(nodes[i].offset));
        ARCHIVE_TRY(file.U64(nodes[i].size));
        ARCHIVE_TRY(file.U32(nodes[i].flags));
        ARCHIVE_TRY(file.Text(nodes[i].path));
    }
    uint32_t blockCount = 0;
    ARCHIVE_TRY(file.U32(blockCount));
    // With no blocks the stream is empty, and Parse then accepts only nodes with offset 0 and size
    // 0.
    if (blockCount == 0)
        return kOk;
    // N+1 u64 offsets and N+1 records of 16 bytes.
    if (blockCount > file.Remaining() / 24)
        return kShort;
    dynamic_array<uint64_t> uncompressedOffsets(kMemTempAlloc);
    uncompressedOffsets.resize_uninitialized(blockCount + 1);
    // The uncompressed offsets form a table of their own ahead of the compressed ones, so they are
    // kept until the second table supplies the other half of each block.
    for (uint32_t i = 0; i <= blockCount; ++i)
        ARCHIVE_TRY(file.U64(uncompressedOffsets[i]));
    blocks.resize_uninitialized(blockCount);
    uint64_t previousCompressed = 0;
    // Record i closes block i - 1 and opens block i. Uncompressed offsets of 0, 100 and 250
    // describe two blocks of 100 and 150 bytes; the third record serves as an end mark.
    for (uint32_t i = 0; i <= blockCount; ++i)
    {
        uint64_t compressedOffset = 0;
        uint32_t type = 0, streamed = 0;
        ARCHIVE_TRY(file.U64(compressedOffset));
        ARCHIVE_TRY(file.U32(type));
        ARCHIVE_TRY(file.U32(streamed));
        if (i > 0)
        {
            // These differences may wrap when the offsets run backwards. That is harmless because
            // the test below refuses such offsets before either difference is stored.
            const uint64_t uncompressed = uncompressedOffsets[i] - uncompressedOffsets[i - 1];
            const uint64_t compressed = compressedOffset - previousCompressed;
            // Offsets that run backwards or blocks beyond 4 GiB cannot be told from damage.
            if (uncompressedOffsets[i] < uncompressedOffsets[i - 1] || compressedOffset < previousCompressed ||
                uncompressed > UINT32_MAX || compressed > UINT32_MAX)
                return kInvalid;
            blocks[i - 1].uncompressedSize = static_cast<uint32_t>(uncompressed);
            blocks[i - 1].compressedSize = static_cast<uint32_t>(compressed);
        }
        // The end record has no block of its own, so its type and streamed fields are dropped;
        // writing them would go past the list.
        if (i < blockCount)
            blocks[i].flags = static_cast<uint16_t>((type & kArchiveBlockCompressionTypeMask) | ((streamed & 1) ? 0x40 : 0));
        previousCompressed = compressedOffset;
    }
    (void)archiveStart;
    return kOk;
}

// Reads the layout shared by "VelmoFS" and version 6 "VelmoWeb": fixed fields, then a blocks info
// that may be compressed and may lie after the header or at the archive's end. Both positions
// computed here are relative to the archive start.
int ReadMainHeader(ArchiveStorageReader& reader, FileCursor& file, ArchiveHeader& header, uint64_t archiveStart,
                   dynamic_array<ArchiveBlock>& blocks, dynamic_array<ArchiveNode>& nodes, uint64_t& dataStart)
{
    (void)reader;
    ARCHIVE_TRY(file.U32(header.formatVersion));
    if (header.formatVersion > 6)
        return kInvalid;
    ARCHIVE_TRY(file.Text(header.playerVersion));
    ARCHIVE_TRY(file.Text(header.engineVersion));
    ARCHIVE_TRY(file.U64(header.totalSize));
    ARCHIVE_TRY(file.U32(header.compressedBlocksInfoSize));
    ARCHIVE_TRY(file.U32(header.uncompressedBlocksInfoSize));
    ARCHIVE_TRY(file.U32(header.flags));
    if (header.uncompressedBlocksInfoSize < header.compressedBlocksInfoSize)
        return kInvalid;
    // The header length counts the signature as written ("VelmoWeb" is one byte longer than "VelmoFS").
    const uint64_t headerLength = (header.flags & kArchiveFlagAlternateHeaderLength)
                                      ? 36 + header.playerVersion.size() + header.engineVersion.size()
                                      : header.signature.size() + header.playerVersion.size() + header.engineVersion.size() + 27;
    // The 27 is the fixed fields (4 + 8 + 4 + 4 + 4 = 24) and the NULs of three strings.
    // "VelmoFS", "5.x.x" and "2017.1.1f1" give 7 + 5 + 10 + 27 = 49.
    uint64_t infoPosition = headerLength;
    if (header.flags & kArchiveFlagBlocksInfoAtEnd)
    {
        // Without this test the subtraction below could wrap. A total of 1000 with 100 bytes of
        // blocks info puts the info at 900 and the data right behind the header.
        if (header.totalSize < headerLength + header.compressedBlocksInfoSize)
            return kShort;
        infoPosition = header.totalSize - header.compressedBlocksInfoSize;
        dataStart = headerLength;
    }
    else
    {
        dataStart = headerLength + header.compressedBlocksInfoSize;
    }
    file.MoveTo(archiveStart + infoPosition);
    // Tested before the buffer is reserved, so the size claimed by the header cannot ask for more
    // memory than the file has bytes left.
    if (header.compressedBlocksInfoSize > file.Remaining())
        return kShort;

    ArchiveBuffer stored;
    if (!stored.Reserve(header.compressedBlocksInfoSize))
        return kShort;
    ARCHIVE_TRY(file.Bytes(stored.Data(), header.compressedBlocksInfoSize));
    const uint32_t infoType = header.flags & kArchiveFlagCompressionTypeMask;
    const bool withDirectory = (header.flags & kArchiveFlagDirectoryInBlocksInfo) != 0;
    if (infoType == 0)
    {
        // Nothing is decoded for type 0, so two different sizes contradict each other.
        if (header.uncompressedBlocksInfoSize != header.compressedBlocksInfoSize)
            return kInvalid;
        return ParseBlocksInfo(stored.Data(), header.compressedBlocksInfoSize, withDirectory, blocks, nodes);
    }
    // The decoded size is the file's word too: no blocks-info needs more than the codecs' expansion of its stored
    // bytes or the size of the whole file (block records stand for stored bytes), so a bigger one is never allocated.
    if (header.uncompressedBlocksInfoSize > MaxDecodedBlocksInfo(header.compressedBlocksInfoSize, file.FileSize()))
        return kInvalid;
    IDecompressor* decoder = CreateDecompressor(static_cast<int32_t>(infoType), kMemFile);
    if (decoder == nullptr)
        return kInvalid;
    ArchiveBuffer decoded;
    // This stays the result when the buffer cannot be reserved or the decoder fails; a decoded
    // info that does not parse gives ParseBlocksInfo's status instead.
    int status = kShort;
    if (decoded.Reserve(header.uncompressedBlocksInfoSize))
    {
        // Both sizes go in as limits, and the decoder reports back through them. A result shorter
        // than the header promised is refused, since its tail would be uninitialized memory.
        size_t consumed = header.compressedBlocksInfoSize;
        size_t produced = header.uncompressedBlocksInfoSize;
        if (decoder->Decompress(stored.Data(), consumed, decoded.Data(), produced) && produced == header.uncompressedBlocksInfoSize)
            status = ParseBlocksInfo(decoded.Data(), produced, withDirectory, blocks, nodes);
    }
    // The decoder is used for this one call and is not kept in the reader's slots; every path
    // after its creation reaches this delete.
    VELMO_DELETE(decoder, kMemFile);
    return status;
}
}  // namespace

// The position moves only after a complete read. Checking against the file size first means a
// damaged length is refused without calling the file at all.
int FileCursor::Bytes(void* destination, uint64_t size)
{
    if (size > Remaining())
        return kShort;
    uint64_t read = 0;
    if (!m_Reader.ReadFileAt(m_Position, size, destination, &read) || read != size)
        return kShort;
    m_Position += size;
    return kOk;
}

// A false result can mean a damaged directory or just a prefix that ends too early; the caller
// cannot tell which and tries again with more bytes. The nodes are parsed into a local list so
// that a failed try leaves the caller's list alone.
bool ArchiveHeaderParser::ParseLegacyDirectory(const uint8_t* bytes, size_t size, uint64_t streamSize, dynamic_array<ArchiveNode>& nodes)
{
    ArchiveByteCursor cursor(bytes, size);
    uint32_t count = 0;
    // The smallest record: an empty path, u32 offset, u32 size.
    if (!cursor.U32(count) || count > cursor.Remaining() / 9)
        return false;
    dynamic_array<ArchiveNode> parsed(kMemFile);
    parsed.resize_initialized(count, ArchiveNode());
    for (uint32_t i = 0; i < count; ++i)
    {
        ArchiveNode& node = parsed[i];
        uint32_t offset = 0, length = 0;
        if (!cursor.Text(node.path) || !cursor.U32(offset) || !cursor.U32(length))
            return false;
        // Widened first, because two u32 values near their maximum would wrap in 32 bits and pass
        // the test.
        if (static_cast<uint64_t>(offset) + length > streamSize)
            return false;
        node.offset = offset;
        node.size = length;
        // Files without an extension and the asset files are serialized files.
        const char* path = node.path.c_str();
        // The dot is looked for from the last slash on, so one in a folder name does not count:
        // "data.v1/level0" has no extension and gets flag 4, while "data/a.bin" gets 0.
        const char* slash = strrchr(path, '/');
        const char* dot = strrchr(slash != nullptr ? slash : path, '.');
        node.flags = (dot == nullptr || strcmp(dot + 1, "assets") == 0 || strcmp(dot + 1, "sharedAssets") == 0) ? 4 : 0;
    }
    nodes = parsed;
    return true;
}

// Fills the reader's members directly, so a failure can leave partly filled lists behind, which
// Initialize clears. The reader's file must be open and m_FileSize set before the call, since the
// cursor takes its limit from it.
int ArchiveHeaderParser::Parse(ArchiveStorageReader& reader, uint64_t archiveOffset)
{
    FileCursor file(reader, archiveOffset, reader.m_FileSize);
    ArchiveHeader& header = reader.m_Header;
    if (const int signatureStatus = file.Text(header.signature))
        return signatureStatus;
    uint64_t dataStart = 0;
    int status = kInvalid;
    if (header.signature == "VelmoFS")
    {
        status = ReadMainHeader(reader, file, header, archiveOffset, reader.m_Blocks, reader.m_Nodes, dataStart);
    }
    else if (header.signature == "VelmoWeb" || header.signature == "VelmoRaw")
    {
        const bool web = header.signature == "VelmoWeb";
        uint32_t version = 0;
        const uint64_t afterSignature = file.Position();
        // A look ahead at the version decides between the two "VelmoWeb" layouts. The cursor goes
        // back afterwards because both readers read the version themselves; if the look ahead
        // fails, the legacy reader meets the same short read and reports it.
        if (web && file.U32(version) == kOk && version == 6)
        {
            file.MoveTo(afterSignature);
            status = ReadMainHeader(reader, file, header, archiveOffset, reader.m_Blocks, reader.m_Nodes, dataStart);
        }
        else
        {
            file.MoveTo(afterSignature);
            status = ReadLegacyStreamHeader(file, header, web, reader.m_Blocks, dataStart, reader.m_WebPrefix);
        }
    }
    else if (header.signature == "VelmoArchive")
    {
        header.flags = kArchiveFlagDirectoryInBlocksInfo;
        status = ReadLegacyArchiveHeader(file, header, reader.m_Blocks, reader.m_Nodes, archiveOffset, dataStart);
    }
    if (status != kOk)
        return status;

    // Running sums, and the checks that make every later read stay inside what the file holds.
    uint64_t uncompressed = 0, compressed = 0;
    // One entry more than there are blocks: blocks of 100 and 150 bytes give 0, 100, 250. The last
    // entry is the total, which lets ReadRange search the table without a special case for the
    // last block.
    reader.m_UncompressedStarts.resize_uninitialized(reader.m_Blocks.size() + 1);
    reader.m_CompressedStarts.resize_uninitialized(reader.m_Blocks.size() + 1);
    for (size_t i = 0; i < reader.m_Blocks.size(); ++i)
    {
        const ArchiveBlock& block = reader.m_Blocks[i];
        reader.m_UncompressedStarts[i] = uncompressed;
        reader.m_CompressedStarts[i] = compressed;
        // A stored block is read in place: its two sizes must agree.
        if (block.CompressionType() == 0 && block.uncompressedSize != block.compressedSize)
            return kInvalid;
        // The block count and each size fit in 32 bits, so the 64-bit sums cannot overflow.
        uncompressed += block.uncompressedSize;
        compressed += block.compressedSize;
    }
    reader.m_UncompressedStarts[reader.m_Blocks.size()] = uncompressed;
    reader.m_CompressedStarts[reader.m_Blocks.size()] = compressed;
    // The offset is tested first so that the subtraction cannot wrap. In a stream of 250 bytes, a
    // node at 200 may have at most 50. Legacy streams have no nodes yet and get the same check in
    // ParseLegacyDirectory.
    for (const ArchiveNode& node : reader.m_Nodes)
        if (node.offset > uncompressed || node.size > uncompressed - node.offset)
            return kInvalid;
    const uint64_t storedEnd = dataStart + compressed + (reader.m_WebPrefix ? 8 : 0);
    if (AddWouldOverflow(archiveOffset, dataStart) || storedEnd < dataStart || archiveOffset + storedEnd > reader.m_FileSize)
        return kShort;
    // From here on the data start is a position in the file, while m_CompressedStarts stays
    // relative to it; ReadRaw adds the two.
    reader.m_DataStart = archiveOffset + dataStart;
    return kOk;
}
