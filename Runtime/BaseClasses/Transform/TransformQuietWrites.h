// The process-wide count of the transform writes that send no change message at the time: poses written silently (the
// message follows later, or never for a rectangle's own refresh) and rectangles whose size or place changed or that
// were marked to be computed again. Readers that keep answers derived from poses and rectangles (the UI raycast's kept
// boxes) trust them while the count stands.
#pragma once
#include "Runtime/Foundation/Utilities/ChangeCount.h"

extern ChangeCount g_TransformQuietWrites;
