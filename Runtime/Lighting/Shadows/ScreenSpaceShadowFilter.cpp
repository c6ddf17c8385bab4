/*
 * Finds subshaders by tag value and turns the camera's soft and inverse-projection needs into a
 * subshader index that is never negative.
 */
#include "Runtime/Lighting/Shadows/ScreenSpaceShadowFilter.h"
#include "Runtime/Foundation/Math/Matrix4x4.h"
#include "Runtime/GfxDevice/ShaderData/ShaderTagNames.h"
#include "Runtime/Shaders/RuntimeShader.h"

int32_t FindSubShaderWithTagValue(const RuntimeShader& shader, int32_t tagID, int32_t valueID)
{
    if (tagID <= 0 || valueID <= 0)
        return -1;
    for (int32_t i = 0; i < shader.SubShaderCount(); ++i)
    {
        const ShaderTagMap& tags = shader.subShaders[size_t(i)]->tags;
        if (tags.Has(tagID) && tags.Find(tagID) == valueID)
            return i;
    }
    return -1;
}

int32_t SelectScreenSpaceShadowSubShader(const RuntimeShader& shader, bool soft, bool inverseProjection)
{
    const int32_t tag = ShaderTagNames::IdForName("ShadowmapFilter");
    const auto find = [&](const char* value) { return FindSubShaderWithTagValue(shader, tag, ShaderTagNames::IdForName(value)); };
    int32_t found = 0;
    if (soft && inverseProjection)
    {
        found = find("PCF_SOFT_FORCE_INV_PROJECTION_IN_PS");
        if (found < 0)
            found = find("PCF_SOFT");
    }
    else if (soft)
        found = find("PCF_SOFT");
    else if (inverseProjection)
        found = find("HardShadow_FORCE_INV_PROJECTION_IN_PS");
    // A failed lookup (-1) and the plain hard case that looks nothing up (0) both end at 0, so a
    // shader without these tags still gets its first subshader.
    return found < 1 ? 0 : found;
}

bool NeedsInverseProjectionInPixelShader(bool implicitProjection, const Matrix4x4f& projection)
{
    if (implicitProjection)
        return false;
    // The compare is exact: an orthographic last row (0, 0, 0, 1) gives false, while the usual
    // perspective row (0, 0, -1, 0) gives true at its third element.
    return projection.Get(3, 0) != 0.0f || projection.Get(3, 1) != 0.0f || projection.Get(3, 2) != 0.0f || projection.Get(3, 3) != 1.0f;
}
