// Method bodies of VelmoEngine.Mesh: the constructor, the array and list forms of the channel and triangle setters and
// the channel arrays read back, over the mesh's internal calls. A null array or list clears the channel (a size of 0).
#include "VelmoEngine.gen.h"

#include "Libraries/libcorvan/include/codegen/Arrays.h"
#include "Libraries/libcorvan/include/codegen/Casts.h"
#include "Libraries/libcorvan/include/codegen/GenericContext.h"
#include "Libraries/libcorvan/include/codegen/Raising.h"
#include "Libraries/libcorvan/include/codegen/Statics.h"
#include "Libraries/libcorvan/vm/ManagedString.h"
#include "Libraries/libcorvan/vm/Object.h"

namespace
{
int32_t LengthOrZero(ManagedArrayHeader* array)
{
    // The length is the number of elements, whatever their component count, narrowed to the
    // int32_t that the internal calls take.
    return array != nullptr ? int32_t(corvan::vm::ArrayLength(array)) : 0;
}

// Shared tail of the array setters. The size handed on is the element count and is not multiplied
// by dimension: an array of four elements with dimension 3 is passed as size 4. The format and
// dimension have to describe the elements of values, because nothing here compares them.
void SetChannel(VelmoEngine_Mesh* mesh, VelmoEngine_Mesh_InternalShaderChannel channel, VelmoEngine_Mesh_InternalVertexChannelType format,
                int32_t dimension, ManagedArrayHeader* values)
{
    VelmoEngine_Mesh_SetArrayForChannelImpl(mesh, channel, format, dimension, reinterpret_cast<System_Array*>(values), LengthOrZero(values), nullptr);
}
} // namespace

void VelmoEngine_Mesh_ctor(VelmoEngine_Mesh* receiver, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_Mesh_ctor_Uses();
    // The order follows managed construction: the base class is initialised, its constructor runs
    // on the object, and only then is the engine side of the mesh created for it.
    corvan::vm::EnsureTypeInitialized(uses.Object);
    System_Object_ctor(corvan::vm::AsBase<System_Object>(receiver), nullptr);
    VelmoEngine_Mesh_Internal_Create(receiver, nullptr);
}

void VelmoEngine_Mesh_set_vertices(VelmoEngine_Mesh* receiver, ManagedArrayHeader* value, const VmMethodRecord*)
{
    // Format and dimension match what get_vertices asks for through ReadChannel and
    // DefaultDimensionForChannel, so a change to one side needs the same change to the other.
    SetChannel(receiver, VelmoEngine_Mesh_InternalShaderChannel_Vertex, VelmoEngine_Mesh_InternalVertexChannelType_Float, 3, value);
}

// Writes the first texture coordinate channel only; the other three are reached through SetUVs
// with a list.
void VelmoEngine_Mesh_set_uv(VelmoEngine_Mesh* receiver, ManagedArrayHeader* value, const VmMethodRecord*)
{
    SetChannel(receiver, VelmoEngine_Mesh_InternalShaderChannel_TexCoord0, VelmoEngine_Mesh_InternalVertexChannelType_Float, 2, value);
}

void VelmoEngine_Mesh_set_colors32(VelmoEngine_Mesh* receiver, ManagedArrayHeader* value, const VmMethodRecord*)
{
    // The one array setter with the Color format instead of Float. ReadChannel makes the same
    // choice when the colours are read back.
    SetChannel(receiver, VelmoEngine_Mesh_InternalShaderChannel_Color, VelmoEngine_Mesh_InternalVertexChannelType_Color, 4, value);
}

void VelmoEngine_Mesh_set_triangles(VelmoEngine_Mesh* receiver, ManagedArrayHeader* value, const VmMethodRecord*)
{
    // Passes -1 in the place where SetTriangles_0 passes the caller's submesh. The size is the
    // number of indices, so two triangles count as 6.
    VelmoEngine_Mesh_SetTrianglesImpl(receiver, -1, reinterpret_cast<System_Array*>(value), LengthOrZero(value), true, nullptr);
}

// The submesh index goes on unchanged; no range test happens at this level.
void VelmoEngine_Mesh_SetTriangles_0(VelmoEngine_Mesh* receiver, ManagedArrayHeader* triangles, int32_t submesh, const VmMethodRecord*)
{
    VelmoEngine_Mesh_SetTrianglesImpl(receiver, submesh, reinterpret_cast<System_Array*>(triangles), LengthOrZero(triangles), true, nullptr);
}

// ---- channels read back and the list forms ------------------------------------------------------------------------

namespace
{
using Channel = VelmoEngine_Mesh_InternalShaderChannel;
using ChannelType = VelmoEngine_Mesh_InternalVertexChannelType;

// A list's count; 0 for none.
template <typename List>
int32_t SafeLength(List* list)
{
    // This is the number of items in use, not the length of the backing array, which can be longer
    // because a list grows ahead of its contents.
    return list != nullptr ? list->_size : 0;
}

// Must never return: DefaultDimensionForChannel ends with a call to it and has no return value
// after that, and GetUVChannel would go on to compute a channel from a bad index.
[[noreturn]] void RaiseArgument(VmClassRecord* argumentException, ManagedStringHeader* message, ManagedStringHeader* paramName)
{
    auto* error = corvan::vm::NewObject<System_ArgumentException>(argumentException);
    // The constructor is called explicitly on the new object, so the message and parameter name
    // are in place before the raise.
    System_ArgumentException_ctor_MessageParamName(error, message, paramName, nullptr);
    corvan::vm::CodegenRaiseException(&error->object);
}

// The short form: channel type 0 (colours as Color32 elements) and the channel's default dimension.
template <typename Element>
ManagedArrayHeader* ReadChannel(VelmoEngine_Mesh* mesh, Channel channel, const VmMethodRecord* instance,
                                ManagedArrayHeader* (*read)(VelmoEngine_Mesh*, Channel, ChannelType, int32_t, const VmMethodRecord*))
{
    // Color is the only channel with its own format; positions, normals, tangents and texture
    // coordinates all go as Float.
    const bool colours = channel == VelmoEngine_Mesh_InternalShaderChannel_Color;
    // instance is handed on as the last argument because AllocArrayFromChannel takes the array
    // class from it. It and read must therefore belong to the same element type; a null or
    // mismatched record would break the lookup or give an array of the wrong class.
    return read(mesh, channel, colours ? VelmoEngine_Mesh_InternalVertexChannelType_Color : VelmoEngine_Mesh_InternalVertexChannelType_Float,
                VelmoEngine_Mesh_DefaultDimensionForChannel(channel, nullptr), instance);
}

// The body of every GetAllocArrayFromChannel instance: an empty T[] (T[]'s class from the instance's context) when the
// mesh cannot be read (after the cannot-access error) or has no such channel, else the engine's array cast to T[].
ManagedArrayHeader* AllocArrayFromChannel(VelmoEngine_Mesh* mesh, Channel channel, ChannelType format, int32_t dim, const VmMethodRecord* method)
{
    // Entry 0 of the instance's context is the class of T[], not of T. It is fetched first because
    // every way out of this function needs it.
    VmClassRecord* arrayClass = corvan::vm::MethodContextEntry<VmClassRecord>(method, 0);
    // The access test comes before the channel test, so an unreadable mesh reports an error even
    // when it lacks the channel, while a readable mesh without the channel gives an empty array
    // silently.
    if (!VelmoEngine_Mesh_get_canAccess(mesh, nullptr))
    {
        VelmoEngine_Mesh_PrintErrorCantAccessMesh(mesh, channel, nullptr);
        // Callers get an array of length 0 rather than null, so they can take its length without a
        // test.
        return corvan::vm::CodegenNewVector(arrayClass, 0);
    }
    if (!VelmoEngine_Mesh_HasChannel(mesh, channel, nullptr))
        return corvan::vm::CodegenNewVector(arrayClass, 0);
    System_Array* values = VelmoEngine_Mesh_GetAllocArrayFromChannelImpl(mesh, channel, format, dim, nullptr);
    // The element type enters only through arrayClass, which is why the Vector2, Vector3, Vector4
    // and Color32 instances can share this body.
    return corvan::vm::CastClass(reinterpret_cast<ManagedArrayHeader*>(values), arrayClass);
}

// The body of every SetListForChannel instance.
template <typename List>
void SetListForChannel(VelmoEngine_Mesh* mesh, Channel channel, ChannelType format, int32_t dim, List* values)
{
    // The backing array is taken out of the list instead of being copied item by item, so it may
    // hold unused slots past the count.
    System_Array* items = VelmoEngine_Mesh_ExtractArrayFromList(reinterpret_cast<CorvanObject*>(values), nullptr);
    // The count has to travel with the array: a list of 5 items in a backing array of 8 passes all
    // 8 slots but a size of 5. Passing the array's own length would upload the 3 stale slots. The
    // call also brings in the access test of SetSizedArrayForChannel.
    VelmoEngine_Mesh_SetSizedArrayForChannel(mesh, channel, format, dim, items, SafeLength(values), nullptr);
}
} // namespace

// Gives the number of components per element for a channel. ReadChannel calls it for every getter,
// so a new channel needs a case here before it can be read that way.
int32_t VelmoEngine_Mesh_DefaultDimensionForChannel(Channel channel, const VmMethodRecord*)
{
    // There is no default label: a value matching none of the cases leaves the switch and reaches
    // the raise below.
    switch (channel)
    {
        case VelmoEngine_Mesh_InternalShaderChannel_Vertex:
        case VelmoEngine_Mesh_InternalShaderChannel_Normal: return 3;
        case VelmoEngine_Mesh_InternalShaderChannel_TexCoord0:
        case VelmoEngine_Mesh_InternalShaderChannel_TexCoord1:
        case VelmoEngine_Mesh_InternalShaderChannel_TexCoord2:
        case VelmoEngine_Mesh_InternalShaderChannel_TexCoord3: return 2;
        case VelmoEngine_Mesh_InternalShaderChannel_Color:
        case VelmoEngine_Mesh_InternalShaderChannel_Tangent: return 4;
    }
    // The exception class and strings are fetched only on this failing path, so the normal cases
    // cost just the switch.
    const auto uses = VelmoEngine_Mesh_DefaultDimensionForChannel_Uses();
    RaiseArgument(uses.ArgumentException, uses.Str_Unknown_vertex_channel, uses.Str_channel);
}

Channel VelmoEngine_Mesh_GetUVChannel(int32_t uvIndex, const VmMethodRecord*)
{
    // Raises for a bad index, whereas SetUvsImpl_Vector2 tests the same range beforehand and only
    // logs. The two ranges have to stay equal for that to hold.
    if (uvIndex < 0 || uvIndex > 3)
    {
        const auto uses = VelmoEngine_Mesh_GetUVChannel_Uses();
        RaiseArgument(uses.ArgumentException, uses.Str_The_uv_index_must_be_0, uses.Str_uvIndex);
    }
    // Relies on the four TexCoord enumerators being consecutive: index 2 gives TexCoord0 + 2,
    // which is TexCoord2. Inserting another value between them would send data to the wrong
    // channel.
    return Channel(VelmoEngine_Mesh_InternalShaderChannel_TexCoord0 + uvIndex);
}

// The gate for the list setters of vertex channels. On an inaccessible mesh it reports the error
// and returns normally, leaving the channel as it was, so the caller gets no sign of the failure.
void VelmoEngine_Mesh_SetSizedArrayForChannel(VelmoEngine_Mesh* receiver, Channel channel, ChannelType format, int32_t dim, System_Array* values,
                                              int32_t valuesCount, const VmMethodRecord*)
{
    if (VelmoEngine_Mesh_get_canAccess(receiver, nullptr))
        VelmoEngine_Mesh_SetArrayForChannelImpl(receiver, channel, format, dim, values, valuesCount, nullptr);
    else
        VelmoEngine_Mesh_PrintErrorCantAccessMesh(receiver, channel, nullptr);
}

// Unlike most methods here, this one and its three siblings use their method record: it carries
// the array class. Calling them with nullptr, as is done for ordinary methods, would leave
// AllocArrayFromChannel without its context.
ManagedArrayHeader* VelmoEngine_Mesh_GetAllocArrayFromChannel_Vector2(VelmoEngine_Mesh* receiver, Channel channel, ChannelType format, int32_t dim,
                                                                      const VmMethodRecord* method)
{
    return AllocArrayFromChannel(receiver, channel, format, dim, method);
}
ManagedArrayHeader* VelmoEngine_Mesh_GetAllocArrayFromChannel_Vector3(VelmoEngine_Mesh* receiver, Channel channel, ChannelType format, int32_t dim,
                                                                      const VmMethodRecord* method)
{
    return AllocArrayFromChannel(receiver, channel, format, dim, method);
}
ManagedArrayHeader* VelmoEngine_Mesh_GetAllocArrayFromChannel_Vector4(VelmoEngine_Mesh* receiver, Channel channel, ChannelType format, int32_t dim,
                                                                      const VmMethodRecord* method)
{
    return AllocArrayFromChannel(receiver, channel, format, dim, method);
}
ManagedArrayHeader* VelmoEngine_Mesh_GetAllocArrayFromChannel_Color32(VelmoEngine_Mesh* receiver, Channel channel, ChannelType format, int32_t dim,
                                                                      const VmMethodRecord* method)
{
    return AllocArrayFromChannel(receiver, channel, format, dim, method);
}

ManagedArrayHeader* VelmoEngine_Mesh_get_vertices(VelmoEngine_Mesh* receiver, const VmMethodRecord*)
{
    // The method record and the function pointer name the same Vector3 instance and have to be
    // changed together.
    return ReadChannel<VelmoEngine_Vector3>(receiver, VelmoEngine_Mesh_InternalShaderChannel_Vertex,
                                            VelmoEngine_Mesh_get_vertices_Uses().Mesh_GetAllocArrayFromChannel_VelmoEngine_Vector3,
                                            &VelmoEngine_Mesh_GetAllocArrayFromChannel_Vector3);
}
ManagedArrayHeader* VelmoEngine_Mesh_get_normals(VelmoEngine_Mesh* receiver, const VmMethodRecord*)
{
    // Shares the Vector3 instance with get_vertices; only the channel differs.
    return ReadChannel<VelmoEngine_Vector3>(receiver, VelmoEngine_Mesh_InternalShaderChannel_Normal,
                                            VelmoEngine_Mesh_get_normals_Uses().Mesh_GetAllocArrayFromChannel_VelmoEngine_Vector3,
                                            &VelmoEngine_Mesh_GetAllocArrayFromChannel_Vector3);
}
ManagedArrayHeader* VelmoEngine_Mesh_get_tangents(VelmoEngine_Mesh* receiver, const VmMethodRecord*)
{
    // Tangents have four components, hence Vector4, in line with the default dimension of 4 for
    // this channel.
    return ReadChannel<VelmoEngine_Vector4>(receiver, VelmoEngine_Mesh_InternalShaderChannel_Tangent,
                                            VelmoEngine_Mesh_get_tangents_Uses().Mesh_GetAllocArrayFromChannel_VelmoEngine_Vector4,
                                            &VelmoEngine_Mesh_GetAllocArrayFromChannel_Vector4);
}
ManagedArrayHeader* VelmoEngine_Mesh_get_uv(VelmoEngine_Mesh* receiver, const VmMethodRecord*)
{
    // Reads TexCoord0, the same channel set_uv writes, with the default dimension of 2.
    return ReadChannel<VelmoEngine_Vector2>(receiver, VelmoEngine_Mesh_InternalShaderChannel_TexCoord0,
                                            VelmoEngine_Mesh_get_uv_Uses().Mesh_GetAllocArrayFromChannel_VelmoEngine_Vector2,
                                            &VelmoEngine_Mesh_GetAllocArrayFromChannel_Vector2);
}
ManagedArrayHeader* VelmoEngine_Mesh_get_colors32(VelmoEngine_Mesh* receiver, const VmMethodRecord*)
{
    // The channel makes ReadChannel pick the Color format, which fits the Color32 elements of this
    // instance.
    return ReadChannel<VelmoEngine_Color32>(receiver, VelmoEngine_Mesh_InternalShaderChannel_Color,
                                            VelmoEngine_Mesh_get_colors32_Uses().Mesh_GetAllocArrayFromChannel_VelmoEngine_Color32,
                                            &VelmoEngine_Mesh_GetAllocArrayFromChannel_Color32);
}

// The method record is ignored here, in contrast to the reading instances: the list brings its own
// backing array, so no array class has to be looked up.
void VelmoEngine_Mesh_SetListForChannel_Vector2(VelmoEngine_Mesh* receiver, Channel channel, ChannelType format, int32_t dim,
                                                System_Collections_Generic_List_1_VelmoEngine_Vector2* values, const VmMethodRecord*)
{
    SetListForChannel(receiver, channel, format, dim, values);
}
void VelmoEngine_Mesh_SetListForChannel_Vector3(VelmoEngine_Mesh* receiver, Channel channel, ChannelType format, int32_t dim,
                                                System_Collections_Generic_List_1_VelmoEngine_Vector3* values, const VmMethodRecord*)
{
    SetListForChannel(receiver, channel, format, dim, values);
}
void VelmoEngine_Mesh_SetListForChannel_Vector4(VelmoEngine_Mesh* receiver, Channel channel, ChannelType format, int32_t dim,
                                                System_Collections_Generic_List_1_VelmoEngine_Vector4* values, const VmMethodRecord*)
{
    SetListForChannel(receiver, channel, format, dim, values);
}
// The format comes from the caller, so Color32 values need the Color format passed in, as
// SetColors does.
void VelmoEngine_Mesh_SetListForChannel_Color32(VelmoEngine_Mesh* receiver, Channel channel, ChannelType format, int32_t dim,
                                                System_Collections_Generic_List_1_VelmoEngine_Color32* values, const VmMethodRecord*)
{
    SetListForChannel(receiver, channel, format, dim, values);
}

// A uv index outside 0..3 is logged and sets nothing.
void VelmoEngine_Mesh_SetUvsImpl_Vector2(VelmoEngine_Mesh* receiver, int32_t uvIndex, int32_t dim, System_Collections_Generic_List_1_VelmoEngine_Vector2* uvs,
                                         const VmMethodRecord*)
{
    // Runs before GetUVChannel, which would raise an exception for the same index; this way a bad
    // index ends in a log entry and a normal return.
    if (uvIndex < 0 || uvIndex > 3)
    {
        VelmoEngine_Debug_LogErrorMessage(&corvan::vm::NewStringFromUtf8("The uv index must be 0, 1, 2 or 3.")->object, nullptr);
        return;
    }
    // dim comes from the caller and should fit the two components of the list's Vector2 elements;
    // SetUVs passes 2.
    SetListForChannel(receiver, VelmoEngine_Mesh_GetUVChannel(uvIndex, nullptr), VelmoEngine_Mesh_InternalVertexChannelType_Float, dim, uvs);
}

// List counterpart of set_vertices, with the same channel, format and dimension. It takes the
// route through SetSizedArrayForChannel, so an inaccessible mesh gives an error message and keeps
// its vertices.
void VelmoEngine_Mesh_SetVertices(VelmoEngine_Mesh* receiver, System_Collections_Generic_List_1_VelmoEngine_Vector3* inVertices, const VmMethodRecord*)
{
    SetListForChannel(receiver, VelmoEngine_Mesh_InternalShaderChannel_Vertex, VelmoEngine_Mesh_InternalVertexChannelType_Float, 3, inVertices);
}
void VelmoEngine_Mesh_SetNormals(VelmoEngine_Mesh* receiver, System_Collections_Generic_List_1_VelmoEngine_Vector3* inNormals, const VmMethodRecord*)
{
    SetListForChannel(receiver, VelmoEngine_Mesh_InternalShaderChannel_Normal, VelmoEngine_Mesh_InternalVertexChannelType_Float, 3, inNormals);
}
void VelmoEngine_Mesh_SetTangents(VelmoEngine_Mesh* receiver, System_Collections_Generic_List_1_VelmoEngine_Vector4* inTangents, const VmMethodRecord*)
{
    SetListForChannel(receiver, VelmoEngine_Mesh_InternalShaderChannel_Tangent, VelmoEngine_Mesh_InternalVertexChannelType_Float, 4, inTangents);
}
// Pairs the Color format with dimension 4, as set_colors32 does for arrays; the two must agree so
// that get_colors32 reads either back the same way.
void VelmoEngine_Mesh_SetColors(VelmoEngine_Mesh* receiver, System_Collections_Generic_List_1_VelmoEngine_Color32* inColors, const VmMethodRecord*)
{
    SetListForChannel(receiver, VelmoEngine_Mesh_InternalShaderChannel_Color, VelmoEngine_Mesh_InternalVertexChannelType_Color, 4, inColors);
}
// Here channel is a uv index from 0 to 3, not an InternalShaderChannel value: 1 means TexCoord1.
void VelmoEngine_Mesh_SetUVs(VelmoEngine_Mesh* receiver, int32_t channel, System_Collections_Generic_List_1_VelmoEngine_Vector2* uvs, const VmMethodRecord*)
{
    VelmoEngine_Mesh_SetUvsImpl_Vector2(receiver, channel, 2, uvs, nullptr);
}
void VelmoEngine_Mesh_SetTriangles_1(VelmoEngine_Mesh* receiver, System_Collections_Generic_List_1_Int32* triangles, int32_t submesh, const VmMethodRecord*)
{
    System_Array* items = VelmoEngine_Mesh_ExtractArrayFromList(reinterpret_cast<CorvanObject*>(triangles), nullptr);
    // Uses the list's count for the same reason as SetListForChannel: spare slots in the backing
    // array must not be read as indices. A null list gives a size of 0.
    VelmoEngine_Mesh_SetTrianglesImpl(receiver, submesh, items, SafeLength(triangles), true, nullptr);
}
