// Bodies of the vertex builder: one growing array per attribute with one count for all of them, so building a mesh
// allocates nothing once the arrays are large enough, and the copy into the mesh is one assignment per attribute.
// The stream forms convert between these arrays and flat lists of whole vertices.
#include "Managed/VelmoEngine.UI/UISupport.h"

#include "Libraries/libcorvan/include/codegen/Raising.h"

#include <algorithm>
#include <cstring>

using namespace velmo_ui;

namespace
{
using Helper = VelmoEngine_UI_VertexHelper;
using VertexList = System_Collections_Generic_List_1_VelmoEngine_UIVertex;

// AddVertex, the short form, fills in this normal and the tangent below for callers that give
// neither. AddVertex_Full and the stream forms store whatever normal and tangent they are handed.
constexpr VelmoEngine_Vector3 kDefaultNormal{0.0f, 0.0f, -1.0f};
constexpr VelmoEngine_Vector4 kDefaultTangent{1.0f, 0.0f, 0.0f, -1.0f};

// Returns an array with room for at least needed elements: the same one if it is long enough,
// otherwise a longer one with the old contents at the front. The result may be a new object, so
// the caller must store it back in its field. E has to be the element type of arrayClass, because
// the copy is sized by sizeof(E) alone.
template <typename E>
ManagedArrayHeader* Grown(ManagedArrayHeader* array, int32_t needed, VmClassRecord* arrayClass)
{
    // A null array counts as length zero, which is how a builder that has dropped its arrays in
    // Dispose can be filled again. Asking for zero elements of a null array gives null back.
    const int32_t have = array == nullptr ? 0 : static_cast<int32_t>(corvan::vm::ArrayLength(array));
    if (needed <= have)
        return array;
    // At least doubling keeps repeated single adds cheap, and 8 is the smallest array made. From
    // null, a need of 1 gives 8; with 8 held, a need of 9 gives 16, while a need of 100 gives
    // exactly 100.
    ManagedArrayHeader* grown = corvan::vm::CodegenNewVector(arrayClass, std::max(needed, std::max(8, have * 2)));
    // The whole old array is copied, not just the live part, since the vertex or index count is
    // not known here. With nothing held, array may be null and must not be read.
    if (have > 0)
        std::memcpy(ManagedArrayElements(grown), ManagedArrayElements(array), sizeof(E) * size_t(have));
    return grown;
}

// A plain cast with no bounds or null check: E must match the field's element type, and the
// pointer goes stale once Grown replaces the array, so take it after reserving.
template <typename E>
E* Elements(ManagedArrayHeader* array)
{
    return static_cast<E*>(ManagedArrayElements(array));
}

// Room for n vertices in every attribute array.
void Reserve(Helper* vh, int32_t n)
{
    // Each array is tested on its own length, so one that is null or shorter than the others is
    // still brought up to n. The counts are not touched; callers raise them once the data is in
    // place.
    const auto uses = VelmoEngine_UI_VertexHelper_AddVertex_Full_Uses();
    vh->m_Positions = Grown<VelmoEngine_Vector3>(vh->m_Positions, n, uses.Vector3_Array);
    vh->m_Colors = Grown<VelmoEngine_Color32>(vh->m_Colors, n, uses.Color32_Array);
    vh->m_Uv0 = Grown<VelmoEngine_Vector2>(vh->m_Uv0, n, uses.Vector2_Array);
    vh->m_Uv1 = Grown<VelmoEngine_Vector2>(vh->m_Uv1, n, uses.Vector2_Array);
    vh->m_Uv2 = Grown<VelmoEngine_Vector2>(vh->m_Uv2, n, uses.Vector2_Array);
    vh->m_Uv3 = Grown<VelmoEngine_Vector2>(vh->m_Uv3, n, uses.Vector2_Array);
    vh->m_Normals = Grown<VelmoEngine_Vector3>(vh->m_Normals, n, uses.Vector3_Array);
    vh->m_Tangents = Grown<VelmoEngine_Vector4>(vh->m_Tangents, n, uses.Vector4_Array);
}

// Room for n indices in total, not n more: callers pass the present count plus what they add.
// Indices grow apart from the vertex arrays because the two counts are independent.
void ReserveIndices(Helper* vh, int32_t n)
{
    vh->m_Indices = Grown<int32_t>(vh->m_Indices, n, VelmoEngine_UI_VertexHelper_AddTriangle_Uses().System_Int32_Array);
}

// Writes one vertex across all eight arrays. The caller must have reserved past i and sets the
// vertex count itself.
void Store(Helper* vh, int32_t i, const VelmoEngine_UIVertex& v, bool keepUv23)
{
    Elements<VelmoEngine_Vector3>(vh->m_Positions)[i] = v.position;
    Elements<VelmoEngine_Color32>(vh->m_Colors)[i] = v.color;
    Elements<VelmoEngine_Vector2>(vh->m_Uv0)[i] = v.uv0;
    Elements<VelmoEngine_Vector2>(vh->m_Uv1)[i] = v.uv1;
    // With keepUv23 false the slot is zeroed rather than skipped: Clear keeps the arrays, so the
    // slot may still hold values of an earlier mesh.
    Elements<VelmoEngine_Vector2>(vh->m_Uv2)[i] = keepUv23 ? v.uv2 : VelmoEngine_Vector2{0.0f, 0.0f};
    Elements<VelmoEngine_Vector2>(vh->m_Uv3)[i] = keepUv23 ? v.uv3 : VelmoEngine_Vector2{0.0f, 0.0f};
    Elements<VelmoEngine_Vector3>(vh->m_Normals)[i] = v.normal;
    Elements<VelmoEngine_Vector4>(vh->m_Tangents)[i] = v.tangent;
}

// Gathers a vertex back from the eight arrays, the reverse of Store. It does not check i, so
// callers compare it with the vertex count first.
VelmoEngine_UIVertex Load(Helper* vh, int32_t i)
{
    VelmoEngine_UIVertex v{};
    v.position = Elements<VelmoEngine_Vector3>(vh->m_Positions)[i];
    v.color = Elements<VelmoEngine_Color32>(vh->m_Colors)[i];
    v.uv0 = Elements<VelmoEngine_Vector2>(vh->m_Uv0)[i];
    v.uv1 = Elements<VelmoEngine_Vector2>(vh->m_Uv1)[i];
    v.uv2 = Elements<VelmoEngine_Vector2>(vh->m_Uv2)[i];
    v.uv3 = Elements<VelmoEngine_Vector2>(vh->m_Uv3)[i];
    v.normal = Elements<VelmoEngine_Vector3>(vh->m_Normals)[i];
    v.tangent = Elements<VelmoEngine_Vector4>(vh->m_Tangents)[i];
    return v;
}

// The list's live items (a list whose array is shorter than its count counts only what the array holds).
int32_t LiveCount(const VertexList* list)
{
    if (list == nullptr || list->_items == nullptr)
        return 0;
    // A count of 10 over an array of 4 gives 4, and a negative count gives 0, so the copy loops
    // stay inside the array.
    return std::clamp<int32_t>(list->_size, 0, static_cast<int32_t>(corvan::vm::ArrayLength(list->_items)));
}

[[noreturn]] void RaiseIndex()
{
    corvan::vm::CodegenRaiseIndexOutOfRange();
}
} // namespace

// Only the counts go back to zero. The arrays stay for the next build, and their old contents are
// overwritten as vertices and indices are added.
void VelmoEngine_UI_VertexHelper_Clear(Helper* receiver, const VmMethodRecord*)
{
    corvan::vm::CodegenNullCheck(receiver)->m_VertexCount = 0;
    receiver->m_IndexCount = 0;
}
int32_t VelmoEngine_UI_VertexHelper_get_currentVertCount(Helper* receiver, const VmMethodRecord*)
{
    return corvan::vm::CodegenNullCheck(receiver)->m_VertexCount;
}
int32_t VelmoEngine_UI_VertexHelper_get_currentIndexCount(Helper* receiver, const VmMethodRecord*)
{
    return corvan::vm::CodegenNullCheck(receiver)->m_IndexCount;
}
// Reads the same field as get_currentVertCount; get_indexCount and get_currentIndexCount are
// paired in the same way.
int32_t VelmoEngine_UI_VertexHelper_get_vertexCount(Helper* receiver, const VmMethodRecord*)
{
    return corvan::vm::CodegenNullCheck(receiver)->m_VertexCount;
}
int32_t VelmoEngine_UI_VertexHelper_get_indexCount(Helper* receiver, const VmMethodRecord*)
{
    return corvan::vm::CodegenNullCheck(receiver)->m_IndexCount;
}

void VelmoEngine_UI_VertexHelper_AddVertex(Helper* receiver, VelmoEngine_Vector3 position, VelmoEngine_Color32 color, VelmoEngine_Vector2 uv0,
                                           const VmMethodRecord*)
{
    VelmoEngine_UI_VertexHelper_AddVertex_Full(receiver, position, color, uv0, VelmoEngine_Vector2{0.0f, 0.0f}, kDefaultNormal, kDefaultTangent, nullptr);
}

// The single-vertex forms all end here. It takes no uv2 or uv3, so Store writes zeros for both.
void VelmoEngine_UI_VertexHelper_AddVertex_Full(Helper* receiver, VelmoEngine_Vector3 position, VelmoEngine_Color32 color, VelmoEngine_Vector2 uv0,
                                                VelmoEngine_Vector2 uv1, VelmoEngine_Vector3 normal, VelmoEngine_Vector4 tangent, const VmMethodRecord*)
{
    const int32_t n = corvan::vm::CodegenNullCheck(receiver)->m_VertexCount;
    Reserve(receiver, n + 1);
    VelmoEngine_UIVertex v{};
    v.position = position;
    v.color = color;
    v.uv0 = uv0;
    v.uv1 = uv1;
    v.normal = normal;
    v.tangent = tangent;
    Store(receiver, n, v, false);
    // Raised last, so the count never covers a slot that has not been written.
    receiver->m_VertexCount = n + 1;
}

// Passes on everything but v.uv2 and v.uv3, which end up zero. To keep them, use WriteVertex
// afterwards or one of the stream forms.
void VelmoEngine_UI_VertexHelper_AddVertex_UIVertex(Helper* receiver, VelmoEngine_UIVertex v, const VmMethodRecord*)
{
    VelmoEngine_UI_VertexHelper_AddVertex_Full(receiver, v.position, v.color, v.uv0, v.uv1, v.normal, v.tangent, nullptr);
}

void VelmoEngine_UI_VertexHelper_ReadVertex(Helper* receiver, VelmoEngine_UIVertex* vertex, int32_t i, const VmMethodRecord*)
{
    // The limit is the vertex count, not the array length: with 4 vertices in arrays of 8, index 4
    // raises although the slot exists. A negative i is turned down before the receiver is looked
    // at.
    if (i < 0 || i >= corvan::vm::CodegenNullCheck(receiver)->m_VertexCount)
        RaiseIndex();
    *corvan::vm::CodegenNullCheck(vertex) = Load(receiver, i);
}

void VelmoEngine_UI_VertexHelper_WriteVertex(Helper* receiver, VelmoEngine_UIVertex vertex, int32_t i, const VmMethodRecord*)
{
    if (i < 0 || i >= corvan::vm::CodegenNullCheck(receiver)->m_VertexCount)
        RaiseIndex();
    // Replaces an existing vertex, uv2 and uv3 included; it cannot append, since i equal to the
    // count raises.
    Store(receiver, i, vertex, true);
}

// Indices are not validated here: the canvas drops a record whose index lies outside its mesh.
void VelmoEngine_UI_VertexHelper_AddTriangle(Helper* receiver, int32_t idx0, int32_t idx1, int32_t idx2, const VmMethodRecord*)
{
    const int32_t n = corvan::vm::CodegenNullCheck(receiver)->m_IndexCount;
    ReserveIndices(receiver, n + 3);
    // Taken after ReserveIndices, which may have put a new array in the field.
    int32_t* indices = Elements<int32_t>(receiver->m_Indices);
    indices[n] = idx0;
    indices[n + 1] = idx1;
    indices[n + 2] = idx2;
    receiver->m_IndexCount = n + 3;
}

void VelmoEngine_UI_VertexHelper_AddQuad(Helper* receiver, ManagedArrayHeader* verts, const VmMethodRecord*)
{
    // Remembered before the four adds, because the triangles need the index of the quad's first
    // vertex.
    const int32_t start = corvan::vm::CodegenNullCheck(receiver)->m_VertexCount;
    corvan::vm::CodegenNullCheck(verts);
    for (int32_t i = 0; i < 4; ++i)
    {
        // Each corner is checked just before it is read, so corners ahead of a failing one have
        // already been added.
        corvan::vm::CheckArrayIndex(verts, i);
        VelmoEngine_UI_VertexHelper_AddVertex_UIVertex(receiver, Elements<VelmoEngine_UIVertex>(verts)[i], nullptr);
    }
    // The two triangles share the edge between the first and third corners. With 8 vertices
    // present beforehand they are 8, 9, 10 and 10, 11, 8.
    VelmoEngine_UI_VertexHelper_AddTriangle(receiver, start, start + 1, start + 2, nullptr);
    VelmoEngine_UI_VertexHelper_AddTriangle(receiver, start + 2, start + 3, start, nullptr);
}

// The two lists are treated differently: vertices replace what the builder holds, from slot 0,
// while indices are appended to those already there. Either list may be null, which leaves its
// side unchanged.
void VelmoEngine_UI_VertexHelper_AddVertexStream(Helper* receiver, VertexList* verts, System_Collections_Generic_List_1_Int32* indices,
                                                 const VmMethodRecord*)
{
    corvan::vm::CodegenNullCheck(receiver);
    if (verts != nullptr)
    {
        const int32_t n = LiveCount(verts);
        Reserve(receiver, n);
        for (int32_t i = 0; i < n; ++i)
            Store(receiver, i, Elements<VelmoEngine_UIVertex>(verts->_items)[i], true);
        receiver->m_VertexCount = n;
    }
    if (indices != nullptr && indices->_items != nullptr)
    {
        const int32_t m = std::clamp<int32_t>(indices->_size, 0, static_cast<int32_t>(corvan::vm::ArrayLength(indices->_items)));
        const int32_t have = receiver->m_IndexCount;
        ReserveIndices(receiver, have + m);
        // Indices are copied as they are, with no offset added, so they must already refer to the
        // new vertex numbering. With 6 held and 3 given, they land in slots 6 to 8 and the count
        // becomes 9.
        std::memcpy(Elements<int32_t>(receiver->m_Indices) + have, ManagedArrayElements(indices->_items), sizeof(int32_t) * size_t(m));
        receiver->m_IndexCount = have + m;
    }
}

// Replaces both vertices and indices with a list in which each three vertices in a row form a
// triangle. Six vertices give indices 0 to 5, two triangles with no shared corners. A null list
// changes nothing, while an empty one sets both counts to zero.
void VelmoEngine_UI_VertexHelper_AddTriangleStream(Helper* receiver, VertexList* verts, const VmMethodRecord*)
{
    corvan::vm::CodegenNullCheck(receiver);
    if (verts == nullptr)
        return;
    const int32_t n = LiveCount(verts);
    Reserve(receiver, n);
    ReserveIndices(receiver, n);
    // For an empty list the arrays may be null, so no element pointer is taken.
    const auto* source = n > 0 ? Elements<VelmoEngine_UIVertex>(verts->_items) : nullptr;
    int32_t* indices = n > 0 ? Elements<int32_t>(receiver->m_Indices) : nullptr;
    for (int32_t i = 0; i < n; ++i)
    {
        Store(receiver, i, source[i], true);
        indices[i] = i;
    }
    receiver->m_VertexCount = n;
    receiver->m_IndexCount = n;
}

// An index outside the vertices (AddTriangle does not check them) gives a zero vertex rather than reading past the
// arrays.
void VelmoEngine_UI_VertexHelper_ToTriangleStream(Helper* receiver, VertexList* output, const VmMethodRecord*)
{
    corvan::vm::CodegenNullCheck(receiver);
    if (output == nullptr)
        return;
    const int32_t n = receiver->m_IndexCount;
    // The output list's own array is reused when long enough, and its former items are overwritten
    // from the front. One vertex is written per index, so a quad of 4 vertices and 6 indices comes
    // out as 6.
    output->_items = Grown<VelmoEngine_UIVertex>(output->_items, n, VelmoEngine_UI_VertexHelper_ToTriangleStream_Uses().UIVertex_Array);
    auto* out = n > 0 ? Elements<VelmoEngine_UIVertex>(output->_items) : nullptr;
    const int32_t* indices = n > 0 ? Elements<int32_t>(receiver->m_Indices) : nullptr;
    for (int32_t i = 0; i < n; ++i)
    {
        const int32_t index = indices[i];
        out[i] = index >= 0 && index < receiver->m_VertexCount ? Load(receiver, index) : VelmoEngine_UIVertex{};
    }
    output->_size = n;
    // Managed list enumerators compare this number to notice a change, and writing the fields
    // directly bypasses the list methods that would raise it.
    output->_version += 1;
}

// Unlike Clear, this lets go of the arrays as well. The builder stays usable, since the next add
// allocates new ones.
void VelmoEngine_UI_VertexHelper_Dispose(Helper* receiver, const VmMethodRecord*)
{
    corvan::vm::CodegenNullCheck(receiver);
    receiver->m_Positions = receiver->m_Colors = receiver->m_Uv0 = receiver->m_Uv1 = receiver->m_Uv2 = receiver->m_Uv3 = nullptr;
    receiver->m_Normals = receiver->m_Tangents = receiver->m_Indices = nullptr;
    receiver->m_VertexCount = 0;
    receiver->m_IndexCount = 0;
}

// 65000 vertices or more raise after the mesh was cleared, so it stays empty.
void VelmoEngine_UI_VertexHelper_CopyToMesh(Helper* receiver, VelmoEngine_Mesh* mesh, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_UI_VertexHelper_CopyToMesh_Uses();
    VelmoEngine_Mesh_Clear(corvan::vm::CodegenNullCheck(mesh), true, nullptr);
    const int32_t n = corvan::vm::CodegenNullCheck(receiver)->m_VertexCount;
    if (n >= 65000)
    {
        auto* error = corvan::vm::NewObject<System_ArgumentException>(uses.ArgumentException);
        System_ArgumentException_ctor_Message(error, corvan::vm::NewStringFromUtf8(literals::kTooManyVertices), nullptr);
        corvan::vm::CodegenRaiseException(&error->object);
    }
    // Makes sure each array exists and holds n elements before the mesh is told to read that many.
    // For n of zero it allocates nothing, and the arrays may still be null.
    Reserve(receiver, n);
    // The mesh copies the first n elements of the builder's own arrays (the list forms of the setters do the same),
    // so a copy allocates nothing.
    auto channel = [&](VelmoEngine_Mesh_InternalShaderChannel which, VelmoEngine_Mesh_InternalVertexChannelType format, int32_t dim,
                       ManagedArrayHeader* values) {
        VelmoEngine_Mesh_SetArrayForChannelImpl(mesh, which, format, dim, reinterpret_cast<System_Array*>(values), n, nullptr);
    };
    auto floats = [&](VelmoEngine_Mesh_InternalShaderChannel which, int32_t dim, ManagedArrayHeader* values) {
        channel(which, VelmoEngine_Mesh_InternalVertexChannelType_Float, dim, values);
    };
    floats(VelmoEngine_Mesh_InternalShaderChannel_Vertex, 3, receiver->m_Positions);
    channel(VelmoEngine_Mesh_InternalShaderChannel_Color, VelmoEngine_Mesh_InternalVertexChannelType_Color, 4, receiver->m_Colors);
    floats(VelmoEngine_Mesh_InternalShaderChannel_TexCoord0, 2, receiver->m_Uv0);
    // An empty builder sets just the three channels above, with a count of zero.
    if (n > 0)
    {
        floats(VelmoEngine_Mesh_InternalShaderChannel_TexCoord1, 2, receiver->m_Uv1);
        floats(VelmoEngine_Mesh_InternalShaderChannel_TexCoord2, 2, receiver->m_Uv2);
        floats(VelmoEngine_Mesh_InternalShaderChannel_TexCoord3, 2, receiver->m_Uv3);
        floats(VelmoEngine_Mesh_InternalShaderChannel_Normal, 3, receiver->m_Normals);
        floats(VelmoEngine_Mesh_InternalShaderChannel_Tangent, 4, receiver->m_Tangents);
    }
    // The sub-mesh bounds are left to the whole recalculation just below, which does them too: computing them here as
    // well walked every vertex twice per copy.
    VelmoEngine_Mesh_SetTrianglesImpl(mesh, -1, reinterpret_cast<System_Array*>(receiver->m_Indices), receiver->m_IndexCount, false, nullptr);
    VelmoEngine_Mesh_RecalculateBounds(mesh, nullptr);
}
