// VelmoEngine.Gizmos: a running game draws no gizmos, so every call takes its arguments and does nothing.
#include "Runtime/Foundation/Math/ColorRGBA.h"
#include "Runtime/Foundation/Math/Vector3.h"

extern "C" void Gizmos_DrawLine(const Vector3f*, const Vector3f*) {}

extern "C" void Gizmos_DrawWireSphere(const Vector3f*, float) {}

extern "C" void Gizmos_DrawSphere(const Vector3f*, float) {}

extern "C" void Gizmos_set_color(const ColorRGBAf*) {}
