// The phone-viewer library's function table as the Cardboard integration binds it: entries by index, as a loader
// fills them, plus two slots of our own for what the integration knows only by use (the eye-from-head transform and
// the lens distortion). A loader is found by FindPlatformVRLoader; none exists unless installed.
#pragma once
#include <cstdint>

enum : int
{
    kGvrCreateContext = 0,
    kGvrGetRecommendedViewports = 11,
    kGvrRecommendedRenderTargetSize = 13,
    kGvrIsFeatureSupported = 17,
    kGvrCreateViewport = 18,
    kGvrDestroyViewport = 19,
    kGvrViewportSourceFov = 29,
    kGvrCreateViewportList = 36,
    kGvrDestroyViewportList = 37,
    kGvrViewportListGet = 39,
    kGvrNowNanoseconds = 62,
    kGvrHeadPoseAt = 63,
    kGvrAdjustPose = 64,
    kGvrPauseTracking = 65,
    kGvrResumeTracking = 66,
    kGvrRefreshViewerProfile = 70,
    kGvrViewerVendor = 71,
    kGvrViewerModel = 72,
    kGvrDestroyContext = 113,
    kGvrTableSize = 114,
};

// The entries' shapes as this engine calls them (the library is known only by its use).
typedef void* (*GvrCreateContextFunction)();
typedef void (*GvrGetRecommendedViewportsFunction)(void* context, void* list);
// Width in the low 32 bits, height in the high 32 bits.
typedef uint64_t (*GvrRecommendedRenderTargetSizeFunction)(void* context);
typedef bool (*GvrIsFeatureSupportedFunction)(void* context, int feature);
typedef void* (*GvrCreateViewportFunction)(void* context);
typedef void (*GvrDestroyViewportFunction)(void** viewport);
// Left, right, bottom, top angles in degrees.
typedef void (*GvrViewportSourceFovFunction)(const void* viewport, float* fov);
typedef void* (*GvrCreateViewportListFunction)(void* context);
typedef void (*GvrDestroyViewportListFunction)(void** list);
typedef void (*GvrViewportListGetFunction)(const void* list, int index, void* viewport);
typedef int64_t (*GvrNowNanosecondsFunction)(void* context);
// Column-major 4 x 4 head pose predicted at a time in nanoseconds.
typedef void (*GvrHeadPoseAtFunction)(void* context, int64_t time, float* pose);
typedef void (*GvrAdjustPoseFunction)(void* context, float* pose, float factor);
typedef void (*GvrContextFunction)(void* context);
typedef const char* (*GvrViewerStringFunction)(void* context);
typedef void (*GvrDestroyContextFunction)(void* context);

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
