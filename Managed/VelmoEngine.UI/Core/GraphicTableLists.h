// The graphic table's per-canvas lists as the package's own bodies read them.
#pragma once
#include "Managed/VelmoEngine.UI/UISupport.h"

#include <atomic>
#include <cstdint>

namespace velmo_ui
{
// A count of the changes that can change what the graphic raycaster gathers from a canvas's list: a graphic added to
// or removed from the table, a canvas's list made or dropped, a graphic's canvas or renderer field written (the
// graphic's and the table's bodies are their only writers, and note each write). The raycaster keeps the renderers it
// gathered for a list while the count and the list's own version stand. Relaxed: a reader only asks whether it moved.
inline std::atomic<uint64_t> g_GraphicTableChanges{0};
inline uint64_t GraphicTableChanges()
{
    return g_GraphicTableChanges.load(std::memory_order_relaxed);
}
inline void NoteGraphicTableChange()
{
    g_GraphicTableChanges.store(g_GraphicTableChanges.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
}

// The graphics the table holds for the canvas (`GraphicTable.GraphicsOf`'s answer, valid until the table changes).
// `dropDestroyed` first removes the graphics whose object was destroyed.
ObjectList* GraphicsOfCanvas(VelmoEngine_Canvas* canvas, bool dropDestroyed);

// The canvas's list as the table holds it, or null: it may hold destroyed graphics and graphics that name another
// canvas now (found again while inactive). The graphic raycaster reads it in place, passes over those that name
// another canvas in the loop that gathers their renderers and tests liveness on the graphics under the pointer only
// (a graphic leaves the table when disabled, so a destroyed one is rarely there).
ObjectList* TableListOfCanvas(VelmoEngine_Canvas* canvas);
}  // namespace velmo_ui
