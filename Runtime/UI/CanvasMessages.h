// The engine messages of the canvas system, broadcast down transform subtrees without a parameter.
#pragma once
#include "Runtime/BaseClasses/MessageIdentifier.h"

namespace UI
{
extern MessageKey kOnCanvasHierarchyChanged;
extern MessageKey kOnCanvasGroupChanged;
}  // namespace UI
