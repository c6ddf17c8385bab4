// The graphic table's per-canvas lists as the package's own bodies read them.
#pragma once
#include "Managed/VelmoEngine.UI/UISupport.h"

namespace velmo_ui
{
// The graphics the table holds for the canvas (`GraphicTable.GraphicsOf`'s answer, valid until the table changes).
// `dropDestroyed` first removes the graphics whose object was destroyed; the graphic raycaster leaves them and tests
// liveness on the graphics under the pointer only (a graphic leaves the table when disabled, so one is rarely there).
ObjectList* GraphicsOfCanvas(VelmoEngine_Canvas* canvas, bool dropDestroyed);
}  // namespace velmo_ui
