// After a camera has culled, each renderer type with registered callbacks hears of its visible
// renderers at once: the list of the type, their count, the camera and its world-to-camera matrix.
// The lists follow the renderer types (0..10).
#pragma once
#include "Runtime/Foundation/Math/Matrix4x4.h"
#include "Runtime/Foundation/Utilities/CallbackList.h"

class Camera;
class Renderer;
struct CullResults;

typedef CallbackList<Renderer* const*, int, Camera&, const Matrix4x4f&> AfterCullingCallbacks;

// The list of a renderer type; null outside 0..10.
AfterCullingCallbacks* GetAfterCullingCallbacks(int rendererType);
// Runs the lists of the types that have visible renderers in the results.
void InvokeAfterCullingCallbacks(const CullResults& results, Camera& camera, const Matrix4x4f& worldToCamera);
