// The process-wide count of the canvas renderers' changes that a raycast reads before they reach an element: a change
// waiting to be applied that is more than a colour (the renderer's dirty bits), its kept activity, its canvas and its
// destruction. A kept raycast run that saw every renderer of it with nothing waiting and active trusts that while the
// count stands, without reading the renderers again (CanvasRendererRaycastRuns.h). A colour waiting to be applied
// does not count: it moves nothing a raycast tests, and colour changes are the frame's most common ones.
#pragma once
#include "Runtime/Foundation/Utilities/ChangeCount.h"

namespace UI
{
extern ChangeCount g_CanvasRendererChanges;
}  // namespace UI
