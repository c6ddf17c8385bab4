// The internal calls of the managed VelmoEngine.Renderer (enabled, sorting layer and order), VelmoEngine.Shader
// (property ids) and VelmoEngine.Material (copies, properties by id, texture placement, keywords). The renderer
// and shader modules sit above the bindings layer, so this library registers the calls itself.
#pragma once

// Adds the registrar; call before the scripting runtime starts (answers false, logged, when the list is full).
bool InstallRenderingBindings();
