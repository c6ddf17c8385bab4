// The engine assembly's static camera callbacks (Camera.FireOnPreCull and its kin), called with the
// camera's managed wrapper after the message of the same event has gone to the camera's game object.
#pragma once

class Camera;
struct CoreScriptingMethod;

// Nothing when the method has no code or the camera has no managed wrapper; a managed exception is
// handled as every native-to-managed call handles it.
void InvokeManagedCameraCallback(const CoreScriptingMethod& method, Camera& camera);
