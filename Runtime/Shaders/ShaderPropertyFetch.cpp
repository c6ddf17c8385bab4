/*
 * Finds the value of a shader property and reports where it came from. The typed entry points
 * funnel into Fetch, which splits on the kind of id: dense ids go through SearchSheet on the first
 * sheet and then the second, flagged ids index the device's built-in values. A failed lookup still
 * yields a readable default, so the source field, not a null test, tells a hit from a miss. The
 * result points into sheet or device storage and owns nothing.
 */
#include "Runtime/Shaders/ShaderPropertyFetch.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceChoice.h"
#include "Runtime/GfxDevice/ShaderData/ShaderPropertyNames.h"
#include "Runtime/GfxDevice/ShaderData/ShaderPropertySheet.h"

namespace
{
const float kZeroVector[4] = {0, 0, 0, 0};
const Matrix4x4f& IdentityMatrix()
{
    // The function-local static lives until program exit, so the pointer that Missing hands out
    // does not dangle.
    static const Matrix4x4f identity;
    return identity;
}

PropertyFetch Missing(int32_t source, int type)
{
    const void* value = type == kShaderPropMatrix ? static_cast<const void*>(&IdentityMatrix()) : static_cast<const void*>(kZeroVector);
    return PropertyFetch{value, -1, 1, source};
}

bool SearchSheet(const ShaderPropertySheet* sheet, int32_t id, int type, int32_t source, PropertyFetch& out)
{
    if (sheet == nullptr)
        return false;
    const int index = sheet->FindProperty(id, type);
    if (index < 0)
        return false;
    const uint32_t desc = sheet->GetDescriptor(index);
    out = PropertyFetch{sheet->GetValueData() + PropertyDescOffset(desc), int32_t(PropertyDescOffset(desc)), int32_t(PropertyDescArraySize(desc)),
                        source};
    // A descriptor's array size of 0 stands for a single value, so a found property reports at
    // least one element.
    if (out.arrayLength == 0)
        out.arrayLength = 1;
    return true;
}

PropertyFetch Fetch(const ShaderPropertySheet* first, const ShaderPropertySheet* second, int32_t id, int type)
{
    if (id == -1)
        return Missing(kFetchNoProperty, type);
    const ShaderPropertyIdKind kind = ShaderPropertyIdKindOf(id);
    if (kind != kPropertyIdDense)
    {
        if (!HasGfxDevice())
            return Missing(kFetchNotFound, type);
        BuiltinShaderValues& builtins = GetGfxDevice().GetBuiltinValues();
        const int32_t index = ShaderPropertyIdIndex(id);
        // For built-ins the offset field carries the index into the vector or matrix table, not an
        // offset into a sheet. A float request also lands here and reads the vector's first
        // component.
        if (kind == kPropertyIdBuiltinVector && index < kBuiltinVectorCount && type != kShaderPropMatrix)
            return PropertyFetch{&builtins.vectors[index], index, 1, kFetchBuiltin};
        if (kind == kPropertyIdBuiltinMatrix && index < kBuiltinMatrixCount && type == kShaderPropMatrix)
            return PropertyFetch{&builtins.matrices[index], index, 1, kFetchBuiltin};
        return Missing(kFetchNotFound, type);
    }
    PropertyFetch found;
    if (SearchSheet(first, id, type, kFetchFirstSheet, found) || SearchSheet(second, id, type, kFetchSecondSheet, found))
        return found;
    return Missing(kFetchNotFound, type);
}
}  // namespace

PropertyFetch FetchShaderFloat(const ShaderPropertySheet* first, const ShaderPropertySheet* second, int32_t id)
{
    PropertyFetch fetch = Fetch(first, second, id, kShaderPropFloat);
    // A state value may name a vector property: its first component is the value.
    if (fetch.source == kFetchNotFound && id != -1 && ShaderPropertyIdKindOf(id) == kPropertyIdDense)
    {
        // The retry runs only after both sheets failed as float, so a float in the second sheet
        // wins over a vector of the same id in the first.
        PropertyFetch vector = Fetch(first, second, id, kShaderPropVector);
        if (vector.source != kFetchNotFound)
            return vector;
    }
    return fetch;
}

PropertyFetch FetchShaderVector(const ShaderPropertySheet* first, const ShaderPropertySheet* second, int32_t id)
{
    return Fetch(first, second, id, kShaderPropVector);
}

PropertyFetch FetchShaderMatrix(const ShaderPropertySheet* first, const ShaderPropertySheet* second, int32_t id)
{
    return Fetch(first, second, id, kShaderPropMatrix);
}

float FetchedFloat(const PropertyFetch& fetch)
{
    return fetch.value != nullptr ? *static_cast<const float*>(fetch.value) : 0.0f;
}
