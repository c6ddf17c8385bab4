// The phone-viewer library's function table as the Cardboard integration binds it: entries by index, as a loader
// fills them, plus two slots of our own for what the integration knows only by use (the eye-from-head transform and
// the lens distortion). A loader is found by FindPlatformVRLoader; none exists unless installed.
// Entries 41 to 60 describe a swap chain: buffer specifications (size, samples, colour format, depth-stencil format,
// layers), a chain made from them whose frame is acquired, bound per buffer and submitted with a viewport list.
#pragma once
#include <cstdint>

enum : int
{
    kGvrCreateContext = 0,
    kGvrInitializeGl = 9,
    kGvrGetRecommendedViewports = 11,
    kGvrRecommendedRenderTargetSize = 13,
    kGvrIsFeatureSupported = 17,
    kGvrCreateViewport = 18,
    kGvrDestroyViewport = 19,
    kGvrViewportSetSourceUv = 20,
    kGvrViewportSetSourceFov = 21,
    kGvrViewportSetTargetBuffer = 22,
    kGvrViewportSourceFov = 29,
    kGvrViewportSetTargetLayer = 34,
    kGvrCreateViewportList = 36,
    kGvrDestroyViewportList = 37,
    kGvrViewportListGet = 39,
    kGvrViewportListSet = 40,
    kGvrCreateBufferSpec = 41,
    kGvrDestroyBufferSpec = 42,
    kGvrBufferSpecSetSize = 44,
    kGvrBufferSpecSetSamples = 46,
    kGvrBufferSpecSetColorFormat = 47,
    kGvrBufferSpecSetDepthStencilFormat = 48,
    kGvrBufferSpecSetLayers = 49,
    kGvrCreateSwapChain = 50,
    kGvrDestroySwapChain = 51,
    kGvrAcquireFrame = 57,
    kGvrFrameBindBuffer = 58,
    kGvrFrameFramebuffer = 59,
    kGvrSubmitFrame = 60,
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
typedef void (*GvrViewportListSetFunction)(void* list, int index, const void* viewport);
// A source rectangle in the buffer's 0..1 coordinates and a field of view: left, right, bottom, top.
typedef void (*GvrViewportSetRectFunction)(void* viewport, const float* values);
typedef void (*GvrViewportSetIndexFunction)(void* viewport, int index);
typedef void* (*GvrCreateBufferSpecFunction)(void* context);
typedef void (*GvrDestroyObjectFunction)(void** object);
// Width in the low 32 bits, height in the high 32 bits.
typedef void (*GvrBufferSpecSetSizeFunction)(void* spec, uint64_t size);
typedef void (*GvrBufferSpecSetIntFunction)(void* spec, int value);
// Null when the specifications cannot be made (no GL context, a size of 0, more than three buffers).
typedef void* (*GvrCreateSwapChainFunction)(void* context, const void** specs, int count);
// Null while the chain's frame is out (acquired and not yet submitted).
typedef void* (*GvrAcquireFrameFunction)(void* swapChain);
typedef void (*GvrFrameBindBufferFunction)(void* frame, int buffer);
// The GL framebuffer object of a buffer, 0 for a buffer the frame does not have.
typedef uint32_t (*GvrFrameFramebufferFunction)(const void* frame, int buffer);
// Gives the frame back (the pointer is cleared); the list and the head pose say how it is shown.
typedef void (*GvrSubmitFrameFunction)(void** frame, const void* list, const float* headPose);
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

// Told when the device is activated (true) and deactivated (false); null unless installed.
typedef void (*GvrEnableStatusListener)(bool enabled);
GvrEnableStatusListener FindPlatformVREnableStatusListener();
void InstallPlatformVREnableStatusListener(GvrEnableStatusListener listener);

// The GL name of the texture at a framebuffer's first colour attachment (the current context's), 0 for none; for a
// multisampled library buffer's framebuffer, the buffer's texture (which the caller then draws into directly).
uint32_t GvrFramebufferColorTexture(uint32_t framebuffer);
