// The messages the transform classes register and send to game objects.
#pragma once
#include "Runtime/BaseClasses/MessageIdentifier.h"

extern MessageKey kOnRectTransformRemoved;
extern MessageKey kOnRectTransformDimensionsChange;
extern MessageKey kOnTransformChanged;  // argument (int32): the change bits
extern MessageKey kOnBeforeTransformParentChanged;
extern MessageKey kOnTransformParentChanged;
extern MessageKey kOnTransformChildrenChanged;
