// The kit's precomputed records that the engine reads from its GI data folders.
#pragma once
#include <cstdint>
#include "Platform/GIKit/DataBlock.h"

namespace Enlighten
{
const uint32_t kContainerMagic = 0xAD105174u;
const uint32_t kInputWorkspaceVersion = 16;
const uint32_t kRadSystemCoreVersion = 37;
const uint32_t kRadProbeSetCoreVersion = 40;
const uint32_t kClusterAlbedoVersion = 12;

struct Guid
{
    uint8_t bytes[16] = {};
};

struct InputWorkspace
{
    Guid m_SystemId;
    DataBlock m_InputWorkspacePrecomp;
    DataBlock m_Optional[3];  // section mask bits 2, 8, 16
};

struct RadSystemCore
{
    uint8_t m_MetaData[48] = {};  // system GUID at 0, output width at 16, output height at 20
    DataBlock m_RadiosityPrecomp;
    DataBlock m_Optional[3];  // section mask bits 8, 4, 1

    int32_t OutputWidth() const;
    int32_t OutputHeight() const;
};

struct RadProbeSetCore
{
    uint8_t m_MetaData[192] = {};  // probe-set GUID at 0, probe count at 16
    DataBlock m_Blocks[5];  // section mask bits 1, 8, 2, 4, 16

    int32_t ProbeCount() const;
};

struct ClusterAlbedoWorkspaceMaterialData
{
    Guid m_SystemId;
    DataBlock m_ClusterMaterials;
    DataBlock m_MaterialGuids;
};

struct PrecomputedVisibilityData
{
    int32_t m_Length = 0;
    void* m_Data = nullptr;
};

// (width >> level, height >> level) of the core's output.
void GetTextureSize(const RadSystemCore* core, int level, int32_t& width, int32_t& height);
} // namespace Enlighten
