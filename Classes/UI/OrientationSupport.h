// Interface orientations (1 portrait, 2 portrait upside down, 3 landscape right, 4 landscape
// left; 0 unknown) and the rotations between them.
#pragma once
#include "Platform/Host/HostViewController.h"

int ClampOrientation(int value);
int ControllerOrientation(const HostViewController* controller);
// The orientation reached from o by the rotation of transform t. A rotation that is not a
// multiple of 90 degrees is logged and keeps o.
int OrientationAfterTransform(int o, const HostTransform& t);
HostTransform TransformForOrientation(int orientation);
HostTransform TransformBetweenOrientations(int from, int to);
// The mask bit of an orientation (1 << o).
unsigned OrientationMaskBit(int orientation);
