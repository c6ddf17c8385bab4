// The internal calls of the managed VelmoEngine.Canvas, CanvasGroup and CanvasRenderer, and the call of the managed
// Canvas.SendWillRenderCanvases the canvas manager makes once per frame. The canvas module sits above the bindings
// layer, so this library registers the calls itself through an internal-call registrar.
#pragma once

// Adds the registrar and installs the frame's managed call; call before the scripting runtime starts (answers false,
// logged, when the registrar list is full).
bool InstallCanvasBindings();
