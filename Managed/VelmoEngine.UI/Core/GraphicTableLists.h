// The graphic table's per-canvas lists as the package's own bodies read them.
#pragma once
#include "Managed/VelmoEngine.UI/UISupport.h"

namespace velmo_ui
{
// The graphics the table holds for the canvas (`GraphicTable.GraphicsOf`'s answer, valid until the table changes).
// `dropDestroyed` first removes the graphics whose object was destroyed.
ObjectList* GraphicsOfCanvas(VelmoEngine_Canvas* canvas, bool dropDestroyed);

// The canvas's list as the table holds it, or null: it may hold destroyed graphics and graphics that name another
// canvas now (found again while inactive). The graphic raycaster reads it in place, passes over those that name
// another canvas in the loop that gathers their renderers and tests liveness on the graphics under the pointer only
// (a graphic leaves the table when disabled, so a destroyed one is rarely there).
ObjectList* TableListOfCanvas(VelmoEngine_Canvas* canvas);
}  // namespace velmo_ui
