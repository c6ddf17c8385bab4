#include "Runtime/Camera/CameraRegistry.h"
#include <algorithm>
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraCull.h"
#include "Runtime/Camera/CameraStacks.h"

namespace
{
int s_ScreenWidth = 0;
int s_ScreenHeight = 0;

void EraseAll(dynamic_array<int32_t>& list, int32_t id)
{
    list.erase(std::remove(list.begin(), list.end(), id), list.end());
}

int32_t IDOf(const Camera* camera)
{
    return camera != nullptr ? camera->GetInstanceID() : 0;
}
}  // namespace

void RememberScreenSize(int width, int height)
{
    s_ScreenWidth = width;
    s_ScreenHeight = height;
}

void GetRememberedScreenSize(int& width, int& height)
{
    width = s_ScreenWidth;
    height = s_ScreenHeight;
}

CameraRegistry& GetCameraRegistry()
{
    // Never destroyed: its arrays would otherwise be freed after the memory system is gone.
    static CameraRegistry* registry = new CameraRegistry();
    return *registry;
}

const dynamic_array<Camera*>& GetRegisteredCameras()
{
    return GetCameraRegistry().GetCameras();
}

void CameraRegistry::AddCamera(Camera* camera)
{
    const int32_t id = IDOf(camera);
    if (IsRendering())
    {
        EraseAll(m_PendingRemovals, id);
        m_PendingAdds.push_back(id);
        RefreshCameras();
        return;
    }
    EraseAll(m_PendingAdds, id);
    EraseAll(m_PendingRemovals, id);
    EraseAll(m_Onscreen, id);
    EraseAll(m_Offscreen, id);
    if (camera != nullptr)
    {
        dynamic_array<int32_t>& list = camera->GetTargetTexture() != nullptr ? m_Offscreen : m_Onscreen;
        size_t place = list.size();
        for (size_t i = 0; i < list.size(); ++i)
        {
            const Camera* other = ResolveCamera(list[i]);
            if (other != nullptr && other->GetDepth() > camera->GetDepth())
            {
                place = i;
                break;
            }
        }
        list.insert(list.begin() + place, id);
    }
    RefreshCameras();
}

void CameraRegistry::RemoveCamera(Camera* camera)
{
    const int32_t id = IDOf(camera);
    EraseAll(m_PendingAdds, id);
    EraseAll(m_PendingRemovals, id);
    if (IsRendering())
        m_PendingRemovals.push_back(id);
    else
    {
        EraseAll(m_Onscreen, id);
        EraseAll(m_Offscreen, id);
    }
    RefreshCameras();
    if (!IsRendering() && camera != nullptr && GetCurrentCamera() == camera)
        SetCurrentCamera(m_Onscreen.empty() ? nullptr : ResolveCamera(m_Onscreen[0]), GetCurrentStackState());
}

void CameraRegistry::ApplyPendingChanges()
{
    // Detached before the walk: the calls edit the pending lists.
    dynamic_array<int32_t> removals(kMemTempAlloc);
    removals.swap(m_PendingRemovals);
    for (int32_t id : removals)
        RemoveCamera(ResolveCamera(id));
    dynamic_array<int32_t> additions(kMemTempAlloc);
    additions.swap(m_PendingAdds);
    for (int32_t id : additions)
        AddCamera(ResolveCamera(id));
    // An entry that no longer resolves acted on identifier 0: what it named leaves the lists too.
    for (int32_t id : removals)
        if (ResolveCamera(id) == nullptr)
        {
            EraseAll(m_Onscreen, id);
            EraseAll(m_Offscreen, id);
        }
    RefreshCameras();
}

void CameraRegistry::MoveCamerasByTarget()
{
    if (IsRendering())
        return;
    for (const dynamic_array<int32_t>* list : {&m_Onscreen, &m_Offscreen})
    {
        const bool offscreen = list == &m_Offscreen;
        for (size_t i = 0; i < list->size(); ++i)
        {
            Camera* camera = ResolveCamera((*list)[i]);
            if (camera != nullptr && (camera->GetTargetTexture() != nullptr) != offscreen)
            {
                AddCamera(camera);
                i = size_t(-1);  // the list changed: look again from its start
            }
        }
    }
}

void CameraRegistry::EndRendering()
{
    if (m_Rendering > 0 && --m_Rendering == 0)
        ApplyPendingChanges();
}

void CameraRegistry::RefreshCameras()
{
    m_Cameras.resize_uninitialized(0);
    for (const dynamic_array<int32_t>* list : {&m_Onscreen, &m_Offscreen})
        for (int32_t id : *list)
            if (std::find(m_PendingRemovals.begin(), m_PendingRemovals.end(), id) == m_PendingRemovals.end())
                if (Camera* camera = ResolveCamera(id))
                    m_Cameras.push_back(camera);
}
