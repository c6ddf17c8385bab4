// Engine-wide callback lists around camera renders: before a camera renders (with the camera), before
// a standalone render culls it, and each camera event as it runs (where attached command buffers
// execute).
#pragma once
#include "Runtime/Foundation/Utilities/CallbackList.h"

class Camera;

struct CameraCallbackLists
{
    CallbackList<Camera&> beforeCameraRender;
    CallbackList<Camera&> beforeCameraCull;
    CallbackList<Camera&, int> cameraEvent;
};

CameraCallbackLists& GetCameraCallbackLists();
