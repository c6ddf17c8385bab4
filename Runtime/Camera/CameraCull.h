// One culling pass of a camera: "OnPreCull" to the camera's game object, then the renderer
// registry culled with the camera's planes, mask and layer distances, then "OnWillRenderObject" to
// the visible renderers that handle it (renderer additions and removals wait meanwhile). A camera
// already culling reports the recursion and culls nothing; the outer pass completes.
#pragma once
#include <cstdint>

class Camera;
struct CullResults;
struct MessageKey;

enum CameraCullFlags
{
    kCullEvenWhenDisabled = 1 << 0,  // a standalone render culls a disabled camera too
    kCullOcclusion = 1 << 1,
    kCullLightsAndShadows = 1 << 2,
    kCullStereoTogether = 1 << 3,
};

extern MessageKey kOnPreCull;
extern MessageKey kOnPreRender;
extern MessageKey kOnPostRender;
extern MessageKey kOnWillRenderObject;

// The camera is looked up by instance id after each script hook: a camera destroyed by its own
// hook is not used again. True when the results are culled.
bool CullCamera(int32_t cameraInstanceID, int flags, CullResults& results);
// The per-frame loop's pass and a standalone render's.
bool CullCameraForStack(Camera& camera, int extraFlags, CullResults& results);
bool CullCameraStandalone(Camera& camera, CullResults& results);
// The camera of an instance id, null when it is gone.
Camera* ResolveCamera(int32_t instanceID);
