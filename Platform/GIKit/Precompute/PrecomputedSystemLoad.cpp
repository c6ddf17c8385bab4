/*
 * Wires precomputed payloads into the kit's runtime records without copying the cluster,
 * visibility, transport or gather bytes. LoadPrecomputedSystem fills the records first, then
 * builds the system over them and attaches the solution space; SetMaterial needs that system to
 * exist.
 */
#include "Platform/GIKit/Precompute/PrecomputedSystemLoad.h"
#include <cstring>

namespace Enlighten
{
void LoadedPrecomputedSystem::SetMaterial(const float albedoRGB[3], const float emissionRGB[3])
{
    for (int c = 0; c < 3; ++c)
    {
        albedo.albedo.rgba[c] = albedoRGB[c];
        emission.emission.rgba[c] = emissionRGB[c];
    }
    SystemAlbedoData data;
    data.albedoBuffer = &albedo;
    data.emissiveBuffer = &emission;
    system->SetAlbedoData(data);
}

DataBlock BlockOverPayload(uint16_t type, const std::vector<uint8_t>& payload)
{
    DataBlock block;
    block.type = type;
    block.length = int32_t(payload.size());
    // The cast drops const because the block's pointer is mutable; the vector still owns the bytes
    // and must not be resized while the block is in use.
    block.payload = payload.empty() ? nullptr : const_cast<uint8_t*>(payload.data());
    return block;
}

bool LoadPrecomputedSystem(const PrecomputeSystem& input, const PrecomputedSystem& files, LoadedPrecomputedSystem& out)
{
    std::memcpy(out.workspace.m_SystemId.bytes, input.id.bytes, 16);
    out.workspace.m_Optional[0] = BlockOverPayload(kClusterBlockType, files.clusters);
    out.visibility.m_Length = int32_t(files.visibility.size());
    out.visibility.m_Data = files.visibility.empty() ? nullptr : const_cast<uint8_t*>(files.visibility.data());
    // Metadata layout: the identifier in bytes 0 to 15, width at 16, height at 20.
    std::memcpy(out.core.m_MetaData, input.id.bytes, 16);
    std::memcpy(out.core.m_MetaData + 16, &input.width, 4);
    std::memcpy(out.core.m_MetaData + 20, &input.height, 4);
    out.core.m_RadiosityPrecomp = BlockOverPayload(kTransportBlockType, files.transport);
    out.core.m_Optional[1] = BlockOverPayload(kGatherBlockType, files.gather);
    // The system is given pointers to members of out, so out should stay at its address
    // afterwards.
    out.system = std::make_unique<CpuSystem>(&out.workspace, &out.visibility, 0);
    auto transport = std::make_shared<SystemTransport>();
    const bool read = ReadSystemTransport(out.core, *transport);
    if (read)
        out.space.transport = transport;
    out.space.width = input.width;
    out.space.height = input.height;
    SolutionSpace* space = &out.space;
    BaseSystem::SetSolutionSpaces(out.system.get(), &space, 1);
    return read;
}
} // namespace Enlighten
