// A read-only view of a mapped metadata file: the check that a mapping really is a whole, current metadata file,
// and the table accessors every metadata reader goes through.
#pragma once

#include "Libraries/libcorvan/include/vm/MetadataFileFormat.h"

#include <cstddef>
#include <cstdint>

namespace corvan::vm
{
enum class MetadataFileStatus
{
    kOk,
    kMissing,
    kUnreadable,
    kTooShort,
    kBadMagic,
    kStaleVersion,
    kTableOutOfBounds,
    kTableMisaligned,
    kUnterminatedStrings,
    kDamaged,
    kInconsistent,
};

struct MetadataFileCheck
{
    MetadataFileStatus status = MetadataFileStatus::kOk;
    char message[320] = {};
};

// Checks the header words and that every table lies inside the file's length, after the header, at an offset
// aligned for its records; the string table must end with a zero byte so no name runs past the file.
// `fileName` only labels the message.
MetadataFileCheck CheckMetadataHeader(const void* bytes, size_t length, const char* fileName);
// The header's checks, then that the file's bytes still give the checksum in its header.
MetadataFileCheck CheckMetadataImage(const void* bytes, size_t length, const char* fileName);

const char* MetadataTableName(MetadataTable table);

struct GlobalMetadataFile
{
    const uint8_t* base = nullptr;
    size_t length = 0;

    const MetadataHeader& Header() const { return *reinterpret_cast<const MetadataHeader*>(base); }
    const MetadataTableLocation& Location(MetadataTable table) const { return Header().tables[table]; }

    // Record count by the table's byte size (a remainder is ignored).
    uint32_t Count(MetadataTable table) const
    {
        return static_cast<uint32_t>(Location(table).size) / MetadataTableRecordSize(table);
    }

    template <typename Record>
    const Record* Table(MetadataTable table) const
    {
        return reinterpret_cast<const Record*>(base + Location(table).offset);
    }

    template <typename Record>
    const Record& Entry(MetadataTable table, uint32_t index) const
    {
        return Table<Record>(table)[index];
    }

    const char* String(int32_t stringIndex) const
    {
        return reinterpret_cast<const char*>(base + Location(kTableStrings).offset + stringIndex);
    }

    const uint8_t* StringLiteralData(int32_t dataIndex) const
    {
        return base + Location(kTableStringLiteralData).offset + dataIndex;
    }

    const uint8_t* DefaultValueData(int32_t dataIndex) const
    {
        return base + Location(kTableDefaultValueData).offset + dataIndex;
    }
};
} // namespace corvan::vm
