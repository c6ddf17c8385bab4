#include "Runtime/GfxDevice/ShaderData/BuiltinConstantBufferNames.h"
#include "Runtime/GfxDevice/ShaderData/ShaderPropertyNames.h"

namespace
{
BuiltinConstantBufferIds s_Ids = {-1, -1, -1, -1, -1, -1, -1, -1};

// Queued with the registry (or filled at once when it runs already), in this order.
const bool s_Requested = [] {
    int32_t* const ids[] = {&s_Ids.stereoGlobals, &s_Ids.stereoGlobalsLeftRight, &s_Ids.stereoEyeIndex, &s_Ids.eyeIndexLeft,
                            &s_Ids.eyeIndexRight, &s_Ids.stereoEyeIndices, &s_Ids.stereoEyeIndicesLeftRight, &s_Ids.drawCallInfo};
    const char* const names[] = {"VelmoStereoGlobals", "VelmoStereoGlobals_LeftRight", "VelmoStereoEyeIndex", "VelmoEyeIndex_Left",
                                 "VelmoEyeIndex_Right", "VelmoStereoEyeIndices", "VelmoStereoEyeIndices_LeftRight", "VelmoDrawCallInfo"};
    for (int i = 0; i < 8; ++i)
        ShaderPropertyNames::IdForName(*ids[i], names[i]);
    return true;
}();
}  // namespace

const BuiltinConstantBufferIds& GetBuiltinConstantBufferIds()
{
    (void)s_Requested;
    return s_Ids;
}
