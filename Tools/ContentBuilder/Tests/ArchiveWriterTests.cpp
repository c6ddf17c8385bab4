// Each layout's bytes for one small file, computed by hand from the format, and the writer's block choices.
#include "Tools/ContentBuilder/ArchiveWriter.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
// Spells integers as big-endian byte strings, from which the tests below join each expected
// archive by hand before comparing it with the writer's output. These helpers and the
// null-terminated text helper return std::string, so zero bytes survive the joining. The writer
// runs through one wrapper that also returns a std::string, which lets a whole layout be checked
// in a single comparison.
std::string U32(uint32_t v)
{
    return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
}
std::string U64(uint64_t v)
{
    return U32(uint32_t(v >> 32)) + U32(uint32_t(v));
}
std::string U16(uint16_t v)
{
    return std::string{char(v >> 8), char(v)};
}
std::string Z(const char* text)
{
    return std::string(text) + '\0';
}
std::string Written(const ArchiveWriter& writer, const ArchiveWriteOptions& options)
{
    std::vector<uint8_t> bytes;
    std::string error;
    // A non-fatal check, because gtest's ASSERT macros cannot be used in a function that returns a
    // value; after a failure the caller's comparison still runs.
    EXPECT_TRUE(writer.Write(options, bytes, error)) << error;
    return std::string(bytes.begin(), bytes.end());
}
ArchiveWriter OneFile()
{
    ArchiveWriter writer;
    writer.AddFile("a", "xyz", 3, kArchiveNodeIsSerializedFile);
    return writer;
}
const std::string kVersions = Z("5.x.x") + Z("2017.1.1f1");
}  // namespace

TEST(ArchiveWriter, MainLayoutMatchesTheFormat)
{
    // 56 bytes: 16 zeros, 4 for the block count, a 10-byte block record, 4 for the node count and
    // a 22-byte node (offset, size, flags, then "a" with its null).
    const std::string info = std::string(16, '\0') + U32(1) + U32(3) + U32(3) + U16(0) + U32(1) + U64(0) + U64(3) + U32(4) + Z("a");
    ASSERT_EQ(info.size(), 56u);
    // The u64 is the size of the whole archive: a 49-byte header (8 + 4 + 17 + 8 + 12), 56 of
    // blocks-info and 3 of data make 108.
    const std::string expected = Z("VelmoFS") + U32(6) + kVersions + U64(108) + U32(56) + U32(56) + U32(0x40) + info + "xyz";
    EXPECT_EQ(Written(OneFile(), ArchiveWriteOptions{}), expected);

    // Blocks-info at the end, alternate header length (two bytes of padding for "VelmoFS").
    ArchiveWriteOptions atEnd;
    atEnd.archiveFlags = 0x40 | 0x80 | 0x100;
    const std::string tail = Z("VelmoFS") + U32(6) + kVersions + U64(110) + U32(56) + U32(56) + U32(0x1C0) + std::string(2, '\0') + "xyz" + info;
    EXPECT_EQ(Written(OneFile(), atEnd), tail);
}

TEST(ArchiveWriter, LegacyRawLayoutMatchesTheFormat)
{
    ArchiveWriteOptions options;
    options.layout = ArchiveLayout::kLegacyRaw;
    options.version = 3;
    // 14 is where "xyz" starts within the stream: 4 for the count, 2 for the name, 4 for this
    // offset and 4 for the size. With the data the stream is 17 bytes.
    const std::string stream = U32(1) + Z("a") + U32(14) + U32(3) + "xyz";
    // The header is 62 bytes long, which it states itself, and 79 is 62 plus the 17-byte stream.
    // Both stream sizes are 17 because nothing is compressed here.
    const std::string expected = Z("VelmoRaw") + U32(3) + kVersions + U32(0) + U32(62) + U32(1) + U32(1) + U32(17) + U32(17) + U32(79) + U32(0) + stream;
    EXPECT_EQ(Written(OneFile(), options), expected);
}

TEST(ArchiveWriter, LegacyArchiveLayoutMatchesTheFormat)
{
    ArchiveWriteOptions options;
    options.layout = ArchiveLayout::kLegacyArchive;
    // 21 is the offset just past the field that holds it (13 for the signature, 8 for the u64),
    // and 152 is the offset at which "xyz" starts.
    const std::string expected = Z("VelmoArchive") + U64(21) + U32(5) + kVersions + std::string(16, '\0') + U32(0) + U32(0) + U32(49) +
                                 U32(152) + U32(1) + U64(0) + U64(3) + U32(4) + Z("a") + U32(1) + U64(0) + U64(3) + U64(0) + U32(0) +
                                 U32(0) + U64(3) + U32(0) + U32(0) + "xyz";
    EXPECT_EQ(Written(OneFile(), options), expected);
}

TEST(ArchiveWriter, LegacyWebLayoutCarriesTheStreamSizeAfterTheLzmaProperties)
{
    ArchiveWriteOptions options;
    options.layout = ArchiveLayout::kLegacyWeb;
    options.version = 3;
    const std::string bytes = Written(OneFile(), options);
    const std::string header = Z("VelmoWeb") + U32(3) + kVersions + U32(0) + U32(62) + U32(1) + U32(1);
    // Keeps the reads below in range: the 62-byte header, then 5 bytes of LZMA properties and 8 of
    // stream size.
    ASSERT_GT(bytes.size(), 62u + 13u);
    EXPECT_EQ(bytes.substr(0, header.size()), header);
    // Each char goes through uint8_t first; where char is signed, a byte of 0x80 or more would
    // otherwise sign-extend and spoil the higher bytes.
    const uint32_t compressed = uint32_t(uint8_t(bytes[header.size()])) << 24 | uint32_t(uint8_t(bytes[header.size() + 1])) << 16 |
                                uint32_t(uint8_t(bytes[header.size() + 2])) << 8 | uint8_t(bytes[header.size() + 3]);
    EXPECT_EQ(bytes.substr(header.size() + 4, 4), U32(17));
    // The compressed size counts the 13 bytes of properties and stream size too, as it is
    // everything after the header.
    EXPECT_EQ(compressed, bytes.size() - 62);
    EXPECT_EQ(bytes.substr(header.size() + 8, 4), U32(uint32_t(bytes.size())));
    // lc 3, lp 0, pb 2 and the smallest dictionary (4 KiB, little-endian), then the stream's 17 bytes as a
    // little-endian u64.
    EXPECT_EQ(bytes.substr(62, 13), std::string("\x5d\x00\x10\x00\x00", 5) + std::string("\x11\0\0\0\0\0\0\0", 8));
}

TEST(ArchiveWriter, StoresBlocksThatDoNotShrinkAndCutsBlocksBySize)
{
    ArchiveWriter writer;
    writer.BeginBlocks(kCompressionLz4, 4);
    writer.AddFile("a", "xyz", 3);
    writer.BeginBlocks(kCompressionLz4HC, 64);
    const std::string zeros(100, '\0');
    writer.AddFile("b", zeros.data(), zeros.size());
    const std::string bytes = Written(writer, ArchiveWriteOptions{});
    // The block count follows the 49-byte header and 16 zero bytes; the 10-byte block records
    // start 4 bytes later, at info + 4, + 14 and + 24.
    const size_t info = 49 + 16;
    ASSERT_GT(bytes.size(), info + 4 + 30);
    EXPECT_EQ(bytes.substr(info, 4), U32(3));
    // "xyz" grows under LZ4: stored, type 0.
    EXPECT_EQ(bytes.substr(info + 4, 10), U32(3) + U32(3) + U16(0));
    // 100 zeros in blocks of at most 64: both shrink, both keep type 3.
    EXPECT_EQ(bytes.substr(info + 14, 4), U32(64));
    EXPECT_EQ(bytes.substr(info + 22, 2), U16(3));
    EXPECT_EQ(bytes.substr(info + 24, 4), U32(36));
    EXPECT_EQ(bytes.substr(info + 32, 2), U16(3));
}

TEST(ArchiveWriter, RefusesOptionsTheLayoutCannotCarry)
{
    std::vector<uint8_t> bytes;
    std::string error;
    ArchiveWriteOptions badSignature;
    // "VelmoRaw" belongs to the raw layout, while these options keep the default one.
    badSignature.signature = "VelmoRaw";
    EXPECT_FALSE(OneFile().Write(badSignature, bytes, error));
    ArchiveWriteOptions webSix;
    webSix.layout = ArchiveLayout::kLegacyWeb;
    webSix.version = 6;
    EXPECT_FALSE(OneFile().Write(webSix, bytes, error));
    EXPECT_FALSE(error.empty());
}
