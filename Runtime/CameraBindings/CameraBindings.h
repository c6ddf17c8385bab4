// The internal calls of the managed VelmoEngine.Camera: its settings, the screen conversions, the main camera and
// the list of all cameras. The camera module sits above the bindings layer, so this library registers the calls
// itself through an internal-call registrar.
#pragma once

// Adds the registrar; call before the scripting runtime starts (answers false, logged, when the list is full).
bool InstallCameraBindings();
