// A canvas's element list: collecting its renderers in hierarchy order (placeholders for nested
// canvases), absolute depths, and the per-frame update that applies queued changes and starts the
// batch build.
#include <algorithm>
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform/RectTransform.h"
#include "Runtime/Foundation/Math/ActiveColorSpace.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasManager.h"
#include "Runtime/UI/CanvasRenderer.h"

namespace UI
{
namespace
{
Transform* TransformOf(const Velmo::Component& component)
{
    GameObject* go = component.GetGameObject();
    return go != nullptr ? static_cast<Transform*>(go->GetTransformComponent()) : nullptr;
}

// Handed to the batch build as materialExists. An id that resolves to nothing, or to an object
// whose type record is not exactly Material's, counts as no material.
bool LiveMaterial(int32_t id)
{
    Object* object = PPtrBase::Resolve(id);
    return object != nullptr && object->GetTypeRecord() == Material::GetTypeRecordStatic();
}

// The counter advances once per placeholder, not per renderer. It is a float because it is stored
// as the child's m_SiblingOrder, where -1 means no placeholder yet.
struct CollectState
{
    Canvas* canvas;
    float counter;
};
}  // namespace

// Element and slot are pushed together, so one index serves both arrays. m_Slots keeps the slot's
// address, so the slot must be detached or cleared before it goes away. A renderer with a pop
// instruction is attached twice, through two slots.
int32_t Canvas::AttachRenderer(CanvasRenderer& renderer, bool pop)
{
    CanvasRendererSlot& slot = renderer.GetSlot(pop);
    CanvasElement element;
    element.elementIndex = int32_t(m_Elements.size());
    m_Elements.push_back(element);
    slot.canvas = this;
    slot.elementIndex = element.elementIndex;
    slot.slotIndex = element.elementIndex;
    slot.owner = &renderer;
    slot.pop = pop;
    m_Slots.push_back(&slot);
    renderer.NotePopSlot();
    MarkDirty();
    renderer.OnAttached(pop);
    return element.elementIndex;
}

// Nothing is erased from either array, so the indices held by other slots stay right until
// ClearElementList empties both. A slot attached to another canvas is left alone.
void Canvas::DetachSlot(CanvasRendererSlot& slot)
{
    if (slot.canvas != this)
        return;
    if (slot.elementIndex >= 0 && size_t(slot.elementIndex) < m_Elements.size())
    {
        CanvasElement& element = m_Elements[size_t(slot.elementIndex)];
        if (element.mesh != nullptr)
        {
            element.mesh->Release();
            // Nulled so that ClearElementList does not release the same reference again.
            element.mesh = nullptr;
        }
    }
    if (slot.slotIndex >= 0 && size_t(slot.slotIndex) < m_Slots.size())
        m_Slots[size_t(slot.slotIndex)] = nullptr;
    slot.canvas = nullptr;
    slot.elementIndex = -1;
    slot.slotIndex = -1;
    slot.absoluteDepth = -1;
    if (slot.owner != nullptr)
        slot.owner->NotePopSlot();
    MarkDirty();
}

void Canvas::ClearElementList()
{
    // The build was given a pointer into m_Elements, so it must finish before the array is emptied
    // and its mesh references dropped.
    WaitForBatchJob();
    for (CanvasRendererSlot* slot : m_Slots)
        if (slot != nullptr && slot->canvas == this)
        {
            slot->canvas = nullptr;
            slot->elementIndex = -1;
            slot->slotIndex = -1;
            slot->absoluteDepth = -1;
            if (slot->owner != nullptr)
                slot->owner->NotePopSlot();
        }
    for (CanvasElement& element : m_Elements)
        if (element.mesh != nullptr)
        {
            element.mesh->Release();
            element.mesh = nullptr;
        }
    m_Slots.clear();
    m_Elements.clear();
    m_VertexTotal = 0;
    m_IndexTotal = 0;
}

void Canvas::RebuildElementOrder()
{
    ClearElementList();
    RefreshRootTransformMatrix();
    // Marks every child as having no placeholder, which lets the walk add at most one per child
    // however many renderers lie beneath it.
    for (Canvas* child : m_ChildCanvases)
        child->m_SiblingOrder = -1.0f;
    Transform* root = TransformOf(*this);
    CollectState state{this, 0.0f};
    struct Walker
    {
        static void Visit(CollectState& s, Transform& t)
        {
            GameObject* go = t.GetGameObject();
            CanvasRenderer* renderer = go != nullptr ? go->FindComponent<CanvasRenderer>() : nullptr;
            if (renderer == nullptr || !go->ComputeActiveInHierarchy())
            {
                // An object without a renderer, or an inactive one, adds no element, but its
                // children are still visited.
                VisitChildren(s, t);
                return;
            }
            Canvas* nearest = renderer->FindNearestCanvas();
            if (nearest == s.canvas)
            {
                renderer->SetCanvas(s.canvas);
                s.canvas->AttachRenderer(*renderer, false);
                VisitChildren(s, t);
                // The pop element comes after the whole subtree: a renderer R with a child C gives
                // R, C, R again.
                if (renderer->GetHasPopInstruction() && go->ComputeActiveInHierarchy())
                    s.canvas->AttachRenderer(*renderer, true);
                return;
            }
            // Climbs to the canvas directly below this one. With canvases A over B over C, a
            // renderer in C met while collecting A leads to B, whose placeholder then stands for
            // both.
            Canvas* child = nearest;
            while (child != nullptr && child->m_ParentCanvas != s.canvas)
                child = child->m_ParentCanvas;
            if (child == nullptr || child->m_OverrideSorting)
            {
                VisitChildren(s, t);
                return;
            }
            // The subtree is not entered here: its renderers belong to the child canvas, which
            // collects them in its own rebuild.
            if (child->m_SiblingOrder == -1.0f)
                s.canvas->AppendPlaceholder(*child, s.counter);
        }
        static void VisitChildren(CollectState& s, Transform& t)
        {
            for (size_t i = 0; i < t.GetChildCount(); ++i)
                Visit(s, *t.GetChild(i));
        }
    };
    if (root != nullptr)
        Walker::Visit(state, *root);
    // Child order.
    const bool sortByLayer = GetRenderMode() != kCanvasScreenSpaceOverlay;
    // Drawing and NumberSlots pair children with placeholders by position alone, so this order
    // decides which child fills which placeholder. Children without a placeholder go last among
    // equals: sibling orders 1, -1, 0 become 0, 1, -1.
    std::stable_sort(m_ChildCanvases.begin(), m_ChildCanvases.end(), [sortByLayer](Canvas* a, Canvas* b) {
        if (sortByLayer && int16_t(a->m_SortingLayerValue) != int16_t(b->m_SortingLayerValue))
            return int16_t(a->m_SortingLayerValue) < int16_t(b->m_SortingLayerValue);
        int32_t oa = a->GetSortingCanvas()->m_SortingOrder, ob = b->GetSortingCanvas()->m_SortingOrder;
        if (oa != ob)
            return oa < ob;
        if (a->m_SiblingOrder == -1.0f || b->m_SiblingOrder == -1.0f)
            return a->m_SiblingOrder != -1.0f && b->m_SiblingOrder == -1.0f;
        return a->m_SiblingOrder < b->m_SiblingOrder;
    });
    int32_t counter = 0;
    // Numbering restarts from the sorting canvas, because a change in this list shifts the depths
    // of everything numbered after it.
    GetSortingCanvas()->NumberSlots(counter);
    // Done last, after the MarkDirty calls of the walk, so the order ends clean while the batches
    // stay due for UpdateCanvasBatches.
    m_DirtyFlags = uint16_t((m_DirtyFlags & ~kCanvasOrderDirty) | kCanvasBatchesDirty);
}

void Canvas::AppendPlaceholder(Canvas& child, float& counter)
{
    CanvasElement element;
    element.nestedCanvas = 1;
    element.elementIndex = int32_t(m_Elements.size());
    Transform* childTransform = TransformOf(child);
    if (childTransform != nullptr)
        element.localToCanvas = m_RootWorldToLocal * childTransform->ComputeLocalToWorldMatrix();
    if (childTransform != nullptr && childTransform->GetTypeRecord() == RectTransform::GetTypeRecordStatic())
    {
        RectTransform::Rect r = static_cast<RectTransform*>(childTransform)->ComputedRect();
        element.localBounds = CanvasBox{Vector3f(r.x, r.y, 0), Vector3f(r.x + r.width, r.y + r.height, 0)};
    }
    // Needs the matrix and local bounds set above. Without a RectTransform the local bounds stay
    // empty.
    UpdateElementCanvasBounds(element);
    element.groupAlpha = child.GetInheritedGroupAlpha();
    m_Elements.push_back(element);
    // The null slot keeps slots and elements aligned and tells NumberSlots to descend into a child
    // here.
    m_Slots.push_back(nullptr);
    child.m_SiblingOrder = counter;
    counter += 1.0f;
}

// Depths run through nested canvases in one sequence: slots A, null, B with a child of two
// renderers give A 0, the child's 1 and 2, and B 3. Children left without a null slot are numbered
// at the end.
void Canvas::NumberSlots(int32_t& counter)
{
    size_t nextChild = 0;
    for (size_t i = 0; i < m_Slots.size(); ++i)
    {
        if (m_Slots[i] != nullptr)
            m_Slots[i]->absoluteDepth = counter++;
        else if (nextChild < m_ChildCanvases.size())
            m_ChildCanvases[nextChild++]->NumberSlots(counter);
    }
    for (; nextChild < m_ChildCanvases.size(); ++nextChild)
        m_ChildCanvases[nextChild]->NumberSlots(counter);
}

void Canvas::UpdateCanvasBatches(bool driveTransforms)
{
    WaitForBatchJob();
    if (driveTransforms)
        UpdateCanvasRectTransform(false);
    const float alpha = GetInheritedGroupAlpha();
    // The rebuild comes before the queued changes, since it replaces the elements those changes
    // are written into.
    if (m_DirtyFlags & kCanvasOrderDirty)
        RebuildElementOrder();
    if (CanvasManager* manager = GetCanvasManager())
        manager->ApplyRendererChanges(this);
    if (m_DirtyFlags & kCanvasBatchesDirty)
    {
        CanvasBatchParameters parameters;
        Canvas* root = GetRootCanvas();
        parameters.screenSpace = GetRenderMode() != kCanvasWorldSpace;
        parameters.bucketSize = root->m_SortingBucketNormalizedSize > 0.0f ? root->m_SortingBucketNormalizedSize : 0.1f;
        parameters.channelFlags = m_AdditionalShaderChannelsFlag;
        parameters.linear = GetActiveColorSpace() == 1;
        parameters.materialExists = &LiveMaterial;
        GetDefaultMaterialIDs(parameters.vertexAlphaMaterials);
        Transform* t = TransformOf(*this);
        if (t != nullptr && t->GetTypeRecord() == RectTransform::GetTypeRecordStatic())
        {
            RectTransform::Rect r = static_cast<RectTransform*>(t)->ComputedRect();
            parameters.canvasCellSize = CanvasCellSizeFromRect(r.width, r.height, parameters.bucketSize);
        }
        else
            parameters.canvasCellSize = 120;
        // At zero alpha the build gets no elements, so the canvas yields no geometry, yet the
        // dirty flag is still cleared.
        const int count = alpha > 0.0f ? int(m_Elements.size()) : 0;
        ScheduleCanvasBatchBuild(m_BatchData, m_Elements.data(), count, m_VertexTotal, m_IndexTotal, parameters, alpha);
        m_DirtyFlags &= uint16_t(~kCanvasBatchesDirty);
        MarkBoundsDirtyUpward();
    }
    // Children are visited even when this canvas was clean, as each has dirty flags of its own.
    for (Canvas* child : m_ChildCanvases)
        child->UpdateCanvasBatches(driveTransforms);
}
}  // namespace UI
