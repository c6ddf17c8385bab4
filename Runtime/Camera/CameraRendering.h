// Rendering one camera into the device's current target: viewport from the camera's normalized rect,
// the camera's clear, projection and view matrices, culling, then the forward loop. RenderCameras
// renders every registered camera of a display in depth order.
#pragma once
#include <cstdint>

class Camera;
class GfxDevice;
class Shader;
struct CullResults;

// False when the camera is invalid or has an empty viewport (nothing drawn).
bool RenderCamera(GfxDevice& device, Camera& camera);
// Draws culled results: the before-render list, "OnPreRender", viewport and clear, the render-loop
// driver, "OnPostRender", then the after-everything event (skipped for a camera its "OnPostRender"
// disabled, unless standalone). The camera is looked up by instance id after each hook. Warns when
// the camera is rendering already or no longer valid after "OnPreRender".
enum CameraRenderFlags
{
    kRenderStandalone = 1 << 0,  // rendered on demand: the camera's enabled state does not matter
    kRenderReplacement = 1 << 6,  // a replacement-shader render: no "OnPreRender", no GUI layer
};
bool RenderCulledCamera(GfxDevice& device, int32_t cameraInstanceID, CullResults& results, int renderFlags = 0);
void RenderCamerasForDisplay(GfxDevice& device, int displayIndex);
// Renders one camera now, outside the frame walk (a disabled camera too): the scene brought up to
// date, the camera culled and drawn as the only camera of its own stack. Nothing while the camera
// is already rendering this way; false when nothing was drawn. With a replacement shader every record
// draws with its subshader whose tag value is the record's (tag "" or unknown: the first subshader),
// records without one are left out, and halos, flares and the GUI layer are not drawn.
bool StandaloneRenderCamera(GfxDevice& device, Camera& camera, Shader* replacementShader = nullptr, const char* replacementTag = "");
// Frees what the frame's camera renders keep from frame to frame (their cull results, the stereo path's too, stack
// lists and render node preparation); the next render makes them again. Run when camera rendering stops.
void FreeKeptCameraRenderLists();
