// The screen-space GUI a camera draws after its scene: the GUI layer module above the cameras
// installs the drawing; a camera draws it when its game object has an enabled GUI layer.
#pragma once
#include <cstdint>

class Camera;
struct CameraRect;

struct CameraGUILayerHooks
{
    // Draws the camera's GUI layer with its culling mask and pixel rect; nothing without one.
    void (*renderGUILayer)(Camera& camera, uint32_t cullingMask, const CameraRect& pixelRect);
};
void SetCameraGUILayerHooks(const CameraGUILayerHooks* hooks);
void RenderCameraGUILayer(Camera& camera);
