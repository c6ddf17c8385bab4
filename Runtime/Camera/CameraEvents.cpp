// The camera's native callbacks by event and its transparency sort settings.
#include <algorithm>
#include "Runtime/Camera/Camera.h"

// Clearing the implicit flag marks the mode and axis as explicitly chosen, even when the values
// passed equal the current ones.
void Camera::AssignTransparencySort(int32_t mode, const Vector3f& axis)
{
    m_TransparencySortMode = mode;
    m_TransparencySortAxis = axis;
    m_ImplicitTransparencySort = false;
}

void Camera::AddCameraCallback(CameraCallback callback, void* userData, int event)
{
    m_CameraCallbacks.push_back(CallbackEntry{callback, userData, event});
}

void Camera::RemoveCameraCallback(CameraCallback callback, void* userData, int event)
{
    // Only the first entry matching callback, user data and event goes, so a triple added twice
    // needs two removals. The return must follow the erase because the entries behind it have
    // shifted down.
    for (size_t i = 0; i < m_CameraCallbacks.size(); ++i)
        if (m_CameraCallbacks[i].callback == callback && m_CameraCallbacks[i].userData == userData && m_CameraCallbacks[i].event == event)
        {
            m_CameraCallbacks.erase(m_CameraCallbacks.begin() + i);
            return;
        }
}

void Camera::InvokeCameraCallbacks(int event)
{
    // A copy: a callback may add or remove callbacks.
    dynamic_array<CallbackEntry> entries(m_CameraCallbacks);
    // Entries run in the order they were added; one added during this walk waits for the next
    // invocation.
    for (const CallbackEntry& entry : entries)
        if (entry.event == event)
            entry.callback(*this, entry.userData);
}
