// Method bodies of Material, Gizmos and Gradient: the by-value forms of their internal calls, each over a local,
// and the material's forms that address a property by name, which look the id up on every call (a name seen first
// gets a new id and so reads the absent-property values).
#include "VelmoEngine.gen.h"
#include "mscorlib.gen.h"

#include "Libraries/libcorvan/include/codegen/Statics.h"
#include "Libraries/libcorvan/include/codegen/TypedCalls.h"

namespace
{
// Each by-name form in the material section comes through here. Code that touches the same
// property often can keep the id and call the _Id form to save the lookup.
int32_t IdOf(ManagedStringHeader* name)
{
    return VelmoEngine_Shader_PropertyToID(name, nullptr);
}

// One vector carries both texture values: x and y are the scale, z and w the offset. From (2, 3,
// 0.5, 0.25) this takes (2, 3).
VelmoEngine_Vector2 Scale(VelmoEngine_Vector4 scaleAndOffset)
{
    return VelmoEngine_Vector2{scaleAndOffset.x, scaleAndOffset.y};
}

// The other half of the same vector: (2, 3, 0.5, 0.25) gives the offset (0.5, 0.25).
VelmoEngine_Vector2 Offset(VelmoEngine_Vector4 scaleAndOffset)
{
    return VelmoEngine_Vector2{scaleAndOffset.z, scaleAndOffset.w};
}
} // namespace

// The new managed material owns a native copy of the source.
void VelmoEngine_Material_ctor(VelmoEngine_Material* receiver, VelmoEngine_Material* source, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_Material_ctor_Uses();
    // The base type is initialized before its constructor runs on the receiver.
    corvan::vm::EnsureTypeInitialized(uses.Object);
    // The managed base part is constructed first, then the internal call attaches the native copy
    // to the receiver. The source is passed on without a check here.
    System_Object_ctor(corvan::vm::AsBase<System_Object>(receiver), nullptr);
    VelmoEngine_Material_Internal_CreateWithMaterial(receiver, source, nullptr);
}

// --- By property id -----------------------------------------------------------------------------------------------------

void VelmoEngine_Material_SetFloat_Id(VelmoEngine_Material* receiver, int32_t nameID, float value, const VmMethodRecord*)
{
    VelmoEngine_Material_SetFloatImpl(receiver, nameID, value, nullptr);
}

// The integer goes to an internal call of its own and is not converted to float on the way.
void VelmoEngine_Material_SetInt_Id(VelmoEngine_Material* receiver, int32_t nameID, int32_t value, const VmMethodRecord*)
{
    VelmoEngine_Material_SetIntImpl(receiver, nameID, value, nullptr);
}

// The internal call takes structs by address. The address given is that of this function's own
// parameter, so the caller's colour is untouched and the pointer is good only while the call runs.
// The vector, offset and scale setters work the same way.
void VelmoEngine_Material_SetColor_Id(VelmoEngine_Material* receiver, int32_t nameID, VelmoEngine_Color value, const VmMethodRecord*)
{
    VelmoEngine_Material_INTERNAL_CALL_SetColorImpl(receiver, nameID, &value, nullptr);
}

void VelmoEngine_Material_SetVector_Id(VelmoEngine_Material* receiver, int32_t nameID, VelmoEngine_Vector4 value, const VmMethodRecord*)
{
    VelmoEngine_Material_INTERNAL_CALL_SetVectorImpl(receiver, nameID, &value, nullptr);
}

// Offset and scale are written through separate internal calls although they are read back as one
// vector, so setting the offset needs no knowledge of the current scale.
void VelmoEngine_Material_SetTextureOffset_Id(VelmoEngine_Material* receiver, int32_t nameID, VelmoEngine_Vector2 value, const VmMethodRecord*)
{
    VelmoEngine_Material_INTERNAL_CALL_SetTextureOffsetImpl(receiver, nameID, &value, nullptr);
}

void VelmoEngine_Material_SetTextureScale_Id(VelmoEngine_Material* receiver, int32_t nameID, VelmoEngine_Vector2 value, const VmMethodRecord*)
{
    VelmoEngine_Material_INTERNAL_CALL_SetTextureScaleImpl(receiver, nameID, &value, nullptr);
}

// A scalar comes back as the return value; the struct getters below need a local for the internal
// call to fill.
float VelmoEngine_Material_GetFloat_Id(VelmoEngine_Material* receiver, int32_t nameID, const VmMethodRecord*)
{
    return VelmoEngine_Material_GetFloatImpl(receiver, nameID, nullptr);
}

// The local is zeroed first, so the result is a defined (0, 0, 0, 0) even if the internal call
// writes nothing.
VelmoEngine_Color VelmoEngine_Material_GetColor_Id(VelmoEngine_Material* receiver, int32_t nameID, const VmMethodRecord*)
{
    VelmoEngine_Color value{};
    VelmoEngine_Material_INTERNAL_CALL_GetColorImpl(receiver, nameID, &value, nullptr);
    return value;
}

VelmoEngine_Vector4 VelmoEngine_Material_GetVector_Id(VelmoEngine_Material* receiver, int32_t nameID, const VmMethodRecord*)
{
    VelmoEngine_Vector4 value{};
    VelmoEngine_Material_INTERNAL_CALL_GetVectorImpl(receiver, nameID, &value, nullptr);
    return value;
}

VelmoEngine_Texture* VelmoEngine_Material_GetTexture_Id(VelmoEngine_Material* receiver, int32_t nameID, const VmMethodRecord*)
{
    return VelmoEngine_Material_GetTextureImpl(receiver, nameID, nullptr);
}

namespace
{
// Shared by the offset and scale getters. Each of them fetches all four numbers and throws half
// away, so reading both values costs two internal calls.
VelmoEngine_Vector4 ScaleAndOffset(VelmoEngine_Material* material, int32_t nameID)
{
    VelmoEngine_Vector4 value{};
    VelmoEngine_Material_INTERNAL_CALL_GetTextureScaleAndOffsetImpl(material, nameID, &value, nullptr);
    return value;
}
} // namespace

// Keeps z and w of the packed vector. A mix-up with the scale getter would still compile, as both
// return a two-component vector.
VelmoEngine_Vector2 VelmoEngine_Material_GetTextureOffset_Id(VelmoEngine_Material* receiver, int32_t nameID, const VmMethodRecord*)
{
    return Offset(ScaleAndOffset(receiver, nameID));
}

VelmoEngine_Vector2 VelmoEngine_Material_GetTextureScale_Id(VelmoEngine_Material* receiver, int32_t nameID, const VmMethodRecord*)
{
    return Scale(ScaleAndOffset(receiver, nameID));
}

// --- By name --------------------------------------------------------------------------------------------------------------

void VelmoEngine_Material_SetFloat_Name(VelmoEngine_Material* receiver, ManagedStringHeader* name, float value, const VmMethodRecord*)
{
    // The by-name setters do nothing beyond the id lookup, so a change made to an _Id form reaches
    // callers that use names as well.
    VelmoEngine_Material_SetFloat_Id(receiver, IdOf(name), value, nullptr);
}

void VelmoEngine_Material_SetInt_Name(VelmoEngine_Material* receiver, ManagedStringHeader* name, int32_t value, const VmMethodRecord*)
{
    VelmoEngine_Material_SetInt_Id(receiver, IdOf(name), value, nullptr);
}

void VelmoEngine_Material_SetColor_Name(VelmoEngine_Material* receiver, ManagedStringHeader* name, VelmoEngine_Color value, const VmMethodRecord*)
{
    VelmoEngine_Material_SetColor_Id(receiver, IdOf(name), value, nullptr);
}

void VelmoEngine_Material_SetVector_Name(VelmoEngine_Material* receiver, ManagedStringHeader* name, VelmoEngine_Vector4 value, const VmMethodRecord*)
{
    VelmoEngine_Material_SetVector_Id(receiver, IdOf(name), value, nullptr);
}

// The name is that of the texture property itself; its offset has no property name of its own
// here.
void VelmoEngine_Material_SetTextureOffset_Name(VelmoEngine_Material* receiver, ManagedStringHeader* name, VelmoEngine_Vector2 value, const VmMethodRecord*)
{
    VelmoEngine_Material_SetTextureOffset_Id(receiver, IdOf(name), value, nullptr);
}

void VelmoEngine_Material_SetTextureScale_Name(VelmoEngine_Material* receiver, ManagedStringHeader* name, VelmoEngine_Vector2 value, const VmMethodRecord*)
{
    VelmoEngine_Material_SetTextureScale_Id(receiver, IdOf(name), value, nullptr);
}

// Even a read goes through the id lookup, so asking for an unknown name still registers it.
float VelmoEngine_Material_GetFloat_Name(VelmoEngine_Material* receiver, ManagedStringHeader* name, const VmMethodRecord*)
{
    return VelmoEngine_Material_GetFloat_Id(receiver, IdOf(name), nullptr);
}

VelmoEngine_Color VelmoEngine_Material_GetColor_Name(VelmoEngine_Material* receiver, ManagedStringHeader* name, const VmMethodRecord*)
{
    return VelmoEngine_Material_GetColor_Id(receiver, IdOf(name), nullptr);
}

VelmoEngine_Vector4 VelmoEngine_Material_GetVector_Name(VelmoEngine_Material* receiver, ManagedStringHeader* name, const VmMethodRecord*)
{
    return VelmoEngine_Material_GetVector_Id(receiver, IdOf(name), nullptr);
}

// Takes the same two steps as the value getters, but returns a pointer to a texture object, not a
// copy of a value.
VelmoEngine_Texture* VelmoEngine_Material_GetTexture_Name(VelmoEngine_Material* receiver, ManagedStringHeader* name, const VmMethodRecord*)
{
    return VelmoEngine_Material_GetTexture_Id(receiver, IdOf(name), nullptr);
}

// Runs name to id, id to packed vector, and vector to its z and w half.
VelmoEngine_Vector2 VelmoEngine_Material_GetTextureOffset_Name(VelmoEngine_Material* receiver, ManagedStringHeader* name, const VmMethodRecord*)
{
    return VelmoEngine_Material_GetTextureOffset_Id(receiver, IdOf(name), nullptr);
}

VelmoEngine_Vector2 VelmoEngine_Material_GetTextureScale_Name(VelmoEngine_Material* receiver, ManagedStringHeader* name, const VmMethodRecord*)
{
    return VelmoEngine_Material_GetTextureScale_Id(receiver, IdOf(name), nullptr);
}

// The lookup gives an id for unknown names too, so having an id proves nothing; the material
// itself has to be asked.
bool VelmoEngine_Material_HasProperty_Name(VelmoEngine_Material* receiver, ManagedStringHeader* name, const VmMethodRecord*)
{
    return VelmoEngine_Material_HasPropertyId(receiver, IdOf(name), nullptr);
}

// --- The main colour and texture ----------------------------------------------------------------------------------------

VelmoEngine_Color VelmoEngine_Material_get_color(VelmoEngine_Material* receiver, const VmMethodRecord*)
{
    // The main colour is an ordinary property under a fixed name. Each read goes through the
    // lookup again, and a material without that property gives the absent-property value.
    return VelmoEngine_Material_GetColor_Name(receiver, VelmoEngine_Material_get_color_Uses().Str__Color, nullptr);
}

// Getter and setter take the name from separate Uses records. Both must hold the same string, or a
// colour that was set would not be read back.
void VelmoEngine_Material_set_color(VelmoEngine_Material* receiver, VelmoEngine_Color value, const VmMethodRecord*)
{
    VelmoEngine_Material_SetColor_Name(receiver, VelmoEngine_Material_set_color_Uses().Str__Color, value, nullptr);
}

VelmoEngine_Texture* VelmoEngine_Material_get_mainTexture(VelmoEngine_Material* receiver, const VmMethodRecord*)
{
    return VelmoEngine_Material_GetTexture_Name(receiver, VelmoEngine_Material_get_mainTexture_Uses().Str__MainTex, nullptr);
}

// Uses the same property name as the texture getter above, because offset and scale belong to the
// texture property.
VelmoEngine_Vector2 VelmoEngine_Material_get_mainTextureOffset(VelmoEngine_Material* receiver, const VmMethodRecord*)
{
    return VelmoEngine_Material_GetTextureOffset_Name(receiver, VelmoEngine_Material_get_mainTextureOffset_Uses().Str__MainTex, nullptr);
}

// Changes the offset only; the scale stays as it was, since it has its own setter below.
void VelmoEngine_Material_set_mainTextureOffset(VelmoEngine_Material* receiver, VelmoEngine_Vector2 value, const VmMethodRecord*)
{
    VelmoEngine_Material_SetTextureOffset_Name(receiver, VelmoEngine_Material_set_mainTextureOffset_Uses().Str__MainTex, value, nullptr);
}

// With (2, 3, 0.5, 0.25) stored for the main texture, this returns (2, 3) and the offset getter
// returns (0.5, 0.25).
VelmoEngine_Vector2 VelmoEngine_Material_get_mainTextureScale(VelmoEngine_Material* receiver, const VmMethodRecord*)
{
    return VelmoEngine_Material_GetTextureScale_Name(receiver, VelmoEngine_Material_get_mainTextureScale_Uses().Str__MainTex, nullptr);
}

void VelmoEngine_Material_set_mainTextureScale(VelmoEngine_Material* receiver, VelmoEngine_Vector2 value, const VmMethodRecord*)
{
    VelmoEngine_Material_SetTextureScale_Name(receiver, VelmoEngine_Material_set_mainTextureScale_Uses().Str__MainTex, value, nullptr);
}

// --- Gizmos: the by-value forms of calls that draw nothing in a running game -----------------------------------------------

void VelmoEngine_Gizmos_DrawLine(VelmoEngine_Vector3 from, VelmoEngine_Vector3 to, const VmMethodRecord*)
{
    VelmoEngine_Gizmos_INTERNAL_CALL_DrawLine(&from, &to, nullptr);
}

// The centre is a struct and goes by address, the radius is a scalar and goes by value. The solid
// sphere below follows the same pattern.
void VelmoEngine_Gizmos_DrawWireSphere(VelmoEngine_Vector3 center, float radius, const VmMethodRecord*)
{
    VelmoEngine_Gizmos_INTERNAL_CALL_DrawWireSphere(&center, radius, nullptr);
}

void VelmoEngine_Gizmos_DrawSphere(VelmoEngine_Vector3 center, float radius, const VmMethodRecord*)
{
    VelmoEngine_Gizmos_INTERNAL_CALL_DrawSphere(&center, radius, nullptr);
}

// None of the draw forms takes a colour, so a colour has to be set before the draw it is meant
// for.
void VelmoEngine_Gizmos_set_color(VelmoEngine_Color value, const VmMethodRecord*)
{
    VelmoEngine_Gizmos_INTERNAL_set_color(&value, nullptr);
}

// --- Gradient --------------------------------------------------------------------------------------------------------------

// Every managed gradient owns a native one with the default keys; its finalizer frees it (Cleanup).
void VelmoEngine_Gradient_ctor(VelmoEngine_Gradient* receiver, const VmMethodRecord*)
{
    // The base constructor runs before Init gives the receiver its native side. Unlike the
    // material constructor, this one does not ask for a type initialization first.
    System_Object_ctor(corvan::vm::AsBase<System_Object>(receiver), nullptr);
    VelmoEngine_Gradient_Init(receiver, nullptr);
}
