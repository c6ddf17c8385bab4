/*
 * Looks a name up to get its slot, copies the value there and sets the dirty flag that vectors and
 * matrices share.
 */
#include "Runtime/Lighting/BuiltinValueWrites.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/ShaderData/BuiltinShaderValueNames.h"

void WriteBuiltinVector(GfxDevice& device, const char* name, const Vector4f& value)
{
    int32_t index;
    // The index starts uninitialised and is meaningful only after a successful lookup, so it must
    // not be read outside this branch.
    if (FindBuiltinVectorName(name, index))
    {
        BuiltinShaderValues& builtins = device.GetBuiltinValues();
        builtins.GetVector(index) = value;
        builtins.dirty = true;
    }
}

void WriteBuiltinMatrix(GfxDevice& device, const char* name, const Matrix4x4f& value)
{
    int32_t index;
    if (FindBuiltinMatrixName(name, index))
    {
        BuiltinShaderValues& builtins = device.GetBuiltinValues();
        builtins.GetMatrix(index) = value;
        builtins.dirty = true;
    }
}
