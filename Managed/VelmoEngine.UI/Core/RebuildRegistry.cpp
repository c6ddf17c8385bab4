// Bodies of the rebuild registry, the graphic table and the vertex builder.
#include "Managed/VelmoEngine.UI/UISupport.h"

#include "Libraries/libcorvan/include/codegen/ExceptionHandling.h"
#include "Libraries/libcorvan/include/codegen/Raising.h"
#include "Libraries/libcorvan/include/codegen/Statics.h"

#include <algorithm>
#include <cstring>

using namespace velmo_ui;

namespace
{
using Registry = VelmoEngine_UI_CanvasRebuildRegistry;
}

void VelmoEngine_UI_CanvasRebuildRegistry_ctor(Registry* receiver, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_UI_CanvasRebuildRegistry_ctor_Uses();
    receiver->m_GraphicQueue = NewObjectList(uses.System_Collections_Generic_List_1_Object);
    auto* handler = corvan::vm::NewObject<VelmoEngine_Canvas_WillRenderCanvases>(uses.WillRenderCanvases);
    VelmoEngine_Canvas_WillRenderCanvases_ctor(handler, nullptr, reinterpret_cast<intptr_t>(uses.CanvasRebuildRegistry_PerformUpdate), nullptr);
    VelmoEngine_Canvas_add_willRenderCanvases(handler, nullptr);
}

Registry* VelmoEngine_UI_CanvasRebuildRegistry_get_instance(const VmMethodRecord*)
{
    const auto uses = VelmoEngine_UI_CanvasRebuildRegistry_get_instance_Uses();
    auto* statics = corvan::vm::StaticFieldsOf<VelmoEngine_UI_CanvasRebuildRegistry_StaticFields>(uses.CanvasRebuildRegistry);
    if (statics->s_Instance == nullptr)
    {
        auto* registry = corvan::vm::NewObject<Registry>(uses.CanvasRebuildRegistry);
        statics->s_Instance = registry;
        VelmoEngine_UI_CanvasRebuildRegistry_ctor(registry, nullptr);
    }
    return statics->s_Instance;
}

// Queued once however often it is marked; refused with one error while the graphic pass runs.
bool VelmoEngine_UI_CanvasRebuildRegistry_TryQueueGraphicRebuild(VelmoEngine_UI_Graphic* element, const VmMethodRecord*)
{
    Registry* registry = VelmoEngine_UI_CanvasRebuildRegistry_get_instance(nullptr);
    if (registry->m_PerformingGraphicUpdate)
    {
        LogError(Format(literals::kRebuildDuringGraphicPass, NameOf(reinterpret_cast<VelmoEngine_Object*>(element))));
        return false;
    }
    if (Contains(registry->m_GraphicQueue, element))
        return false;
    Append(registry->m_GraphicQueue, element);
    return true;
}

void VelmoEngine_UI_CanvasRebuildRegistry_Unqueue(VelmoEngine_UI_Graphic* element, const VmMethodRecord*)
{
    Registry* registry = VelmoEngine_UI_CanvasRebuildRegistry_get_instance(nullptr);
    if (!registry->m_PerformingGraphicUpdate)
        RemoveItem(registry->m_GraphicQueue, element);
}

bool VelmoEngine_UI_CanvasRebuildRegistry_IsRebuildingGraphics(const VmMethodRecord*)
{
    return VelmoEngine_UI_CanvasRebuildRegistry_get_instance(nullptr)->m_PerformingGraphicUpdate;
}

// A throwing element is logged and dropped; the pass still resets its flag and empties its queue.
void VelmoEngine_UI_CanvasRebuildRegistry_PerformUpdate(const VmMethodRecord*)
{
    const auto uses = VelmoEngine_UI_CanvasRebuildRegistry_PerformUpdate_Uses();
    Registry* registry = VelmoEngine_UI_CanvasRebuildRegistry_get_instance(nullptr);
    registry->m_PerformingGraphicUpdate = true;
    ObjectList* queue = registry->m_GraphicQueue;
    for (int32_t i = CountOf(queue) - 1; i >= 0; --i)
    {
        auto* element = ItemOf<VelmoEngine_UI_Graphic>(queue, i);
        if (!IsAlive(element))
            System_Collections_Generic_List_1_Object_RemoveAt(queue, i, nullptr);
    }
    for (int phase = VelmoEngine_UI_RebuildPhase_BeforeRender; phase <= VelmoEngine_UI_RebuildPhase_LateBeforeRender; ++phase)
        for (int32_t i = 0; i < CountOf(queue); ++i)
        {
            auto* element = ItemOf<VelmoEngine_UI_Graphic>(queue, i);
            corvan::vm::TryCatch([&] { VelmoEngine_UI_Graphic_RebuildForPhase_Virtual(element, static_cast<VelmoEngine_UI_RebuildPhase>(phase)); },
                                 uses.Exception, [](CorvanObject* error) { VelmoEngine_Debug_LogException(reinterpret_cast<System_Exception*>(error), nullptr); });
        }
    ClearList(queue);
    registry->m_PerformingGraphicUpdate = false;
}

void VelmoEngine_UI_GraphicTable_cctor(const VmMethodRecord*)
{
    const auto uses = VelmoEngine_UI_GraphicTable_cctor_Uses();
    auto* statics = static_cast<VelmoEngine_UI_GraphicTable_StaticFields*>(uses.GraphicTable->static_data);
    statics->s_Graphics = NewObjectList(uses.System_Collections_Generic_List_1_Object);
    statics->s_Scratch = NewObjectList(uses.System_Collections_Generic_List_1_Object);
}

// A missing canvas registers nothing.
void VelmoEngine_UI_GraphicTable_AddGraphic(VelmoEngine_Canvas* canvas, VelmoEngine_UI_Graphic* graphic, const VmMethodRecord*)
{
    if (!IsAlive(canvas))
        return;
    auto* statics = corvan::vm::StaticFieldsOf<VelmoEngine_UI_GraphicTable_StaticFields>(VelmoEngine_UI_GraphicTable_AddGraphic_Uses().GraphicTable);
    if (!Contains(statics->s_Graphics, graphic))
        Append(statics->s_Graphics, graphic);
}

void VelmoEngine_UI_GraphicTable_RemoveGraphic(VelmoEngine_Canvas* canvas, VelmoEngine_UI_Graphic* graphic, const VmMethodRecord*)
{
    if (!IsAlive(canvas))
        return;
    auto* statics = corvan::vm::StaticFieldsOf<VelmoEngine_UI_GraphicTable_StaticFields>(VelmoEngine_UI_GraphicTable_RemoveGraphic_Uses().GraphicTable);
    RemoveItem(statics->s_Graphics, graphic);
}

// Graphics whose object was destroyed leave the table here.
ObjectList* VelmoEngine_UI_GraphicTable_GraphicsOf(VelmoEngine_Canvas* canvas, const VmMethodRecord*)
{
    auto* statics = corvan::vm::StaticFieldsOf<VelmoEngine_UI_GraphicTable_StaticFields>(VelmoEngine_UI_GraphicTable_GraphicsOf_Uses().GraphicTable);
    ClearList(statics->s_Scratch);
    for (int32_t i = CountOf(statics->s_Graphics) - 1; i >= 0; --i)
        if (!IsAlive(ItemOf<VelmoEngine_UI_Graphic>(statics->s_Graphics, i)))
            System_Collections_Generic_List_1_Object_RemoveAt(statics->s_Graphics, i, nullptr);
    for (int32_t i = 0; i < CountOf(statics->s_Graphics); ++i)
    {
        auto* graphic = ItemOf<VelmoEngine_UI_Graphic>(statics->s_Graphics, i);
        if (IsAlive(canvas) && SameObject(graphic->m_Canvas, canvas))
            Append(statics->s_Scratch, graphic);
    }
    return statics->s_Scratch;
}

// The vertex builder keeps growing arrays with counts.
void VelmoEngine_UI_VertexHelper_Clear(VelmoEngine_UI_VertexHelper* receiver, const VmMethodRecord*)
{
    corvan::vm::CodegenNullCheck(receiver)->m_VertexCount = 0;
    receiver->m_IndexCount = 0;
}
int32_t VelmoEngine_UI_VertexHelper_get_currentVertCount(VelmoEngine_UI_VertexHelper* receiver, const VmMethodRecord*)
{
    return corvan::vm::CodegenNullCheck(receiver)->m_VertexCount;
}
int32_t VelmoEngine_UI_VertexHelper_get_currentIndexCount(VelmoEngine_UI_VertexHelper* receiver, const VmMethodRecord*)
{
    return corvan::vm::CodegenNullCheck(receiver)->m_IndexCount;
}

namespace
{
template <typename E>
ManagedArrayHeader* Grown(ManagedArrayHeader* array, int32_t needed, VmClassRecord* arrayClass)
{
    const int32_t have = array == nullptr ? 0 : static_cast<int32_t>(corvan::vm::ArrayLength(array));
    if (needed <= have)
        return array;
    ManagedArrayHeader* grown = corvan::vm::CodegenNewVector(arrayClass, std::max(needed, std::max(8, have * 2)));
    if (have > 0)
        std::memcpy(ManagedArrayElements(grown), ManagedArrayElements(array), sizeof(E) * size_t(have));
    return grown;
}

template <typename E>
ManagedArrayHeader* Exact(ManagedArrayHeader* array, int32_t count, VmClassRecord* arrayClass)
{
    ManagedArrayHeader* exact = corvan::vm::CodegenNewVector(arrayClass, count);
    if (count > 0)
        std::memcpy(ManagedArrayElements(exact), ManagedArrayElements(array), sizeof(E) * size_t(count));
    return exact;
}
} // namespace

void VelmoEngine_UI_VertexHelper_AddVertex(VelmoEngine_UI_VertexHelper* receiver, VelmoEngine_Vector3 position, VelmoEngine_Color32 color, VelmoEngine_Vector2 uv0,
                                           const VmMethodRecord*)
{
    const auto uses = VelmoEngine_UI_VertexHelper_AddVertex_Uses();
    const int32_t n = corvan::vm::CodegenNullCheck(receiver)->m_VertexCount;
    receiver->m_Positions = Grown<VelmoEngine_Vector3>(receiver->m_Positions, n + 1, uses.Vector3_Array);
    receiver->m_Colors = Grown<VelmoEngine_Color32>(receiver->m_Colors, n + 1, uses.Color32_Array);
    receiver->m_Uv0 = Grown<VelmoEngine_Vector2>(receiver->m_Uv0, n + 1, uses.Vector2_Array);
    static_cast<VelmoEngine_Vector3*>(ManagedArrayElements(receiver->m_Positions))[n] = position;
    static_cast<VelmoEngine_Color32*>(ManagedArrayElements(receiver->m_Colors))[n] = color;
    static_cast<VelmoEngine_Vector2*>(ManagedArrayElements(receiver->m_Uv0))[n] = uv0;
    receiver->m_VertexCount = n + 1;
}

// Indices are not validated here: the canvas drops a record whose index lies outside its mesh.
void VelmoEngine_UI_VertexHelper_AddTriangle(VelmoEngine_UI_VertexHelper* receiver, int32_t idx0, int32_t idx1, int32_t idx2, const VmMethodRecord*)
{
    const int32_t n = corvan::vm::CodegenNullCheck(receiver)->m_IndexCount;
    receiver->m_Indices = Grown<int32_t>(receiver->m_Indices, n + 3, VelmoEngine_UI_VertexHelper_AddTriangle_Uses().System_Int32_Array);
    int32_t* indices = static_cast<int32_t*>(ManagedArrayElements(receiver->m_Indices));
    indices[n] = idx0;
    indices[n + 1] = idx1;
    indices[n + 2] = idx2;
    receiver->m_IndexCount = n + 3;
}

// 65000 vertices or more raise after the mesh was cleared, so it stays empty.
void VelmoEngine_UI_VertexHelper_CopyToMesh(VelmoEngine_UI_VertexHelper* receiver, VelmoEngine_Mesh* mesh, const VmMethodRecord*)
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
    VelmoEngine_Mesh_set_vertices(mesh, Exact<VelmoEngine_Vector3>(receiver->m_Positions, n, uses.Vector3_Array), nullptr);
    VelmoEngine_Mesh_set_colors32(mesh, Exact<VelmoEngine_Color32>(receiver->m_Colors, n, uses.Color32_Array), nullptr);
    VelmoEngine_Mesh_set_uv(mesh, Exact<VelmoEngine_Vector2>(receiver->m_Uv0, n, uses.Vector2_Array), nullptr);
    VelmoEngine_Mesh_set_triangles(mesh, Exact<int32_t>(receiver->m_Indices, receiver->m_IndexCount, uses.System_Int32_Array), nullptr);
    VelmoEngine_Mesh_RecalculateBounds(mesh, nullptr);
}
