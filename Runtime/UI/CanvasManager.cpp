/*
 * Drives the canvases through each frame and runs the queues of renderer changes.
 * CreateCanvasManager makes the single manager and fills the player loop's slots with functions
 * that lead to the manager or to the canvas drawing code. A changed renderer is put into a
 * canvas's queue, and ApplyRendererChanges later empties that queue into the canvas's elements.
 * Membership of a queue is recorded twice, in the canvas's array and in the renderer's m_QueuedIn,
 * and the two must change together.
 */
#include "Runtime/UI/CanvasManager.h"
#include <algorithm>
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ModuleInterfaces.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/Player/PlayerCoreHooks.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasDrawing.h"
#include "Runtime/UI/CanvasRenderer.h"

namespace UI
{
namespace detail
{
CanvasManager* s_CanvasManager = nullptr;
}

namespace
{
// A reference to the variable GetCanvasManager reads, so assigning here changes what the inline
// getter returns.
CanvasManager*& s_Manager = detail::s_CanvasManager;
WillRenderCanvasesCall s_WillRenderCall = nullptr;

void UpdateRootTransformsSlot()
{
    if (s_Manager != nullptr)
        s_Manager->UpdateRootTransforms();
}

void PlaceCameraCanvasesHook()
{
    if (s_Manager != nullptr)
        s_Manager->PlaceCameraCanvases();
}

void WillRenderCanvasesHook()
{
    if (s_Manager != nullptr)
        s_Manager->WillRenderCanvases();
}

void EmitOffscreenHook()
{
    EmitCanvasesForAllCameras(2);
}

void EmitOnscreenHook()
{
    EmitCanvasesForAllCameras(1);
}

// Installing and removing go through the same list, so a slot filled here is also emptied again.
// The root transform update runs in two slots of the frame.
void InstallFrameLoop(bool install)
{
    PlayerLoopSlots& slots = GetPlayerLoopSlots();
    slots.slots[kSlotUpdateCanvases] = install ? &UpdateRootTransformsSlot : nullptr;
    slots.slots[kSlotUpdateCanvasesLate] = install ? &UpdateRootTransformsSlot : nullptr;
    slots.PreRenderCanvasesHook = install ? &PlaceCameraCanvasesHook : nullptr;
    slots.WillRenderCanvasesHook = install ? &WillRenderCanvasesHook : nullptr;
    slots.EmitCanvasesOffscreenHook = install ? &EmitOffscreenHook : nullptr;
    slots.EmitCanvasesOnscreenHook = install ? &EmitOnscreenHook : nullptr;
    slots.DrawOverlayCanvasesHook = install ? &DrawOverlayCanvases : nullptr;
    // The frame's intermediate renderers go once the cameras drew (a hook someone else installed is kept).
    PlayerCoreHooks hooks = GetPlayerCoreHooks();
    if (install ? hooks.releaseQueuedIntermediateRenderers == nullptr : hooks.releaseQueuedIntermediateRenderers == &ReleaseCanvasIntermediateRenderers)
    {
        hooks.releaseQueuedIntermediateRenderers = install ? &ReleaseCanvasIntermediateRenderers : nullptr;
        // The struct edited above is a copy, so it has to be handed back to take effect.
        SetPlayerCoreHooks(&hooks);
    }
}
}  // namespace

void CreateCanvasManager()
{
    if (s_Manager != nullptr)
        return;
    s_Manager = VELMO_NEW(CanvasManager, kMemRenderer)();
    SetCanvasManager(s_Manager);
    InstallFrameLoop(true);
}

void DestroyCanvasManager()
{
    if (s_Manager == nullptr)
        return;
    // The hooks go first, so no frame slot still leads to the manager while it is deleted.
    InstallFrameLoop(false);
    SetCanvasManager(nullptr);
    VELMO_DELETE(s_Manager, kMemRenderer);
    s_Manager = nullptr;
}

void SetWillRenderCanvasesCall(WillRenderCanvasesCall call)
{
    s_WillRenderCall = call;
}

CanvasManager::CanvasManager() : m_Canvases(kMemRenderer) {}

CanvasManager::~CanvasManager() = default;

// Between camera canvases the larger plane distance comes first, 100 before 10; the sorting order
// counts only between overlays. The instance id settles what is left, so the sorted result does
// not depend on the order in which canvases were added.
bool CanvasManager::Less(Canvas* a, Canvas* b)
{
    const int32_t ma = a->GetRenderMode(), mb = b->GetRenderMode();
    if (ma != mb)
        return ma < mb;
    if (ma == kCanvasScreenSpaceCamera && a->GetPlaneDistance() != b->GetPlaneDistance())
        return a->GetPlaneDistance() > b->GetPlaneDistance();
    if (ma == kCanvasScreenSpaceOverlay)
    {
        const int32_t oa = a->GetSortingOrder(), ob = b->GetSortingOrder();
        if (oa != ob)
            return oa < ob;
    }
    return a->GetInstanceID() < b->GetInstanceID();
}

bool CanvasManager::IsListed(const Canvas* canvas) const
{
    return std::find(m_Canvases.begin(), m_Canvases.end(), canvas) != m_Canvases.end();
}

void CanvasManager::AddCanvas(Canvas* canvas)
{
    // Keeping entries unique lets RemoveCanvas stop at the first match.
    if (canvas == nullptr || IsListed(canvas))
        return;
    if (canvas->GetRenderMode() == kCanvasScreenSpaceOverlay)
    {
        const int32_t order = canvas->GetSortingOrder();
        // Equal sorting orders keep their order of arrival: 5 added to 1, 5, 9 goes in before the
        // 9. With nothing greater in the list, the canvas is appended below like the other modes.
        for (size_t i = 0; i < m_Canvases.size(); ++i)
            if (m_Canvases[i]->GetSortingOrder() > order)
            {
                m_Canvases.insert(m_Canvases.begin() + i, canvas);
                return;
            }
    }
    m_Canvases.push_back(canvas);
}

// The canvas must not be null, and its queue is emptied even when it was not listed.
void CanvasManager::RemoveCanvas(Canvas* canvas)
{
    for (size_t i = 0; i < m_Canvases.size(); ++i)
        if (m_Canvases[i] == canvas)
        {
            m_Canvases.erase(m_Canvases.begin() + i);
            break;
        }
    // A canvas leaving the list (re-linked or destroyed) drops the changes still queued on it.
    for (CanvasRenderer* renderer : canvas->m_QueuedRenderers)
        renderer->m_QueuedIn = nullptr;
    canvas->m_QueuedRenderers.clear_elements();
}

void CanvasManager::SortCanvases()
{
    std::sort(m_Canvases.begin(), m_Canvases.end(), &Less);
}

// An unlisted canvas gets the list's size, one past the last valid position.
int32_t CanvasManager::GetRenderOrder(const Canvas* canvas) const
{
    for (size_t i = 0; i < m_Canvases.size(); ++i)
        if (m_Canvases[i] == canvas)
            return int32_t(i);
    return int32_t(m_Canvases.size());
}

void CanvasManager::QueueRendererChange(Canvas* canvas, CanvasRenderer* renderer)
{
    if (canvas == nullptr || renderer == nullptr)
        return;
    // An inactive renderer is not queued but keeps its dirty bits; its PostLoad queues them on
    // activation.
    if (!renderer->IsActiveInHierarchy())
        return;
    QueueActiveRendererChange(canvas, renderer);
}

void CanvasManager::QueueActiveRendererChange(Canvas* canvas, CanvasRenderer* renderer)
{
    renderer->JoinQueueOf(*canvas);
}

// m_QueuedIn is checked first, so a renderer that is not in this queue costs no search. The dirty
// bits are left alone, so leaving the queue loses no change.
void CanvasManager::ForgetRendererChange(Canvas* canvas, CanvasRenderer* renderer)
{
    if (canvas == nullptr || renderer == nullptr || renderer->m_QueuedIn != canvas)
        return;
    dynamic_array<CanvasRenderer*>& queue = canvas->m_QueuedRenderers;
    for (size_t i = 0; i < queue.size(); ++i)
        if (queue[i] == renderer)
        {
            queue.erase(queue.begin() + i);
            break;
        }
    renderer->m_QueuedIn = nullptr;
}

size_t CanvasManager::GetQueuedCount(Canvas* canvas) const
{
    return canvas != nullptr ? canvas->m_QueuedRenderers.size() : 0;
}

void CanvasManager::ApplyRendererChanges(Canvas* canvas)
{
    if (canvas == nullptr || canvas->m_QueuedRenderers.empty())
        return;
    // Applying writes into the canvas's elements, so a running batch job has to finish first.
    canvas->WaitForBatchJob();
    // ApplyChanges may queue again (a renderer of a nested canvas): take the queue first, so what it queues waits for
    // the next update. One pass: each renderer leaves the queue just before its changes are applied (one still
    // waiting further on takes a change made meanwhile with it, as it is applied in this pass anyway).
    dynamic_array<CanvasRenderer*>& applying = canvas->m_ApplyingRenderers;
    // m_ApplyingRenderers must be empty here, because the swap makes it the new queue; clearing it
    // at the end keeps that true.
    applying.swap(canvas->m_QueuedRenderers);
    CanvasRenderer::ApplyQueued(*canvas, applying.data(), applying.size());
    applying.clear_elements();
}

void CanvasManager::UpdateRootTransforms()
{
    for (size_t i = 0; i < m_Canvases.size(); ++i)
        m_Canvases[i]->UpdateCanvasRectTransform(false);
}

void CanvasManager::PlaceCameraCanvases()
{
    for (size_t i = 0; i < m_Canvases.size(); ++i)
        if (m_Canvases[i]->GetRenderMode() == kCanvasScreenSpaceCamera)
            m_Canvases[i]->PlaceInFrontOfCamera();
}

void CanvasManager::WillRenderCanvases()
{
    // A managed exception is logged by the invocation; the batches are updated whatever happened.
    if (s_WillRenderCall != nullptr)
        s_WillRenderCall();
    UpdateAllCanvasBatches();
}

void CanvasManager::UpdateAllCanvasBatches()
{
    for (size_t i = 0; i < m_Canvases.size(); ++i)
        m_Canvases[i]->UpdateCanvasBatches(false);
}
}  // namespace UI
