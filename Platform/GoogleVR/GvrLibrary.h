// The phone-viewer library of our own behind the function table ("gvr"): a context, the recommended viewports with
// each eye's field of view, viewport lists, the render target size, the head pose (a viewer without sensors looks
// straight ahead; prediction times on CLOCK_MONOTONIC), tracking pause and resume, the viewer's vendor and model,
// the eyes 0.064 m apart, a radial lens distortion, buffer specifications and a swap chain of GL framebuffers
// (GvrSwapChain.h).
#pragma once
#include "Platform/GoogleVR/GvrFunctionTable.h"

// The viewer this library describes.
struct GvrViewerProfile
{
    // Each eye's field of view in degrees: left, right, bottom, top (the nose side is the narrower one).
    float eyeFov[2][4];
    // Half the distance between the eyes, in metres.
    float halfInterpupillary;
    // Radial distortion about an eye's centre: r' = r (1 + k1 r^2 + k2 r^4) in the eye's 0..1 coordinates.
    float k1, k2;
    int eyeWidth, eyeHeight;
};
const GvrViewerProfile& VelmoGvrViewerProfile();

// The loader for this library: fills the table for "gvr" (any other name is refused, the table untouched).
bool LoadVelmoGvrLibrary(GvrFunctionTable* table, const char* library);
