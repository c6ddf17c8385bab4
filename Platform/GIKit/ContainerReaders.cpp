/*
 * Reads precompute records from a stream into newly allocated memory that the matching Free
 * function releases. Four readers share ReadContainer, which checks the header, allocates the
 * record, runs the reader's lambda for the fixed part and blocks, and frees everything on failure.
 * Visibility data has no header and is read on its own path. The section mask decides which
 * optional blocks are loaded; the others are stepped over, so that the stream stays in line with
 * the file order.
 */
#include "Platform/GIKit/ContainerReaders.h"
#include <cstddef>
#include <cstdio>
#include "Platform/GIKit/GeoAllocator.h"

namespace
{
using namespace Enlighten;

// The two failures are kept apart because ReadContainer reports a wrong magic but returns null
// without a message for a wrong version.
enum class HeaderResult
{
    kGood,
    kWrongMagic,
    kWrongVersion,
};

HeaderResult ReadHeader(Geo::IGeoInputStream& stream, uint32_t version)
{
    uint32_t magic = 0;
    uint32_t readVersion = 0;
    // Read gives the number of whole elements, so a stream shorter than four bytes also ends up
    // here as a wrong magic.
    if (stream.Read(&magic, 4, 1) != 1 || magic != kContainerMagic)
        return HeaderResult::kWrongMagic;
    // Only the exact version is accepted, neither older nor newer.
    if (stream.Read(&readVersion, 4, 1) != 1 || readVersion != version)
        return HeaderResult::kWrongVersion;
    return HeaderResult::kGood;
}

void ReportFailure(const char* reader, const char* what)
{
    char message[128];
    // A longer text is cut to 127 characters and still terminated.
    std::snprintf(message, sizeof message, "%s failed : %s", reader, what);
    Geo::GeoReportError(message);
}

struct SelectedBlock
{
    DataBlock* block;
    uint32_t maskBit;  // 0: always read
};

// The blocks in file order; true when every one was read (or passed over) soundly.
bool ReadBlocks(Geo::IGeoInputStream& stream, uint32_t mask, const SelectedBlock* blocks, size_t count)
{
    for (size_t i = 0; i < count; ++i)
    {
        // Example: with mask 2 an input workspace loads its primary block (bit 0) and
        // m_Optional[0]; the blocks with bits 8 and 16 are passed over.
        const bool selected = blocks[i].maskBit == 0 || (mask & blocks[i].maskBit) != 0;
        // An unselected block still has to be consumed, as the next one starts right behind it.
        // Running out of memory gives false just like corrupt data.
        if (ReadDataBlock(stream, selected ? blocks[i].block : nullptr) != BlockReadResult::kRead)
            return false;
    }
    return true;
}

// The common shape of a container read: header, record, fixed part, blocks, stream test.
template<class Record, class FixedPart, class Free>
Record* ReadContainer(Geo::IGeoInputStream& stream, const char* reader, uint32_t version, size_t alignment,
                      uint32_t mask, FixedPart readFixedAndBlocks, Free freeRecord, bool testStream)
{
    switch (ReadHeader(stream, version))
    {
        case HeaderResult::kWrongMagic:
            ReportFailure(reader, "invalid data format");
            return nullptr;
        case HeaderResult::kWrongVersion:
            return nullptr;
        case HeaderResult::kGood:
            break;
    }
    // Zeroed because freeRecord may run on a half-read record: blocks that were never reached must
    // hold a null payload, not a stray pointer.
    Record* record = Geo::GeoNewZeroed<Record>(alignment, __FILE__, __LINE__, reader);
    if (record == nullptr)
        return nullptr;
    const bool read = readFixedAndBlocks(*record, mask);
    if (!read || (testStream && !stream.IsOk()))
    {
        ReportFailure(reader, "corrupt data");
        freeRecord(record);
        return nullptr;
    }
    return record;
}

bool ReadBytes(Geo::IGeoInputStream& stream, void* destination, size_t size)
{
    return stream.Read(destination, size, 1) == 1;
}
} // namespace

Enlighten::InputWorkspace* Enlighten::ReadInputWorkspace(Geo::IGeoInputStream& stream, uint32_t sectionMask)
{
    return ReadContainer<InputWorkspace>(
        stream, "ReadInputWorkspace", kInputWorkspaceVersion, 8, sectionMask,
        [&](InputWorkspace& r, uint32_t mask) {
            // The order of this array is the order in the file; the bits only select. A block's
            // type is not compared with its place, so moving an entry would load data into the
            // wrong member.
            const SelectedBlock blocks[] = {{&r.m_InputWorkspacePrecomp, 0},
                                            {&r.m_Optional[0], 2},
                                            {&r.m_Optional[1], 8},
                                            {&r.m_Optional[2], 16}};
            return ReadBytes(stream, r.m_SystemId.bytes, 16) && ReadBlocks(stream, mask, blocks, 4);
        },
        FreeInputWorkspace, true);
}

Enlighten::RadSystemCore* Enlighten::ReadRadSystemCore(Geo::IGeoInputStream& stream, uint32_t sectionMask)
{
    return ReadContainer<RadSystemCore>(
        stream, "ReadRadSystemCore", kRadSystemCoreVersion, 8, sectionMask,
        [&](RadSystemCore& r, uint32_t mask) {
            // The bits do not follow the file order here: mask 4 loads the third block,
            // m_Optional[1], and mask 1 the fourth.
            const SelectedBlock blocks[] = {
                {&r.m_RadiosityPrecomp, 0}, {&r.m_Optional[0], 8}, {&r.m_Optional[1], 4}, {&r.m_Optional[2], 1}};
            // The fixed part must come first: it lies before the blocks, and a short read of it
            // stops the chain.
            return ReadBytes(stream, r.m_MetaData, 48) && ReadBlocks(stream, mask, blocks, 4);
        },
        FreeRadSystemCore, true);
}

Enlighten::RadProbeSetCore* Enlighten::ReadRadProbeSetCore(Geo::IGeoInputStream& stream, uint32_t sectionMask)
{
    return ReadContainer<RadProbeSetCore>(
        stream, "ReadRadProbeSetCore", kRadProbeSetCoreVersion, 16, sectionMask,
        [&](RadProbeSetCore& r, uint32_t mask) {
            // No block is unconditional here, so mask 0 gives a record with its metadata and five
            // empty payloads.
            const SelectedBlock blocks[] = {
                {&r.m_Blocks[0], 1}, {&r.m_Blocks[1], 8}, {&r.m_Blocks[2], 2}, {&r.m_Blocks[3], 4}, {&r.m_Blocks[4], 16}};
            return ReadBytes(stream, r.m_MetaData, 192) && ReadBlocks(stream, mask, blocks, 5);
        },
        FreeRadProbeSetCore, true);
}

Enlighten::ClusterAlbedoWorkspaceMaterialData* Enlighten::ReadClusterAlbedoWorkspaceMaterialData(
    Geo::IGeoInputStream& stream, uint32_t sectionMask)
{
    // No stream test after the blocks, but a block that could not be read still fails the record.
    return ReadContainer<ClusterAlbedoWorkspaceMaterialData>(
        stream, "ReadClusterAlbedoWorkspaceMaterialData", kClusterAlbedoVersion, 8, sectionMask,
        [&](ClusterAlbedoWorkspaceMaterialData& r, uint32_t mask) {
            // Both bits are 0, so the section mask has no effect on this record.
            const SelectedBlock blocks[] = {{&r.m_ClusterMaterials, 0}, {&r.m_MaterialGuids, 0}};
            return ReadBytes(stream, r.m_SystemId.bytes, 16) && ReadBlocks(stream, mask, blocks, 2);
        },
        FreeClusterAlbedoWorkspaceMaterialData, false);
}

Enlighten::PrecomputedVisibilityData* Enlighten::ReadPrecomputedVisibilityData(Geo::IGeoInputStream& stream, uint32_t)
{
    int32_t length = 0;
    // The sign is tested before the cast, which would turn -1 into a huge unsigned number.
    // Comparing with the bytes left keeps a corrupt length from causing an allocation of up to 2
    // GB.
    if (stream.Read(&length, 4, 1) != 1 || length < 0 || static_cast<uint64_t>(length) > Geo::BytesLeft(stream))
        return nullptr;
    PrecomputedVisibilityData* record =
        Geo::GeoNewZeroed<PrecomputedVisibilityData>(8, __FILE__, __LINE__, "PrecomputedVisibilityData");
    if (record == nullptr)
        return nullptr;
    record->m_Length = length;
    // Length 0 is valid: the caller gets a record whose m_Data stays null, not a null record.
    if (length > 0)
    {
        record->m_Data = Geo::GeoAlignedMalloc(static_cast<size_t>(length), 16, __FILE__, __LINE__, "visLength 16");
        if (record->m_Data == nullptr || stream.Read(record->m_Data, static_cast<size_t>(length), 1) != 1)
        {
            FreePrecomputedVisibilityData(record);
            return nullptr;
        }
    }
    if (!stream.IsOk())
    {
        FreePrecomputedVisibilityData(record);
        return nullptr;
    }
    return record;
}

void Enlighten::FreeInputWorkspace(InputWorkspace* record)
{
    if (record == nullptr)
        return;
    // The payloads go first, since their pointers live in the record.
    FreeDataBlock(record->m_InputWorkspacePrecomp);
    for (DataBlock& block : record->m_Optional)
        FreeDataBlock(block);
    Geo::GeoAlignedFree(record, __FILE__, __LINE__, "InputWorkspace");
}

void Enlighten::FreeRadSystemCore(RadSystemCore* record)
{
    if (record == nullptr)
        return;
    FreeDataBlock(record->m_RadiosityPrecomp);
    for (DataBlock& block : record->m_Optional)
        FreeDataBlock(block);
    Geo::GeoAlignedFree(record, __FILE__, __LINE__, "RadSystemCore");
}

void Enlighten::FreeRadProbeSetCore(RadProbeSetCore* record)
{
    if (record == nullptr)
        return;
    for (DataBlock& block : record->m_Blocks)
        FreeDataBlock(block);
    Geo::GeoAlignedFree(record, __FILE__, __LINE__, "RadProbeSetCore");
}

void Enlighten::FreeClusterAlbedoWorkspaceMaterialData(ClusterAlbedoWorkspaceMaterialData* record)
{
    if (record == nullptr)
        return;
    FreeDataBlock(record->m_ClusterMaterials);
    FreeDataBlock(record->m_MaterialGuids);
    Geo::GeoAlignedFree(record, __FILE__, __LINE__, "ClusterAlbedoWorkspaceMaterialData");
}

void Enlighten::FreePrecomputedVisibilityData(PrecomputedVisibilityData* record)
{
    if (record == nullptr)
        return;
    Geo::GeoAlignedFree(record->m_Data, __FILE__, __LINE__, "visLength 16");
    Geo::GeoAlignedFree(record, __FILE__, __LINE__, "PrecomputedVisibilityData");
}
