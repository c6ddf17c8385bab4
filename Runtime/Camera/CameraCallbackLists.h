// Engine-wide callback lists around camera renders: before a camera renders (with the camera), before
// a standalone render culls it, after a culling pass's scene culling (with its parameters and
// results, before "OnWillRenderObject"), and each camera event as it runs (where attached command
// buffers execute), the scene update before culling (where lights and probes follow their transforms), and
// once the off-screen cameras of a frame have drawn (where reflection probes refresh).
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Utilities/CallbackList.h"

class Camera;
class GfxDevice;
struct CullingParameters;
struct CullResults;

struct CameraCallbackLists
{
    CallbackList<Camera&> beforeCameraRender;
    CallbackList<Camera&> beforeCameraCull;
    CallbackList<const CullingParameters&, const CullResults&> afterCulling;
    // Within a culling pass, after the scene's renderers (with the camera's instance id): where scripts' culling groups
    // are culled and hear of their changes, so the callbacks may run script code.
    CallbackList<int32_t, const CullingParameters&> cullingGroups;
    CallbackList<Camera&, int> cameraEvent;
    CallbackList<> sceneUpdateForRendering;
    // Once a camera's pass is culled, before its target is set up: where lights render their shadow maps (the
    // camera's targets are restored afterwards).
    CallbackList<GfxDevice&, Camera&, const CullResults&> renderShadowMaps;
    CallbackList<GfxDevice&> afterOffscreenCameras;
};

CameraCallbackLists& GetCameraCallbackLists();
