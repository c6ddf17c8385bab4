// The process-wide count of the changes to canvases' element lists: renderer changes applied into elements, elements
// attached, detached or cleared (an element list rebuild clears first, and renumbers depths after). Readers that keep
// answers derived from the elements (the raycast's kept runs) trust them while the count stands.
#pragma once
#include "Runtime/Foundation/Utilities/ChangeCount.h"

namespace UI
{
extern ChangeCount g_CanvasElementChanges;
}  // namespace UI
