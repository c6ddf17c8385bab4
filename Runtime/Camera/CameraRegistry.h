// The cameras that render: enabled cameras on active game objects, ordered by depth (lower first;
// cameras of equal depth in the order they joined). Rendering walks a copy taken at the start of the
// frame, so cameras that join or leave during it take effect the next frame.
#pragma once
#include "Runtime/Foundation/Utilities/dynamic_array.h"

class Camera;

// The camera's index in the registry after the insertion; a camera already there stays where it is.
int AddCameraToRegistry(Camera& camera);
void RemoveCameraFromRegistry(Camera& camera);
const dynamic_array<Camera*>& GetRegisteredCameras();
// The size the screen last reported (0 x 0 before any report). A screen camera that joins before its
// first draw takes it, so scripts starting with the scene read the screen's aspect, not a square one.
void RememberScreenSize(int width, int height);
void GetRememberedScreenSize(int& width, int& height);
