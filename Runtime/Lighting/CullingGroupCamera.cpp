// Each camera's culling pass culls the scripts' culling groups against its planes.
#include "Runtime/Camera/CameraCallbackLists.h"
#include "Runtime/Camera/SceneCulling.h"
#include "Runtime/Lighting/CullingGroup.h"

namespace
{
void CullGroupsForCamera(int32_t cameraInstanceID, const CullingParameters& parameters)
{
    CullCullingGroups(cameraInstanceID, parameters.cullingPlanes, parameters.cullingPlaneCount);
}
}  // namespace

void InstallCullingGroups()
{
    CallbackList<int32_t, const CullingParameters&>& list = GetCameraCallbackLists().cullingGroups;
    list.Unregister(&CullGroupsForCamera);
    list.Register(&CullGroupsForCamera);
}
