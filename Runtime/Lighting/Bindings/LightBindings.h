// The internal calls of the managed VelmoEngine.Light: its colour, intensity and shadow strength. Registered through
// an internal-call registrar, as the lighting module sits above the bindings layer.
#pragma once

// Adds the registrar; call before the scripting runtime starts (answers false, logged, when the list is full).
bool InstallLightBindings();
