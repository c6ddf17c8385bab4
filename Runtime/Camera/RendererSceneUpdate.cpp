/*
 * Ties renderers to the registry and keeps their nodes in step with their transforms.
 * EnsureRendererScene installs the hooks that add, remove and refresh nodes; adding a renderer
 * also marks its transform as one whose changes are to be reported. UpdateSceneForRendering later
 * collects the changed transforms, updates the renderers on them, at once or in jobs, and then
 * invokes the scene update callbacks.
 */
#include "Runtime/Camera/RendererSceneUpdate.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectQueries.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/BaseClasses/Transform/TransformChangeDispatch.h"
#include "Runtime/BaseClasses/Transform/TransformHierarchy.h"
#include "Runtime/Camera/CameraCallbackLists.h"
#include "Runtime/Camera/RendererRegistry.h"
#include "Runtime/Foundation/Threads/JobSystem.h"
#include "Runtime/Graphics/Mesh/Renderer.h"
#include "Runtime/Graphics/Mesh/RendererSceneHooks.h"

namespace
{
// The system is registered with one dispatcher; a new dispatcher (the object model brought up again)
// needs a new registration.
TransformChangeDispatch* s_Dispatch = nullptr;
TransformChangeDispatch::SystemHandle s_System = -1;

// Compares the current dispatcher with the remembered one on each call, so a replaced dispatcher
// is noticed at the next use. Answers -1 while there is none.
TransformChangeDispatch::SystemHandle RendererTransformSystem()
{
    TransformChangeDispatch* dispatch = TransformChangeDispatch::Get();
    if (dispatch != s_Dispatch)
    {
        s_Dispatch = dispatch;
        s_System = dispatch != nullptr ? dispatch->RegisterSystem(kTransformChangePosition | kTransformChangeRotation | kTransformChangeScale) : -1;
    }
    return s_System;
}

void FollowTransform(Renderer& renderer)
{
    const TransformChangeDispatch::SystemHandle system = RendererTransformSystem();
    Transform* transform = GetTransformOfComponent(renderer);
    if (system < 0 || transform == nullptr)
        return;
    // The interest is stored per hierarchy node, so the transform must have a hierarchy before its
    // access is read.
    transform->EnsureHierarchy();
    const TransformAccess access = transform->GetHierarchyAccess();
    if (access.IsValid())
        TransformChangeDispatch::SetNodeInterest(*access.hierarchy, access.index, system, true);
}

int32_t AddRendererToScene(Renderer& renderer)
{
    RendererRegistry& registry = GetRendererRegistry();
    const int32_t handle = registry.AddRenderer(renderer);
    // A locked registry answers -1 and queues the renderer. Nothing is followed yet;
    // ApplyPendingChanges later calls the renderer's RefreshSceneRegistration.
    if (handle < 0)
        return handle;
    // Stored before the bounds change is announced, because RefreshRendererNode finds the node
    // through this handle and the registry ignores a negative one.
    renderer.SetSceneHandle(handle);
    FollowTransform(renderer);
    // The world matrix may be stale from before the renderer was followed.
    renderer.BoundsChanged();
    return handle;
}

void RemoveRendererFromScene(int32_t handle)
{
    GetRendererRegistry().RemoveRenderer(handle);
}

void CancelPendingAdd(Renderer& renderer)
{
    GetRendererRegistry().CancelPendingAdd(renderer);
}

void RefreshRendererNode(Renderer& renderer)
{
    GetRendererRegistry().RefreshNode(renderer.GetSceneHandle());
}

void RefreshRendererSceneMask(Renderer& renderer)
{
    GetRendererRegistry().RefreshSceneCullingMask(renderer.GetSceneHandle());
}

// Renderers whose class allows it are collected for the transform-info jobs; the others update at once.
void RefreshRenderersOf(Transform& transform, dynamic_array<Renderer*>& inJobs)
{
    GameObject* gameObject = transform.GetGameObject();
    if (gameObject == nullptr)
        return;
    const TypeRecord* rendererType = Renderer::GetTypeRecordStatic();
    for (size_t i = 0; i < gameObject->GetComponentCount(); ++i)
    {
        Velmo::Component* component = gameObject->GetComponentAtIndex(i);
        // The type check is what permits the static_cast below; one game object may carry several
        // renderers, so the loop goes on after a match.
        if (component == nullptr || !component->GetTypeRecord()->IsDerivedFrom(rendererType))
            continue;
        Renderer& renderer = *static_cast<Renderer*>(component);
        // Without a handle the renderer has no node to update, for example while its addition is
        // still pending.
        if (renderer.GetSceneHandle() < 0)
            continue;
        if (renderer.UpdatesTransformInfoInJobs())
            inJobs.push_back(&renderer);
        else
            renderer.BoundsChanged();
    }
}

void UpdateTransformInfoJob(void* renderers, unsigned index)
{
    static_cast<Renderer* const*>(renderers)[index]->UpdateTransformInfo();
}

// Each changed transform is listed once, so each renderer is written by one job; the scene hears of the
// new bounds on this thread once all are done.
void UpdateTransformInfoInJobs(dynamic_array<Renderer*>& renderers)
{
    if (renderers.empty())
        return;
    JobWaitHandle done;
    SubmitJobForEach(done, &UpdateTransformInfoJob, renderers.data(), int(renderers.size()), nullptr);
    // The jobs read the array's storage directly, so it must neither grow nor go away before this
    // wait ends.
    WaitForJobCompletion(done);
    for (Renderer* renderer : renderers)
        renderer->RefreshSceneNode();
}
}  // namespace

void EnsureRendererScene()
{
    const RendererSceneHooks& current = GetRendererSceneHooks();
    // The installed add hook serves as the mark that setup was done, so repeated calls do not
    // register the renderers again.
    if (current.addRenderer != &AddRendererToScene)
    {
        RendererSceneHooks hooks;
        hooks.addRenderer = &AddRendererToScene;
        hooks.removeRenderer = &RemoveRendererFromScene;
        hooks.cancelPendingAdd = &CancelPendingAdd;
        hooks.refreshNode = &RefreshRendererNode;
        hooks.refreshSceneCullingMask = &RefreshRendererSceneMask;
        SetRendererSceneHooks(&hooks);
        // Renderers that existed before the hooks were installed get their chance to register now.
        for (Renderer* renderer : GetRendererList())
            renderer->RefreshSceneRegistration();
    }
    RendererTransformSystem();
}

void UpdateSceneForRendering()
{
    const TransformChangeDispatch::SystemHandle system = RendererTransformSystem();
    // A valid system implies that s_Dispatch is not null. Without one, the renderer part is
    // skipped and the callbacks at the end still run.
    if (system >= 0)
    {
        dynamic_array<TransformAccess> changed(kMemTempAlloc);
        s_Dispatch->GetChangedTransforms(system, changed);
        dynamic_array<Renderer*> inJobs(kMemTempAlloc);
        for (const TransformAccess& access : changed)
            if (Transform* transform = access.hierarchy->transforms[access.index])
                RefreshRenderersOf(*transform, inJobs);
        // Finished before the callbacks below, so they find the renderers' transform info and
        // nodes already updated.
        UpdateTransformInfoInJobs(inJobs);
    }
    // The lights' half (and the probe volumes'), which the lighting module installs.
    GetCameraCallbackLists().sceneUpdateForRendering.Invoke();
}
