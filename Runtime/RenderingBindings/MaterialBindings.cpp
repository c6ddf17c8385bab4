// VelmoEngine.Shader's property ids and VelmoEngine.Material's properties. Colours and vectors share one property
// store (a vector written to a colour property is converted as a colour is); integers are kept as floats; a
// property the material lacks reads as 0, (0, 0, 0, 0), null, scale (1, 1) and offset (0, 0).
#include "Runtime/RenderingBindings/RenderingCallTables.h"
#include "Runtime/Bindings/BindingChecks.h"
#include "Runtime/GfxDevice/ShaderData/ShaderPropertyNames.h"
#include "Runtime/Graphics/Texture/Texture.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Runtime/Shaders/Material.h"

namespace
{
// -1, which no material holds, for a null name; the empty string is a name like any other.
int32_t ShaderPropertyToID(ScriptingStringPtr name)
{
    // A null reference is answered here, before any conversion, so it stays distinct from the
    // empty string, which goes on to the id lookup.
    if (name == nullptr)
        return -1;
    return ShaderPropertyIdForName(ManagedStringRefToUtf8(name).c_str());
}

// The wrapper in self has no native material yet, so it can't go through NativeOrRaise like the
// source; it is only tested for null.
void MaterialCreateWithMaterial(ScriptingObjectPtr self, ScriptingObjectPtr source)
{
    Material& original = NativeOrRaise<Material>(source);
    if (self == nullptr)
        RaiseNullReferenceExceptionNoMessage();
    // The copy is made only after both arguments have passed their checks, so a raise above leaves
    // no native material without a wrapper.
    ScriptingBindWrapper(self, Material::NewCopyOf(original));
}

void MaterialSetFloat(ScriptingObjectPtr self, int32_t id, float value)
{
    NativeOrRaise<Material>(self).AssignFloat(id, value);
}

// Shares the float store with MaterialSetFloat, so 3 is read back through MaterialGetFloat as 3.0.
// A float holds every integer exactly only up to 16777216 in magnitude; 16777217 is stored as
// 16777216.
void MaterialSetInt(ScriptingObjectPtr self, int32_t id, int32_t value)
{
    NativeOrRaise<Material>(self).AssignFloat(id, float(value));
}

void MaterialSetColor(ScriptingObjectPtr self, int32_t id, const ColorRGBAf* color)
{
    Material& material = NativeOrRaise<Material>(self);
    // The material is resolved in its own statement first, so a bad self is reported before a null
    // colour, and nothing is assigned when either check raises.
    material.AssignColor(id, ValueOrRaise(color));
}

void MaterialSetVector(ScriptingObjectPtr self, int32_t id, const Vector4f* vector)
{
    Material& material = NativeOrRaise<Material>(self);
    const Vector4f& v = ValueOrRaise(vector);
    // The components map in order, x to r, y to g, z to b and w to a; MaterialGetVector undoes the
    // same mapping, so the two must change together.
    material.AssignColor(id, ColorRGBAf(v.x, v.y, v.z, v.w));
}

float MaterialGetFloat(ScriptingObjectPtr self, int32_t id)
{
    return NativeOrRaise<Material>(self).GetFloat(id);
}

void MaterialGetColor(ScriptingObjectPtr self, int32_t id, ColorRGBAf* out)
{
    Material& material = NativeOrRaise<Material>(self);
    // The result goes back through the caller's pointer rather than as a return value, and a null
    // pointer raises instead of being written through.
    ValueOrRaise(out) = material.GetColor(id);
}

void MaterialGetVector(ScriptingObjectPtr self, int32_t id, Vector4f* out)
{
    Material& material = NativeOrRaise<Material>(self);
    // Reads the store that colours use, so this also answers for a property last set with
    // MaterialSetColor: r, g, b and a come back as x, y, z and w.
    const ColorRGBAf c = material.GetColor(id);
    ValueOrRaise(out) = Vector4f(c.r, c.g, c.b, c.a);
}

ScriptingObjectPtr MaterialGetTexture(ScriptingObjectPtr self, int32_t id)
{
    Texture* texture = NativeOrRaise<Material>(self).GetTexture(id);
    // The wrapper is asked for only when there is a texture; a missing one reaches managed code as
    // a plain null.
    return texture != nullptr ? ScriptingWrapperForObject(texture) : nullptr;
}

// Scale is packed in x and y, offset in z and w. The two setters below unpack it in that layout,
// so an untouched placement is (1, 1, 0, 0).
void MaterialGetTextureScaleAndOffset(ScriptingObjectPtr self, int32_t id, Vector4f* out)
{
    Material& material = NativeOrRaise<Material>(self);
    ValueOrRaise(out) = material.GetTextureScaleAndOffset(id);
}

// Each setter keeps the other half of the placement as it stands.
void MaterialSetTextureOffset(ScriptingObjectPtr self, int32_t id, const Vector2f* offset)
{
    Material& material = NativeOrRaise<Material>(self);
    // The material assigns scale and offset together, so the present scale is read first and
    // written back. With (2, 2, 0, 0) stored and an offset of (0.5, 0), the call assigns scale (2,
    // 2) and offset (0.5, 0).
    const Vector4f current = material.GetTextureScaleAndOffset(id);
    material.AssignTextureScaleOffset(id, Vector2f(current.x, current.y), ValueOrRaise(offset));
}

void MaterialSetTextureScale(ScriptingObjectPtr self, int32_t id, const Vector2f* scale)
{
    Material& material = NativeOrRaise<Material>(self);
    const Vector4f current = material.GetTextureScaleAndOffset(id);
    // The mirror of the offset setter: z and w of the current placement go back unchanged beside
    // the new scale.
    material.AssignTextureScaleOffset(id, ValueOrRaise(scale), Vector2f(current.z, current.w));
}

// Tells a property that is absent from one that holds zero, which the getters can't do since both
// read the same.
bool MaterialHasProperty(ScriptingObjectPtr self, int32_t id)
{
    return NativeOrRaise<Material>(self).HasPropertyId(id);
}

// A null keyword is the empty one.
void MaterialEnableKeyword(ScriptingObjectPtr self, ScriptingStringPtr keyword)
{
    Material& material = NativeOrRaise<Material>(self);
    // The converted text is used only for the length of this call; the pointer is not kept here.
    material.EnableKeyword(ManagedStringRefToUtf8(keyword).c_str());
}

void MaterialDisableKeyword(ScriptingObjectPtr self, ScriptingStringPtr keyword)
{
    Material& material = NativeOrRaise<Material>(self);
    material.DisableKeyword(ManagedStringRefToUtf8(keyword).c_str());
}
} // namespace

void RegisterMaterialInternalCalls()
{
    // Each string must match the managed method's full name. The entries with the INTERNAL_CALL_
    // prefix are those whose functions take a colour or vector by pointer; a new call of that kind
    // needs the prefix here and on the managed side.
    static const InternalCallEntry kCalls[] = {
        {"VelmoEngine.Shader::PropertyToID", corvan::vm::InternalCallOf<&ShaderPropertyToID>()},
        {"VelmoEngine.Material::Internal_CreateWithMaterial", corvan::vm::InternalCallOf<&MaterialCreateWithMaterial>()},
        {"VelmoEngine.Material::SetFloatImpl", corvan::vm::InternalCallOf<&MaterialSetFloat>()},
        {"VelmoEngine.Material::SetIntImpl", corvan::vm::InternalCallOf<&MaterialSetInt>()},
        {"VelmoEngine.Material::INTERNAL_CALL_SetColorImpl", corvan::vm::InternalCallOf<&MaterialSetColor>()},
        {"VelmoEngine.Material::INTERNAL_CALL_SetVectorImpl", corvan::vm::InternalCallOf<&MaterialSetVector>()},
        {"VelmoEngine.Material::GetFloatImpl", corvan::vm::InternalCallOf<&MaterialGetFloat>()},
        {"VelmoEngine.Material::INTERNAL_CALL_GetColorImpl", corvan::vm::InternalCallOf<&MaterialGetColor>()},
        {"VelmoEngine.Material::INTERNAL_CALL_GetVectorImpl", corvan::vm::InternalCallOf<&MaterialGetVector>()},
        {"VelmoEngine.Material::GetTextureImpl", corvan::vm::InternalCallOf<&MaterialGetTexture>()},
        {"VelmoEngine.Material::INTERNAL_CALL_GetTextureScaleAndOffsetImpl", corvan::vm::InternalCallOf<&MaterialGetTextureScaleAndOffset>()},
        {"VelmoEngine.Material::INTERNAL_CALL_SetTextureOffsetImpl", corvan::vm::InternalCallOf<&MaterialSetTextureOffset>()},
        {"VelmoEngine.Material::INTERNAL_CALL_SetTextureScaleImpl", corvan::vm::InternalCallOf<&MaterialSetTextureScale>()},
        {"VelmoEngine.Material::HasProperty", corvan::vm::InternalCallOf<&MaterialHasProperty>()},
        {"VelmoEngine.Material::EnableKeyword", corvan::vm::InternalCallOf<&MaterialEnableKeyword>()},
        {"VelmoEngine.Material::DisableKeyword", corvan::vm::InternalCallOf<&MaterialDisableKeyword>()},
    };
    RegisterInternalCalls(kCalls);
}
