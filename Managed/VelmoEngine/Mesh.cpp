// Method bodies of VelmoEngine.Mesh: the constructor and the array forms of the channel and triangle setters, over the
// mesh's internal calls. A null array clears the channel (an array size of 0).
#include "VelmoEngine.gen.h"

#include "Libraries/libcorvan/include/codegen/Arrays.h"
#include "Libraries/libcorvan/include/codegen/Statics.h"
#include "Libraries/libcorvan/vm/Object.h"

namespace
{
int32_t LengthOrZero(ManagedArrayHeader* array)
{
    return array != nullptr ? int32_t(corvan::vm::ArrayLength(array)) : 0;
}

void SetChannel(VelmoEngine_Mesh* mesh, VelmoEngine_Mesh_InternalShaderChannel channel, VelmoEngine_Mesh_InternalVertexChannelType format,
                int32_t dimension, ManagedArrayHeader* values)
{
    VelmoEngine_Mesh_SetArrayForChannelImpl(mesh, channel, format, dimension, reinterpret_cast<System_Array*>(values), LengthOrZero(values), nullptr);
}
} // namespace

void VelmoEngine_Mesh_ctor(VelmoEngine_Mesh* receiver, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_Mesh_ctor_Uses();
    corvan::vm::EnsureTypeInitialized(uses.Object);
    System_Object_ctor(corvan::vm::AsBase<System_Object>(receiver), nullptr);
    VelmoEngine_Mesh_Internal_Create(receiver, nullptr);
}

void VelmoEngine_Mesh_set_vertices(VelmoEngine_Mesh* receiver, ManagedArrayHeader* value, const VmMethodRecord*)
{
    SetChannel(receiver, VelmoEngine_Mesh_InternalShaderChannel_Vertex, VelmoEngine_Mesh_InternalVertexChannelType_Float, 3, value);
}

void VelmoEngine_Mesh_set_uv(VelmoEngine_Mesh* receiver, ManagedArrayHeader* value, const VmMethodRecord*)
{
    SetChannel(receiver, VelmoEngine_Mesh_InternalShaderChannel_TexCoord0, VelmoEngine_Mesh_InternalVertexChannelType_Float, 2, value);
}

void VelmoEngine_Mesh_set_colors32(VelmoEngine_Mesh* receiver, ManagedArrayHeader* value, const VmMethodRecord*)
{
    SetChannel(receiver, VelmoEngine_Mesh_InternalShaderChannel_Color, VelmoEngine_Mesh_InternalVertexChannelType_Color, 4, value);
}

void VelmoEngine_Mesh_set_triangles(VelmoEngine_Mesh* receiver, ManagedArrayHeader* value, const VmMethodRecord*)
{
    VelmoEngine_Mesh_SetTrianglesImpl(receiver, -1, reinterpret_cast<System_Array*>(value), LengthOrZero(value), true, nullptr);
}

void VelmoEngine_Mesh_SetTriangles(VelmoEngine_Mesh* receiver, ManagedArrayHeader* triangles, int32_t submesh, const VmMethodRecord*)
{
    VelmoEngine_Mesh_SetTrianglesImpl(receiver, submesh, reinterpret_cast<System_Array*>(triangles), LengthOrZero(triangles), true, nullptr);
}
