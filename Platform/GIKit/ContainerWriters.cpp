/*
 * Builds whole files in memory: each Build function clears the output, then appends its parts in
 * exactly the order the readers consume them. AppendRaw and AppendValue do the writing for all of
 * them, with block and container headers layered on top. Nothing is aligned or padded between
 * parts, so a changed size or order shifts all that follows.
 */
#include "Platform/GIKit/ContainerWriters.h"
#include <cstring>

namespace Enlighten
{
namespace
{
// The solver code the blocks are marked with (the one this platform reads).
constexpr uint16_t kBlockSolver = 5;

// The new bytes are zeroed first, so a null pointer with a size appends that many zeros.
void AppendRaw(FileBytes& out, const void* data, size_t size)
{
    const size_t at = out.size();
    out.resize_initialized(at + size, 0);
    if (data != nullptr && size > 0)
        std::memcpy(out.data() + at, data, size);
}

// Writes the value's bytes as they lie in memory, so the argument's type sets the width in the
// file: a uint16_t takes two bytes, an int32_t four.
template<class T>
void AppendValue(FileBytes& out, T value)
{
    AppendRaw(out, &value, sizeof value);
}
} // namespace

void AppendContainerHeader(FileBytes& out, uint32_t version)
{
    AppendValue(out, kContainerMagic);
    AppendValue(out, version);
}

void AppendDataBlock(FileBytes& out, uint16_t type, const void* payload, int32_t length)
{
    AppendValue(out, type);
    AppendValue(out, kBlockSolver);
    AppendValue(out, length);
    // A negative length still goes into the header, but no payload follows it.
    AppendRaw(out, payload, length > 0 ? size_t(length) : 0);
}

static void AppendPayloadBlock(FileBytes& out, uint16_t type, const std::vector<uint8_t>* payload)
{
    if (payload == nullptr)
        AppendDataBlock(out, type, nullptr, 0);
    else
        AppendDataBlock(out, type, payload->data(), int32_t(payload->size()));
}

void BuildInputWorkspaceFile(FileBytes& out, const Guid& system, const float (*points)[3], int32_t pointCount, const std::vector<uint8_t>* clusters)
{
    out.clear();
    AppendContainerHeader(out, kInputWorkspaceVersion);
    AppendRaw(out, system.bytes, sizeof system.bytes);
    // Collected apart because the block header, with the byte length, precedes the records.
    FileBytes records(kMemTempAlloc);
    for (int32_t i = 0; i < pointCount; ++i)
    {
        // 12 bytes of position and 4 of index make 16 per point, so three points give a block
        // length of 48.
        AppendRaw(records, points[i], sizeof points[i]);
        AppendValue(records, i);
    }
    AppendDataBlock(out, 1, records.data(), int32_t(records.size()));
    // The optional sections: clusters, then debug data and lighting (empty in this layer).
    AppendPayloadBlock(out, 2, clusters);
    for (uint16_t type = 3; type <= 4; ++type)
        AppendDataBlock(out, type, nullptr, 0);
}

void BuildRadSystemCoreFile(FileBytes& out, const Guid& system, int32_t outputWidth, int32_t outputHeight, const std::vector<uint8_t>* transport,
                            const std::vector<uint8_t>* gather)
{
    out.clear();
    AppendContainerHeader(out, kRadSystemCoreVersion);
    // The reader takes exactly 48 bytes: GUID at 0, width at 16, height at 20, the rest zero.
    uint8_t metaData[48] = {};
    std::memcpy(metaData, system.bytes, 16);
    std::memcpy(metaData + 16, &outputWidth, 4);
    std::memcpy(metaData + 20, &outputHeight, 4);
    AppendRaw(out, metaData, sizeof metaData);
    // In file order: the transport (primary), two sections this layer leaves empty around the gather block.
    AppendPayloadBlock(out, 10, transport);
    AppendDataBlock(out, 11, nullptr, 0);
    AppendPayloadBlock(out, 12, gather);
    AppendDataBlock(out, 13, nullptr, 0);
}

void BuildRadProbeSetCoreFile(FileBytes& out, const Guid& probeSet, int32_t probeCount, const std::vector<uint8_t>* visibility)
{
    out.clear();
    AppendContainerHeader(out, kRadProbeSetCoreVersion);
    // Same scheme in 192 bytes: GUID at 0, probe count at 16, zeros after it.
    uint8_t metaData[192] = {};
    std::memcpy(metaData, probeSet.bytes, 16);
    std::memcpy(metaData + 16, &probeCount, 4);
    AppendRaw(out, metaData, sizeof metaData);
    AppendPayloadBlock(out, 1, visibility);
    for (uint16_t type = 2; type <= 5; ++type)
        AppendDataBlock(out, type, nullptr, 0);
}

void BuildClusterAlbedoFile(FileBytes& out, const Guid& system)
{
    out.clear();
    AppendContainerHeader(out, kClusterAlbedoVersion);
    AppendRaw(out, system.bytes, sizeof system.bytes);
    AppendDataBlock(out, 1, nullptr, 0);
    AppendDataBlock(out, 2, nullptr, 0);
}

void BuildVisibilityFile(FileBytes& out, int32_t length)
{
    out.clear();
    AppendValue(out, length);
    AppendRaw(out, nullptr, length > 0 ? size_t(length) : 0);
}

void BuildVisibilityFile(FileBytes& out, const std::vector<uint8_t>& payload)
{
    out.clear();
    AppendValue(out, int32_t(payload.size()));
    AppendRaw(out, payload.data(), payload.size());
}

void BuildTexelFile(FileBytes& out, int32_t width, int32_t height, uint32_t texel)
{
    out.clear();
    AppendValue(out, width);
    AppendValue(out, height);
    // Multiplied in 64 bits: 65536 by 65536 texels would overflow an int32_t.
    for (int64_t i = 0; i < int64_t(width) * int64_t(height); ++i)
        AppendValue(out, texel);
}

void BuildProbePositionsFile(FileBytes& out, const float (*positions)[3], uint32_t count)
{
    out.clear();
    AppendValue(out, count);
    for (uint32_t i = 0; i < count; ++i)
    {
        // 16 bytes per probe, so two probes make a file of 4 + 32 = 36 bytes.
        const float position[4] = {positions[i][0], positions[i][1], positions[i][2], 1.0f};
        AppendRaw(out, position, sizeof position);
    }
}
} // namespace Enlighten
