// CameraRegistry: the cameras that render, as two lists of instance identifiers ordered by depth (lower first,
// cameras of equal depth in the order they joined): the on-screen cameras and the off-screen ones (those whose
// target texture resolves). While rendering walks the lists, cameras that join or leave wait in pending lists,
// applied when the walk ends (removals first), so no walk sees its list change.
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Utilities/dynamic_array.h"

class Camera;

class CameraRegistry
{
public:
    // Into the on- or off-screen list, behind the cameras of its depth; while rendering it waits.
    void AddCamera(Camera* camera);
    // Out of the lists (while rendering: once rendering ends). Outside rendering a removed current camera
    // hands over to the first on-screen camera.
    void RemoveCamera(Camera* camera);
    void ApplyPendingChanges();
    // Outside rendering: a camera whose target texture came to resolve (or stopped resolving) since it joined,
    // a texture loaded after its camera, moves to the list it now belongs to.
    void MoveCamerasByTarget();

    // Walks may nest (a script rendering during a render): the pending changes apply when the outer one ends.
    void BeginRendering() { ++m_Rendering; }
    void EndRendering();
    bool IsRendering() const { return m_Rendering > 0; }

    const dynamic_array<int32_t>& GetOnscreenCameraIDs() const { return m_Onscreen; }
    const dynamic_array<int32_t>& GetOffscreenCameraIDs() const { return m_Offscreen; }
    // The cameras of both lists that resolve and are not waiting to leave: on-screen first, then off-screen.
    const dynamic_array<Camera*>& GetCameras() const { return m_Cameras; }
    size_t GetPendingAddCount() const { return m_PendingAdds.size(); }
    size_t GetPendingRemovalCount() const { return m_PendingRemovals.size(); }

private:
    void RefreshCameras();

    dynamic_array<int32_t> m_Onscreen{kMemRenderer};
    dynamic_array<int32_t> m_Offscreen{kMemRenderer};
    dynamic_array<int32_t> m_PendingAdds{kMemRenderer};
    dynamic_array<int32_t> m_PendingRemovals{kMemRenderer};
    dynamic_array<Camera*> m_Cameras{kMemRenderer};
    int32_t m_Rendering = 0;
};

CameraRegistry& GetCameraRegistry();
// Only display 0 is active on this platform: cameras aimed at other displays draw nothing.
inline bool IsDisplayActive(int displayIndex)
{
    return displayIndex == 0;
}
// The registry's cameras (see CameraRegistry::GetCameras).
const dynamic_array<Camera*>& GetRegisteredCameras();
// The size the screen last reported (0 x 0 before any report). A screen camera that joins before its
// first draw takes it, so scripts starting with the scene read the screen's aspect, not a square one.
void RememberScreenSize(int width, int height);
void GetRememberedScreenSize(int& width, int& height);
