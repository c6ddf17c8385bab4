// One culling pass of a camera: "OnPreCull" to the camera's game object, then the renderer
// registry culled with the camera's planes, mask and layer distances, then "OnWillRenderObject" to
// the visible renderers whose game objects receive it (renderer additions and removals wait meanwhile). A camera
// already culling reports the recursion and culls nothing; the outer pass completes.
#pragma once
#include <cstdint>

class Camera;
class Shader;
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
// hook is not used again. True when the results are culled. "OnPreCull" goes to the camera's game
// object, then the managed pre-cull callback gets the camera; a camera loop's current camera and
// stack state that a script changed there are put back. After the culling jobs the after-culling
// list runs, then "OnWillRenderObject" goes to the receivers the jobs gathered, then each renderer
// type's list. The results carry the replacement shader and tag id: the given ones, else the
// camera's own (with its tag's id).
bool CullCamera(int32_t cameraInstanceID, int flags, CullResults& results, Shader* replacementShader = nullptr, int32_t replacementTagID = 0);
// The per-frame loop's pass (no replacement shader but the camera's) and a standalone render's.
bool CullCameraForStack(Camera& camera, int extraFlags, CullResults& results);
bool CullCameraStandalone(Camera& camera, CullResults& results, Shader* replacementShader = nullptr, const char* replacementTag = "");
// The shader tag id of a replacement tag; 0 for none or "".
int32_t ReplacementTagID(const char* tag);
// The camera of an instance id, null when it is gone.
Camera* ResolveCamera(int32_t instanceID);
