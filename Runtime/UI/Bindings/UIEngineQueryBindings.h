// The internal calls of the managed VelmoEngine.UI.UIEngineQueries: the graphic raycaster's test of a run of renderers
// and of one graphic, and the layout's placement of a child along one axis, each one crossing where the managed side
// made several.
#pragma once

// Registers the calls; the canvas bindings' registrar calls it with its own.
void RegisterUIEngineQueryCalls();
