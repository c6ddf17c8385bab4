/*
 * Decides whether a block of bytes can be used as a metadata file, and describes the first problem
 * found in a formatted message. The header check goes from size to magic, version, table bounds
 * and string termination, each step relying on the ones before it. The image check runs the header
 * check first and then compares a checksum of the bytes with the one stored in the header. Nothing
 * is kept between calls: each result carries its own status and message text.
 */
#include "Libraries/libcorvan/vm/GlobalMetadataFile.h"

#include "Libraries/libcorvan/include/vm/MetadataFileChecksum.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace corvan::vm
{
namespace
{
// Indexed by MetadataTable value, so the order must follow that enumeration. A new table needs its
// name at the matching position, or the messages name the wrong table.
const char* const kTableNames[kMetadataTableCount] = {
    "string literals",
    "string literal data",
    "strings",
    "events",
    "properties",
    "methods",
    "parameter default values",
    "field default values",
    "default value data",
    "reserved table 10",
    "parameters",
    "fields",
    "generic parameters",
    "reserved table 14",
    "generic containers",
    "nested types",
    "interfaces",
    "virtual-table methods",
    "interface offsets",
    "type definitions",
    "generic-context entries",
    "images",
    "assemblies",
    "usage lists",
    "usage pairs",
    "field references",
    "reserved table 27",
    "attribute ranges",
    "attribute types",
    "unresolved-call parameter types",
    "unresolved-call parameter ranges",
    "Windows Runtime type names",
    "exported type definitions",
};

// The attribute lets the compiler check the arguments against the format: the format is parameter
// 2 and its values start at parameter 3.
MetadataFileCheck Fail(MetadataFileStatus status, const char* format, ...) __attribute__((format(printf, 2, 3)));

MetadataFileCheck Fail(MetadataFileStatus status, const char* format, ...)
{
    MetadataFileCheck check;
    check.status = status;
    va_list arguments;
    va_start(arguments, format);
    // vsnprintf cuts a long text, such as one with a long file name, to the message buffer and
    // still terminates it.
    vsnprintf(check.message, sizeof(check.message), format, arguments);
    va_end(arguments);
    return check;
}
} // namespace

const char* MetadataTableName(MetadataTable table)
{
    return table < kMetadataTableCount ? kTableNames[table] : "unknown table";
}

MetadataFileCheck CheckMetadataHeader(const void* bytes, size_t length, const char* fileName)
{
    if (bytes == nullptr || length < sizeof(MetadataHeader))
        return Fail(MetadataFileStatus::kTooShort,
                    "The metadata file '%s' is truncated: %zu bytes cannot hold its %zu-byte header.", fileName,
                    length, sizeof(MetadataHeader));

    // Copied out rather than read in place, so the bytes need no particular alignment.
    MetadataHeader header;
    memcpy(&header, bytes, sizeof(header));
    if (header.magic != kMetadataFileMagic)
        return Fail(MetadataFileStatus::kBadMagic,
                    "The file '%s' is not a metadata file of this runtime (magic 0x%08x, expected 0x%08x).", fileName,
                    header.magic, kMetadataFileMagic);
    // Compared before the tables are looked at, since another format version may lay out its
    // header differently.
    if (header.version != kMetadataFileVersion)
        return Fail(MetadataFileStatus::kStaleVersion,
                    "The metadata file '%s' has format version %d but this runtime reads version %d; rebuild the "
                    "managed code and its metadata together.",
                    fileName, header.version, kMetadataFileVersion);

    for (uint32_t i = 0; i < kMetadataTableCount; ++i)
    {
        const MetadataTable table = static_cast<MetadataTable>(i);
        const MetadataTableLocation location = header.tables[i];
        // An empty table may sit anywhere up to the end (a producer can leave unused tables at 0), but never past
        // it: records of other tables reach tables by start index, whatever their size word says.
        const bool negative = location.offset < 0 || location.size < 0;
        // Added in 64 bits because the sum can exceed an int32_t: offset 2000000000 plus size
        // 1000000000 gives 3000000000, which is then correctly found to be past the end.
        const uint64_t end = static_cast<uint64_t>(static_cast<uint32_t>(location.offset)) +
                             static_cast<uint32_t>(location.size);
        // Applies to non-empty tables only, so an unused table left at offset 0 passes. A negative
        // offset becomes a huge size_t here and is caught by the negative test instead.
        const bool insideHeader = location.size > 0 && static_cast<size_t>(location.offset) < sizeof(MetadataHeader);
        if (negative || insideHeader || end > length)
            return Fail(MetadataFileStatus::kTableOutOfBounds,
                        "The metadata file '%s' is truncated or corrupt: the %s table (offset %d, %d bytes) lies "
                        "outside the file's %zu bytes.",
                        fileName, kTableNames[i], location.offset, location.size, length);
        // Tables of records smaller than 4 bytes, such as raw string data, may start anywhere. For
        // larger records an offset of 258 is refused, since 258 % 4 is 2.
        const uint32_t recordSize = MetadataTableRecordSize(table);
        if (location.size > 0 && recordSize >= 4 && location.offset % 4 != 0)
            return Fail(MetadataFileStatus::kTableMisaligned,
                        "The metadata file '%s' is corrupt: the %s table starts at the unaligned offset %d.",
                        fileName, kTableNames[i], location.offset);
    }

    const MetadataTableLocation strings = header.tables[kTableStrings];
    // The loop has already proved that this last byte lies inside the file. With offset 400 and
    // size 100 it is byte 499. An empty table has no last byte and is skipped.
    if (strings.size > 0 && static_cast<const uint8_t*>(bytes)[strings.offset + strings.size - 1] != 0)
        return Fail(MetadataFileStatus::kUnterminatedStrings,
                    "The metadata file '%s' is corrupt: its string table does not end with a zero byte.", fileName);
    return MetadataFileCheck{};
}

MetadataFileCheck CheckMetadataImage(const void* bytes, size_t length, const char* fileName)
{
    // The header first, so a file whose header is plainly wrong is named for what is wrong with it.
    const MetadataFileCheck headerCheck = CheckMetadataHeader(bytes, length, fileName);
    if (headerCheck.status != MetadataFileStatus::kOk)
        return headerCheck;
    MetadataHeader header;
    memcpy(&header, bytes, sizeof(header));
    // Reads the whole file, so it comes after the cheap header checks, which also guarantee that
    // the stored checksum can be read.
    const uint32_t checksum = MetadataImageChecksum(static_cast<const uint8_t*>(bytes), length);
    if (checksum != header.checksum)
        return Fail(MetadataFileStatus::kDamaged,
                    "'%s': the metadata file is damaged (its bytes give the checksum 0x%08x, its header holds 0x%08x); "
                    "rebuild the managed code and its metadata together.",
                    fileName, checksum, header.checksum);
    return MetadataFileCheck{};
}
} // namespace corvan::vm
