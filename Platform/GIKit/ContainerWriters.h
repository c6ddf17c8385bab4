// The bytes of the kit's precompute containers and of the engine's plain GI files, in the layouts the readers accept
// (ContainerReaders.h and the runtime's file readers): what the content builder writes into a scene's GI data folder.
// The blocks the solver reads (SolveData.h) are given as payloads; without one a block is written empty.
#pragma once
#include <cstdint>
#include <vector>
#include "Platform/GIKit/PrecomputedRecords.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"

namespace Enlighten
{
using FileBytes = dynamic_array<uint8_t>;

// The kit header: magic, then the record's version.
void AppendContainerHeader(FileBytes& out, uint32_t version);
// A block {uint16 type, uint16 solver, int32 length, payload}; a null payload writes `length` zero bytes.
void AppendDataBlock(FileBytes& out, uint16_t type, const void* payload, int32_t length);

// An input workspace of the system's GUID whose primary block holds `points` 16-byte point records (position x, y, z
// as floats, then the point's index), and the clusters block.
void BuildInputWorkspaceFile(FileBytes& out, const Guid& system, const float (*points)[3], int32_t pointCount,
                             const std::vector<uint8_t>* clusters = nullptr);
// A radiosity core of the system's GUID with its output width and height, its transport and gather blocks.
void BuildRadSystemCoreFile(FileBytes& out, const Guid& system, int32_t outputWidth, int32_t outputHeight,
                            const std::vector<uint8_t>* transport = nullptr, const std::vector<uint8_t>* gather = nullptr);
// A probe-set core of the set's GUID and probe count, with its probe visibility block.
void BuildRadProbeSetCoreFile(FileBytes& out, const Guid& probeSet, int32_t probeCount, const std::vector<uint8_t>* visibility = nullptr);
// Cluster albedo data of the system's GUID.
void BuildClusterAlbedoFile(FileBytes& out, const Guid& system);
// Visibility data: its length, then as many bytes (zero, or the payload's when one is given).
void BuildVisibilityFile(FileBytes& out, int32_t length);
void BuildVisibilityFile(FileBytes& out, const std::vector<uint8_t>& payload);
// A texel file (normals, texel identifiers): width, height, then width × height RGBA texels of one value.
void BuildTexelFile(FileBytes& out, int32_t width, int32_t height, uint32_t texel);
// Probe positions: the count, then a (x, y, z, 1) float quadruple per probe.
void BuildProbePositionsFile(FileBytes& out, const float (*positions)[3], uint32_t count);
} // namespace Enlighten
