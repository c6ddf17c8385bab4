// Submitting canvas batches: overlay canvases straight to a display after its cameras, camera and
// world canvases through the cameras' render loops.
#pragma once
#include <cstdint>

namespace UI
{
class Canvas;

// Once per display after its cameras: every listed overlay canvas of that display, in list order.
void DrawOverlayCanvases(int displayIndex);
// Clears the stencil, sets the viewport and screen parameters and "velmo_GUIZTestMode" 8.
void BeginOverlayDrawing(int displayIndex);
// Draws one overlay canvas (and, at its marker batches, its child canvases).
void DrawCanvasOverlay(Canvas& canvas);
// Camera and world canvases for a camera list (2 off-screen, 1 on-screen): "velmo_GUIZTestMode" 4, and each batch
// of each such canvas becomes an intermediate renderer: of its camera (camera space) or of every camera (world space).
void EmitCanvasesForAllCameras(int listSelector);
// Once per frame after the cameras drew: the canvases' intermediate renderers go, and the cameras' lists are emptied.
void ReleaseCanvasIntermediateRenderers();
// The depth compare the UI shaders read, as last set ("velmo_GUIZTestMode").
float GetCanvasZTestMode();
}  // namespace UI
