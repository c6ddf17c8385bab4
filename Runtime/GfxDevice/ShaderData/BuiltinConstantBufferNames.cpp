/*
 * Holds eight constant-buffer names as static objects that resolve when the registry starts, and
 * reads them into a struct of plain ids each time it is asked, so no copy is cached here.
 */
#include "Runtime/GfxDevice/ShaderData/BuiltinConstantBufferNames.h"
#include "Runtime/GfxDevice/ShaderData/CachedShaderPropertyId.h"

namespace
{
// Made at static initialisation, so they are numbered first whenever the registry starts, in this order.
const CachedShaderPropertyId s_Ids[8] = {
    CachedShaderPropertyId("VelmoStereoGlobals", CachedShaderPropertyId::kResolveAtRegistryStart),
    CachedShaderPropertyId("VelmoStereoGlobals_LeftRight", CachedShaderPropertyId::kResolveAtRegistryStart),
    CachedShaderPropertyId("VelmoStereoEyeIndex", CachedShaderPropertyId::kResolveAtRegistryStart),
    CachedShaderPropertyId("VelmoEyeIndex_Left", CachedShaderPropertyId::kResolveAtRegistryStart),
    CachedShaderPropertyId("VelmoEyeIndex_Right", CachedShaderPropertyId::kResolveAtRegistryStart),
    CachedShaderPropertyId("VelmoStereoEyeIndices", CachedShaderPropertyId::kResolveAtRegistryStart),
    CachedShaderPropertyId("VelmoStereoEyeIndices_LeftRight", CachedShaderPropertyId::kResolveAtRegistryStart),
    CachedShaderPropertyId("VelmoDrawCallInfo", CachedShaderPropertyId::kResolveAtRegistryStart),
};
}  // namespace

BuiltinConstantBufferIds GetBuiltinConstantBufferIds()
{
    // The struct is filled by position, so s_Ids and the fields of BuiltinConstantBufferIds must
    // keep the same order: s_Ids[3] becomes eyeIndexLeft. A name inserted in one place only would
    // shift the later ids.
    return BuiltinConstantBufferIds{s_Ids[0], s_Ids[1], s_Ids[2], s_Ids[3], s_Ids[4], s_Ids[5], s_Ids[6], s_Ids[7]};
}
