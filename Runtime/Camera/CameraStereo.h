// Cameras in stereo: a camera that targets an eye while a VR device renders is drawn once per eye, with the
// device's eye viewport, view and projection, into the device's eye texture of that eye (the back buffer's half
// without eye textures); at the end of its stack the device's mirror blit shows the eyes on the screen.
#pragma once
#include <cstdint>

class Camera;
class GfxDevice;
struct CameraStackRenderingState;
struct VRCameraParams;
class VRDevice;

// The active VR device, or null when none renders.
VRDevice* ActiveVRDevice();
// What the device's eye matrices need of the camera.
VRCameraParams StereoParamsOf(const Camera& camera);
// Both eyes' views are close enough to cull once from the device's combined culling eye.
bool CanCullStereoTogether(const Camera& camera);
// Renders the camera eye by eye (the stack state takes each eye index); false when nothing was drawn.
bool RenderStereoCamera(GfxDevice& device, Camera& camera, CameraStackRenderingState& state);
// Frees the storage of the combined culling's kept results (camera rendering's stop); left while a render uses them.
void FreeKeptStereoCullResults();
// The end of a stereo stack: the device's after-camera step and its mirror blit.
void FinishStereoStack(GfxDevice& device, CameraStackRenderingState& state);
// Draws the current eye textures onto the back buffer in the device's mirror mode (1 left, 2 right, 3 side by
// side); nothing for mode 0 or without eye textures.
void BlitVRMirror(GfxDevice& device, VRDevice& vr);
// One eye's picture fitted into its place on the screen (normalized rectangles): with keep-aspect the destination
// shrinks to the eye's aspect, else the source is cropped; both keep their centres.
struct MirrorRect
{
    float x, y, w, h;
};
void FitMirrorEye(float eyeWidth, float eyeHeight, float screenWidth, float screenHeight, bool keepAspect, MirrorRect& source,
                  MirrorRect& destination);
// The device's hooks into the cameras and their transforms (stereo cameras follow the centre eye).
// Before the camera draws an eye: the VR device (when there is one) masks what its lenses never show.
void DrawVROcclusionMesh(const Camera& camera);
void InstallCameraVRHooks();
// A transform's local or world pose by instance id as float arrays (false when the id does not resolve), and
// writing its local pose (its scale kept).
bool ReadPose(int32_t transformId, bool world, float* position, float* rotation);
void AssignLocalPose(int32_t transformId, const float* position, const float* rotation);
