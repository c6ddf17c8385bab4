// The internal calls of the managed VelmoEngine.UI.UIEngineQueries: the graphic raycaster's per-graphic test and the
// layout's placement of a child along one axis, each one crossing where the managed side made several.
#pragma once

// Registers the calls; the canvas bindings' registrar calls it with its own.
void RegisterUIEngineQueryCalls();
