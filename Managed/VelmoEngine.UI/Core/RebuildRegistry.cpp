// Bodies of the rebuild registry, the graphic table and the vertex builder.
#include "Managed/VelmoEngine.UI/Core/GraphicTableLists.h"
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
    receiver->m_LayoutQueue = NewObjectList(uses.System_Collections_Generic_List_1_Object);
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

namespace
{
// The element as the registry's messages name it: an engine object by its name, anything else by its text form.
std::string ElementText(CorvanObject* element)
{
    auto* object = reinterpret_cast<VelmoEngine_Object*>(
        corvan::vm::IsInstClass(element, VelmoEngine_UI_CanvasRebuildRegistry_IsUsableElement_Uses().Object));
    if (object != nullptr || element == nullptr)
        return NameOf(object);
    ManagedStringHeader* text = System_Object_ToString_Virtual(reinterpret_cast<System_Object*>(element));
    return text != nullptr ? corvan::vm::StringToUtf8(text) : std::string();
}
} // namespace

// Queued once however often it is marked; refused with one error while the graphic pass runs.
bool VelmoEngine_UI_CanvasRebuildRegistry_TryQueueGraphicRebuild(CorvanObject* element, const VmMethodRecord*)
{
    Registry* registry = VelmoEngine_UI_CanvasRebuildRegistry_get_instance(nullptr);
    if (registry->m_PerformingGraphicUpdate)
    {
        LogError(Format(literals::kRebuildDuringGraphicPass, ElementText(element)));
        return false;
    }
    if (Contains(registry->m_GraphicQueue, element))
        return false;
    Append(registry->m_GraphicQueue, element);
    return true;
}

// Whether queued or not, the element is told its graphic rebuild is done.
void VelmoEngine_UI_CanvasRebuildRegistry_Unqueue(CorvanObject* element, const VmMethodRecord*)
{
    corvan::vm::CodegenNullCheck(element);
    Registry* registry = VelmoEngine_UI_CanvasRebuildRegistry_get_instance(nullptr);
    if (registry->m_PerformingGraphicUpdate)
    {
        LogError(Format(literals::kUnqueueDuringRebuild, ElementText(element)));
        return;
    }
    VelmoEngine_UI_IRebuildElement_OnGraphicRebuildDone_Interface(element);
    RemoveItem(registry->m_GraphicQueue, element);
}

bool VelmoEngine_UI_CanvasRebuildRegistry_IsUsableElement(CorvanObject* element, const VmMethodRecord*)
{
    if (element == nullptr)
        return false;
    CorvanObject* object = corvan::vm::IsInstClass(element, VelmoEngine_UI_CanvasRebuildRegistry_IsUsableElement_Uses().Object);
    return object == nullptr || IsAlive(reinterpret_cast<VelmoEngine_Object*>(object));
}

bool VelmoEngine_UI_CanvasRebuildRegistry_IsRebuildingGraphics(const VmMethodRecord*)
{
    return VelmoEngine_UI_CanvasRebuildRegistry_get_instance(nullptr)->m_PerformingGraphicUpdate;
}

bool VelmoEngine_UI_CanvasRebuildRegistry_TryQueueLayoutRebuild(VelmoEngine_UI_LayoutRebuild* element, const VmMethodRecord*)
{
    Registry* registry = VelmoEngine_UI_CanvasRebuildRegistry_get_instance(nullptr);
    if (registry->m_PerformingLayoutUpdate)
        return false;
    for (int32_t i = 0; i < CountOf(registry->m_LayoutQueue); ++i)
        if (ItemOf<VelmoEngine_UI_LayoutRebuild>(registry->m_LayoutQueue, i)->m_RootHash == corvan::vm::CodegenNullCheck(element)->m_RootHash)
            return false;
    Append(registry->m_LayoutQueue, element);
    return true;
}

bool VelmoEngine_UI_CanvasRebuildRegistry_IsRebuildingLayout(const VmMethodRecord*)
{
    return VelmoEngine_UI_CanvasRebuildRegistry_get_instance(nullptr)->m_PerformingLayoutUpdate;
}

// Roots nearer the top of the hierarchy first, so a group is laid out before the groups inside it; a job queued during
// a phase takes the phases after it. Jobs of destroyed roots are dropped; every job goes back to its pool and the
// queue is emptied whatever a job raised.
void VelmoEngine_UI_CanvasRebuildRegistry_PerformLayoutUpdate(const VmMethodRecord*)
{
    const auto uses = VelmoEngine_UI_CanvasRebuildRegistry_PerformLayoutUpdate_Uses();
    Registry* registry = VelmoEngine_UI_CanvasRebuildRegistry_get_instance(nullptr);
    ObjectList* queue = registry->m_LayoutQueue;
    VelmoEngine_UI_LayoutRebuild_MarkDeferred(nullptr);
    registry->m_PerformingLayoutUpdate = true;
    auto logged = [](CorvanObject* error) { VelmoEngine_Debug_LogException(reinterpret_cast<System_Exception*>(error), nullptr); };
    for (int32_t i = CountOf(queue) - 1; i >= 0; --i)
        if (VelmoEngine_UI_LayoutRebuild_IsDestroyed(ItemOf<VelmoEngine_UI_LayoutRebuild>(queue, i), nullptr))
        {
            VelmoEngine_UI_LayoutRebuild_OnLayoutRebuildDone(ItemOf<VelmoEngine_UI_LayoutRebuild>(queue, i), nullptr);
            System_Collections_Generic_List_1_Object_RemoveAt(queue, i, nullptr);
        }
    auto depthOf = [](VelmoEngine_UI_LayoutRebuild* job) {
        int32_t depth = 0;
        for (VelmoEngine_Transform* t = VelmoEngine_Transform_get_parent(corvan::vm::AsBase<VelmoEngine_Transform>(job->m_Root), nullptr); IsAlive(t);
             t = VelmoEngine_Transform_get_parent(t, nullptr))
            ++depth;
        return depth;
    };
    // A stable insertion sort in place: the jobs stay referenced by the list throughout.
    for (int32_t i = 1; i < CountOf(queue); ++i)
    {
        auto* job = ItemOf<VelmoEngine_UI_LayoutRebuild>(queue, i);
        const int32_t depth = depthOf(job);
        int32_t j = i;
        while (j > 0 && depthOf(ItemOf<VelmoEngine_UI_LayoutRebuild>(queue, j - 1)) > depth)
        {
            System_Collections_Generic_List_1_Object_set_Item(queue, j, ItemOf(queue, j - 1), nullptr);
            --j;
        }
        System_Collections_Generic_List_1_Object_set_Item(queue, j, reinterpret_cast<CorvanObject*>(job), nullptr);
    }
    for (int phase = VelmoEngine_UI_RebuildPhase_BeforeLayout; phase <= VelmoEngine_UI_RebuildPhase_AfterLayout; ++phase)
        for (int32_t i = 0; i < CountOf(queue); ++i)
        {
            auto* job = ItemOf<VelmoEngine_UI_LayoutRebuild>(queue, i);
            corvan::vm::TryCatch([&] { VelmoEngine_UI_LayoutRebuild_RebuildForPhase(job, static_cast<VelmoEngine_UI_RebuildPhase>(phase), nullptr); },
                                 uses.Exception, logged);
        }
    for (int32_t i = 0; i < CountOf(queue); ++i)
        VelmoEngine_UI_LayoutRebuild_OnLayoutRebuildDone(ItemOf<VelmoEngine_UI_LayoutRebuild>(queue, i), nullptr);
    ClearList(queue);
    registry->m_PerformingLayoutUpdate = false;
}

// Null and destroyed elements leave the queue first (a destroyed one told it is done); an element's error is logged
// with its transform and the pass goes on; every element left is told it is done, and the flag is reset and the queue
// emptied whatever a rebuild raised.
void VelmoEngine_UI_CanvasRebuildRegistry_PerformUpdate(const VmMethodRecord*)
{
    const auto uses = VelmoEngine_UI_CanvasRebuildRegistry_PerformUpdate_Uses();
    VelmoEngine_UI_CanvasRebuildRegistry_PerformLayoutUpdate(nullptr);
    // Layout is final here, so clip rectangles come from final positions.
    VelmoEngine_UI_ClipperTable_CullAll(nullptr);
    Registry* registry = VelmoEngine_UI_CanvasRebuildRegistry_get_instance(nullptr);
    ObjectList* queue = registry->m_GraphicQueue;
    for (int32_t i = CountOf(queue) - 1; i >= 0; --i)
    {
        CorvanObject* element = ItemOf(queue, i);
        if (element == nullptr)
            System_Collections_Generic_List_1_Object_RemoveAt(queue, i, nullptr);
        else if (VelmoEngine_UI_IRebuildElement_IsDestroyed_Interface(element))
        {
            System_Collections_Generic_List_1_Object_RemoveAt(queue, i, nullptr);
            VelmoEngine_UI_IRebuildElement_OnGraphicRebuildDone_Interface(element);
        }
    }
    registry->m_PerformingGraphicUpdate = true;
    corvan::vm::TryFinally(
        [&] {
            for (int phase = VelmoEngine_UI_RebuildPhase_BeforeRender; phase <= VelmoEngine_UI_RebuildPhase_LateBeforeRender; ++phase)
                for (int32_t i = 0; i < CountOf(queue); ++i)
                {
                    CorvanObject* element = ItemOf(queue, i);
                    if (!VelmoEngine_UI_CanvasRebuildRegistry_IsUsableElement(element, nullptr))
                        continue;
                    corvan::vm::TryCatch(
                        [&] { VelmoEngine_UI_IRebuildElement_RebuildForPhase_Interface(element, static_cast<VelmoEngine_UI_RebuildPhase>(phase)); },
                        uses.Exception, [&](CorvanObject* error) {
                            // An element that destroyed itself has no transform to name.
                            VelmoEngine_Object* context = nullptr;
                            if (VelmoEngine_UI_CanvasRebuildRegistry_IsUsableElement(element, nullptr))
                                context = reinterpret_cast<VelmoEngine_Object*>(VelmoEngine_UI_IRebuildElement_get_transform_Interface(element));
                            VelmoEngine_Debug_LogException_Context(reinterpret_cast<System_Exception*>(error), context, nullptr);
                        });
                }
            for (int32_t i = 0; i < CountOf(queue); ++i)
                VelmoEngine_UI_IRebuildElement_OnGraphicRebuildDone_Interface(ItemOf(queue, i));
        },
        [&] {
            ClearList(queue);
            registry->m_PerformingGraphicUpdate = false;
        });
}

void VelmoEngine_UI_GraphicTable_cctor(const VmMethodRecord*)
{
    const auto uses = VelmoEngine_UI_GraphicTable_cctor_Uses();
    auto* statics = static_cast<VelmoEngine_UI_GraphicTable_StaticFields*>(uses.GraphicTable->static_data);
    statics->s_Canvases = NewObjectList(uses.System_Collections_Generic_List_1_Object);
    statics->s_CanvasGraphics = NewObjectList(uses.System_Collections_Generic_List_1_Object);
    statics->s_Scratch = NewObjectList(uses.System_Collections_Generic_List_1_Object);
}

namespace
{
using TableStatics = VelmoEngine_UI_GraphicTable_StaticFields;

// Destroyed canvases leave the table with their lists.
void ForgetDestroyedCanvases(TableStatics* statics)
{
    for (int32_t i = CountOf(statics->s_Canvases) - 1; i >= 0; --i)
        if (!IsAlive(ItemOf<VelmoEngine_Canvas>(statics->s_Canvases, i)))
        {
            System_Collections_Generic_List_1_Object_RemoveAt(statics->s_Canvases, i, nullptr);
            System_Collections_Generic_List_1_Object_RemoveAt(statics->s_CanvasGraphics, i, nullptr);
        }
}

// The canvas's list, or none when it has none. A canvas is found by reference first (a handful of canvases), then by
// the engine's equality.
ObjectList* ListOf(TableStatics* statics, VelmoEngine_Canvas* canvas)
{
    const int32_t n = CountOf(statics->s_Canvases);
    for (int32_t i = 0; i < n; ++i)
        if (ItemOf<VelmoEngine_Canvas>(statics->s_Canvases, i) == canvas)
            return ItemOf<ObjectList>(statics->s_CanvasGraphics, i);
    for (int32_t i = 0; i < n; ++i)
        if (SameObject(ItemOf<VelmoEngine_Canvas>(statics->s_Canvases, i), canvas))
            return ItemOf<ObjectList>(statics->s_CanvasGraphics, i);
    return nullptr;
}
} // namespace

// A missing canvas registers nothing.
void VelmoEngine_UI_GraphicTable_AddGraphic(VelmoEngine_Canvas* canvas, VelmoEngine_UI_Graphic* graphic, const VmMethodRecord*)
{
    if (!IsAlive(canvas))
        return;
    const auto uses = VelmoEngine_UI_GraphicTable_AddGraphic_Uses();
    auto* statics = corvan::vm::StaticFieldsOf<TableStatics>(uses.GraphicTable);
    ForgetDestroyedCanvases(statics);
    ObjectList* graphics = ListOf(statics, canvas);
    if (graphics == nullptr)
    {
        graphics = NewObjectList(uses.System_Collections_Generic_List_1_Object);
        Append(statics->s_Canvases, canvas);
        Append(statics->s_CanvasGraphics, graphics);
    }
    if (!Contains(graphics, graphic))
        Append(graphics, graphic);
}

void VelmoEngine_UI_GraphicTable_RemoveGraphic(VelmoEngine_Canvas* canvas, VelmoEngine_UI_Graphic* graphic, const VmMethodRecord*)
{
    if (!IsAlive(canvas))
        return;
    auto* statics = corvan::vm::StaticFieldsOf<TableStatics>(VelmoEngine_UI_GraphicTable_RemoveGraphic_Uses().GraphicTable);
    if (ObjectList* graphics = ListOf(statics, canvas))
        RemoveItem(graphics, graphic);
}

// A graphic counts for the canvas it names now: one whose canvas changed without leaving this list (found again while
// inactive) is left out of the answer, as before the table kept one list per canvas; only then is the answer a copy.
ObjectList* velmo_ui::GraphicsOfCanvas(VelmoEngine_Canvas* canvas, bool dropDestroyed)
{
    auto* statics = corvan::vm::StaticFieldsOf<TableStatics>(VelmoEngine_UI_GraphicTable_GraphicsOf_Uses().GraphicTable);
    ClearList(statics->s_Scratch);
    ForgetDestroyedCanvases(statics);
    if (!IsAlive(canvas))
        return statics->s_Scratch;
    ObjectList* graphics = ListOf(statics, canvas);
    if (graphics == nullptr)
        return statics->s_Scratch;
    bool allOfCanvas = true;
    // The liveness test and the removal run no outside code: the storage is read in place (a removal shifts items
    // within it).
    CorvanObject* const* items = ItemsOf(graphics);
    for (int32_t i = CountOf(graphics) - 1; i >= 0; --i)
    {
        auto* graphic = reinterpret_cast<VelmoEngine_UI_Graphic*>(items[i]);
        if (dropDestroyed && !IsAlive(graphic))
        {
            System_Collections_Generic_List_1_Object_RemoveAt(graphics, i, nullptr);
            items = ItemsOf(graphics);
        }
        else if (graphic != nullptr && graphic->m_Canvas != canvas && !SameObject(graphic->m_Canvas, canvas))
            allOfCanvas = false;
    }
    if (allOfCanvas)
        return graphics;
    for (int32_t i = 0; i < CountOf(graphics); ++i)
    {
        auto* graphic = ItemOf<VelmoEngine_UI_Graphic>(graphics, i);
        if (graphic != nullptr && SameObject(graphic->m_Canvas, canvas))
            Append(statics->s_Scratch, graphic);
    }
    return statics->s_Scratch;
}

ObjectList* velmo_ui::TableListOfCanvas(VelmoEngine_Canvas* canvas)
{
    auto* statics = corvan::vm::StaticFieldsOf<TableStatics>(VelmoEngine_UI_GraphicTable_GraphicsOf_Uses().GraphicTable);
    ForgetDestroyedCanvases(statics);
    return IsAlive(canvas) ? ListOf(statics, canvas) : nullptr;
}

// Graphics whose object was destroyed leave the table here.
ObjectList* VelmoEngine_UI_GraphicTable_GraphicsOf(VelmoEngine_Canvas* canvas, const VmMethodRecord*)
{
    return GraphicsOfCanvas(canvas, true);
}

// The vertex builder's bodies are in VertexHelper.cpp.
