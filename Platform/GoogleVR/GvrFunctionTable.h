// The phone-viewer library's function table as the Cardboard integration binds it: entries by index, as a loader
// fills them, plus two slots of our own for what the integration knows only by use (the eye-from-head transform and
// the lens distortion). A loader is found by FindPlatformVRLoader; none exists unless installed.
#pragma once
#include <cstdint>

enum : int
{
    kGvrCreateContext = 0,
    kGvrViewerVendor = 71,
    kGvrViewerModel = 72,
    kGvrDestroyContext = 113,
    kGvrTableSize = 114,
};

struct GvrFunctionTable
{
    void* entries[kGvrTableSize];
    // Eye-from-head transform of an eye (4 x 4, column major).
    void (*eyeFromHead)(void* context, int eye, float* matrix);
    // The lens distortion of an eye: a normalized point to its distorted image.
    void (*distort)(void* context, int eye, const float* point, float* distorted);
};

// Fills the table for the named library; false when it cannot.
typedef bool (*GvrLoadPlugin)(GvrFunctionTable* table, const char* library);

// The installed loader, or null (the Cardboard device then refuses to start).
GvrLoadPlugin FindPlatformVRLoader();
void InstallPlatformVRLoader(GvrLoadPlugin loader);
