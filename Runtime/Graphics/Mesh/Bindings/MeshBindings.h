// The internal calls of the managed VelmoEngine.Mesh: meshes made by managed code, their vertex channels and
// indices moved between managed arrays and meshes, and the access errors the managed side reports. The mesh module
// sits above the bindings layer, so it registers these calls itself, through an internal-call registrar.
#pragma once

// Adds the registrar; call before the scripting runtime starts (answers false, logged, when the list is full).
bool InstallMeshBindings();
