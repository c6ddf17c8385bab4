// What a camera runs once it has culled: the visible records get their sort distances, split at
// queue 2500 into the opaque and the transparent band, the opaque band draws through the forward
// loop, the skybox follows (CameraSkybox.h), the after-opaque image-effect point passes, and the transparent band draws with the
// camera's transparent projection. Camera events bracket each stage; before events 10, 16 and 17
// the camera's native callbacks 1, 0 and 2 run.
#pragma once
#include <cstddef>
#include <cstdint>
#include "Runtime/Foundation/Math/Matrix4x4.h"
#include "Runtime/Foundation/Math/Vector3.h"

class Camera;
class GfxDevice;
struct CullResults;

enum CameraEvent
{
    kCameraEventBeforeDepthTexture = 0,
    kCameraEventAfterDepthTexture = 1,
    kCameraEventBeforeDepthNormalsTexture = 2,
    kCameraEventAfterDepthNormalsTexture = 3,
    kCameraEventBeforeForwardOpaque = 10,
    kCameraEventAfterForwardOpaque = 11,
    kCameraEventBeforeImageEffectsOpaque = 12,
    kCameraEventAfterImageEffectsOpaque = 13,
    kCameraEventBeforeSkybox = 14,
    kCameraEventAfterSkybox = 15,
    kCameraEventBeforeForwardAlpha = 16,
    kCameraEventAfterForwardAlpha = 17,
    kCameraEventBeforeImageEffects = 18,
    kCameraEventAfterImageEffects = 19,
    kCameraEventAfterEverything = 20,
    kCameraEventBeforeHalosAndFlares = 23,
    kCameraEventAfterHalosAndFlares = 24,
    kCameraEventCount = 25,
};

enum TransparencySortMode
{
    kTransparencySortDefault = 0,
    kTransparencySortPerspective = 1,
    kTransparencySortOrthographic = 2,
    kTransparencySortCustomAxis = 3,
};

// The camera's native callbacks that precede the event, the engine's event list, then the event's
// command buffers.
void RunCameraEvent(Camera& camera, int event);

struct SortSettings
{
    int32_t mode = kTransparencySortPerspective;
    Vector3f axis = Vector3f(0, 0, 1);
    Vector3f position;
    Matrix4x4f worldToCamera;
};
// The graphics settings' sort for a camera with an implicit one, else the camera's; the default mode
// becomes orthographic or perspective after the camera.
SortSettings ResolveSortSettings(const Camera& camera);
// The sort distance (ascending is farther first) and the view depth of a bounds centre.
void ComputeSortDistance(const SortSettings& settings, const Vector3f& centre, float distanceBias, float& sortDistance, float& viewDepth);

// The driver; records must hold the camera's culled records. The number of opaque records.
size_t RunCameraRenderLoop(GfxDevice& device, Camera& camera, CullResults& results);
