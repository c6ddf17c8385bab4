/*
 * Implements a viewer with fixed optics and no sensors, and publishes it by writing function
 * pointers into the caller's table. Callers hold contexts, viewports and lists as untyped pointers
 * that the functions here cast back, so a handle must go to the entries made for its type. A
 * frame's path ends in SubmitFrame, which resolves the multisampled buffers, looks up each eye's
 * texture through its viewport, presents both through Distort and then returns the frame to the
 * swap chain. The constant profile feeds the fields of view, target size, eye offset and
 * distortion, so they agree with each other.
 */
#include "Platform/GoogleVR/GvrLibrary.h"
#include "Platform/GoogleVR/GvrDisplay.h"
#include "Platform/GoogleVR/GvrSwapChain.h"
#include <time.h>
#include <cstring>

namespace
{
// The left eye sees 50 degrees outward and 40 towards the nose, and the right eye mirrors it.
// Changing a value here changes what the table functions report and how frames are drawn.
const GvrViewerProfile kProfile = {{{50, 40, 45, 45}, {40, 50, 45, 45}}, 0.032f, 0.22f, 0.24f, 800, 900};

struct Context
{
    bool trackingPaused = false;
};

struct Viewport
{
    // Degrees in the order left, right, bottom, top; all zero until GetRecommendedViewports,
    // ViewportListGet or ViewportSetSourceFov fills them.
    float fov[4] = {};
    // The source rectangle in the target buffer (left, right, bottom, top in 0..1), the buffer and its layer.
    float uv[4] = {0, 1, 0, 1};
    int buffer = 0;
    int layer = 0;
};

struct ViewportList
{
    Viewport eyes[2];
};

void* CreateContext()
{
    return new Context();
}

void DestroyContext(void* context)
{
    // The display's GL objects go here, so the GL context they were made in must be current when
    // the library context is destroyed.
    gvr_display::Release();
    delete static_cast<Context*>(context);
}

void GetRecommendedViewports(void*, void* list)
{
    // Writes just the fields of view; the source rectangle, buffer and layer of each listed
    // viewport keep their values.
    for (int eye = 0; eye < 2; ++eye)
        std::memcpy(static_cast<ViewportList*>(list)->eyes[eye].fov, kProfile.eyeFov[eye], sizeof(kProfile.eyeFov[eye]));
}

uint64_t RecommendedRenderTargetSize(void*)
{
    // The eyes lie side by side in one target: 2 * 800 = 1600 goes in the low 32 bits and 900 in
    // the high ones. The height is widened before the shift because shifting a 32-bit int by 32 is
    // undefined.
    return static_cast<uint64_t>(2 * kProfile.eyeWidth) | (static_cast<uint64_t>(kProfile.eyeHeight) << 32);
}

// No feature (multiview among them) is offered.
bool IsFeatureSupported(void*, int)
{
    return false;
}

// The field initialisers of T give the new object its defaults. The returned pointer carries no
// type, so it must be released by Free with the same T.
template<class T>
void* Make(void*)
{
    return new T();
}

template<class T>
void Free(void** made)
{
    if (made == nullptr)
        return;
    // Deleting null does nothing, and the handle is cleared afterwards, so freeing the same handle
    // twice is harmless.
    delete static_cast<T*>(*made);
    *made = nullptr;
}

void ViewportSourceFov(const void* viewport, float* fov)
{
    std::memcpy(fov, static_cast<const Viewport*>(viewport)->fov, sizeof(Viewport::fov));
}

// An index outside the list's two eyes leaves the viewport as it was.
void ViewportListGet(const void* list, int index, void* viewport)
{
    if (index == 0 || index == 1)
        *static_cast<Viewport*>(viewport) = static_cast<const ViewportList*>(list)->eyes[index];
}

void ViewportListSet(void* list, int index, const void* viewport)
{
    // The list keeps a copy: later changes to the viewport do not reach the list until it is set
    // again.
    if ((index == 0 || index == 1) && list != nullptr && viewport != nullptr)
        static_cast<ViewportList*>(list)->eyes[index] = *static_cast<const Viewport*>(viewport);
}

void ViewportSetSourceUv(void* viewport, const float* uv)
{
    // Reads exactly four floats (left, right, bottom, top) and does not check their range.
    std::memcpy(static_cast<Viewport*>(viewport)->uv, uv, sizeof(Viewport::uv));
}

void ViewportSetSourceFov(void* viewport, const float* fov)
{
    std::memcpy(static_cast<Viewport*>(viewport)->fov, fov, sizeof(Viewport::fov));
}

void ViewportSetTargetBuffer(void* viewport, int buffer)
{
    static_cast<Viewport*>(viewport)->buffer = buffer;
}

void ViewportSetTargetLayer(void* viewport, int layer)
{
    static_cast<Viewport*>(viewport)->layer = layer;
}

// The GL side needs nothing set up before its first swap chain.
void InitializeGl(void*)
{
}

int64_t NowNanoseconds(void*)
{
    timespec now = {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // Seconds are widened to 64 bits before the multiplication so that it cannot overflow a 32-bit
    // time type; 5 s and 20 ns give 5000000020.
    return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// Without sensors the head looks straight ahead at every time.
void HeadPoseAt(void*, int64_t, float* pose)
{
    static const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    std::memcpy(pose, kIdentity, sizeof(kIdentity));
}

void AdjustPose(void*, float*, float)
{
}

void PauseTracking(void* context)
{
    static_cast<Context*>(context)->trackingPaused = true;
}

void ResumeTracking(void* context)
{
    static_cast<Context*>(context)->trackingPaused = false;
}

void RefreshViewerProfile(void*)
{
}

const char* ViewerVendor(void*)
{
    return "Velmo";
}

const char* ViewerModel(void*)
{
    return "Test Viewer";
}

// Head to eye: the left eye sits at -x, so points move by +x into its space.
void EyeFromHead(void*, int eye, float* matrix)
{
    // In column-major order element 12 is the x translation. A point straight ahead of the head at
    // x = 0 lands at x = 0.032 for the left eye and -0.032 for the right.
    const float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, eye == 0 ? kProfile.halfInterpupillary : -kProfile.halfInterpupillary, 0, 0, 1};
    std::memcpy(matrix, m, sizeof(m));
}

void Distort(void*, int, const float* point, float* distorted)
{
    // Distances are measured from the eye's centre (0.5, 0.5), which therefore maps to itself. For
    // the point (1, 0.5), r2 is 0.25 and the scale is 1 + 0.055 + 0.015 = 1.07, giving x = 1.035.
    // Results can thus leave 0..1, and they are not clamped here.
    const float x = point[0] - 0.5f, y = point[1] - 0.5f;
    const float r2 = x * x + y * y;
    const float scale = 1.0f + kProfile.k1 * r2 + kProfile.k2 * r2 * r2;
    distorted[0] = 0.5f + x * scale;
    distorted[1] = 0.5f + y * scale;
}

// Shows the frame (each eye's viewport names its buffer and source area) through the lens, then gives it back.
void SubmitFrame(void** frame, const void* list, const float* headPose)
{
    // Must come before the textures are presented: a multisampled buffer's drawing is still in its
    // separate storage, and the texture would show older content.
    if (frame != nullptr && *frame != nullptr)
        gvr_swap_chain::ResolveFrame(*frame);
    if (frame != nullptr && *frame != nullptr && list != nullptr)
    {
        gvr_display::EyeSource eyes[2];
        for (int eye = 0; eye < 2; ++eye)
        {
            const Viewport& viewport = static_cast<const ViewportList*>(list)->eyes[eye];
            // The lookup goes through the frame, so it has to happen before the frame is given
            // back below. A buffer index the frame does not have yields texture 0.
            eyes[eye].texture = gvr_swap_chain::FrameTexture(*frame, viewport.buffer);
            std::memcpy(eyes[eye].uv, viewport.uv, sizeof(viewport.uv));
        }
        // Distort uses neither the context nor the eye, so a null context will do.
        gvr_display::Present(eyes, &Distort, nullptr);
    }
    // Runs even without a list, when nothing is presented: a frame that stayed out would make
    // later acquires answer null.
    gvr_swap_chain::SubmitFrame(frame, list, headPose);
}

// Storing as void* loses the signature. The static_cast at each call is what makes the compiler
// check a function against its entry's type, so keep it when adding entries.
template<class F>
void Put(GvrFunctionTable& table, int index, F function)
{
    table.entries[index] = reinterpret_cast<void*>(function);
}
}  // namespace

const GvrViewerProfile& VelmoGvrViewerProfile()
{
    return kProfile;
}

bool LoadVelmoGvrLibrary(GvrFunctionTable* table, const char* library)
{
    // The null tests come before strcmp, which needs two valid strings. Past this point only the
    // entries set below are written; the others keep what the caller's table held.
    if (table == nullptr || library == nullptr || std::strcmp(library, "gvr") != 0)
        return false;
    Put(*table, kGvrCreateContext, static_cast<GvrCreateContextFunction>(&CreateContext));
    Put(*table, kGvrGetRecommendedViewports, static_cast<GvrGetRecommendedViewportsFunction>(&GetRecommendedViewports));
    Put(*table, kGvrRecommendedRenderTargetSize, static_cast<GvrRecommendedRenderTargetSizeFunction>(&RecommendedRenderTargetSize));
    Put(*table, kGvrIsFeatureSupported, static_cast<GvrIsFeatureSupportedFunction>(&IsFeatureSupported));
    Put(*table, kGvrCreateViewport, static_cast<GvrCreateViewportFunction>(&Make<Viewport>));
    Put(*table, kGvrDestroyViewport, static_cast<GvrDestroyViewportFunction>(&Free<Viewport>));
    Put(*table, kGvrViewportSourceFov, static_cast<GvrViewportSourceFovFunction>(&ViewportSourceFov));
    Put(*table, kGvrCreateViewportList, static_cast<GvrCreateViewportListFunction>(&Make<ViewportList>));
    Put(*table, kGvrDestroyViewportList, static_cast<GvrDestroyViewportListFunction>(&Free<ViewportList>));
    Put(*table, kGvrViewportListGet, static_cast<GvrViewportListGetFunction>(&ViewportListGet));
    Put(*table, kGvrViewportListSet, static_cast<GvrViewportListSetFunction>(&ViewportListSet));
    Put(*table, kGvrViewportSetSourceUv, static_cast<GvrViewportSetRectFunction>(&ViewportSetSourceUv));
    Put(*table, kGvrViewportSetSourceFov, static_cast<GvrViewportSetRectFunction>(&ViewportSetSourceFov));
    Put(*table, kGvrViewportSetTargetBuffer, static_cast<GvrViewportSetIndexFunction>(&ViewportSetTargetBuffer));
    Put(*table, kGvrViewportSetTargetLayer, static_cast<GvrViewportSetIndexFunction>(&ViewportSetTargetLayer));
    Put(*table, kGvrInitializeGl, static_cast<GvrContextFunction>(&InitializeGl));
    using namespace gvr_swap_chain;
    Put(*table, kGvrCreateBufferSpec, static_cast<GvrCreateBufferSpecFunction>(&CreateSpec));
    Put(*table, kGvrDestroyBufferSpec, static_cast<GvrDestroyObjectFunction>(&DestroySpec));
    Put(*table, kGvrBufferSpecSetSize, static_cast<GvrBufferSpecSetSizeFunction>(&SetSpecSize));
    Put(*table, kGvrBufferSpecSetSamples, static_cast<GvrBufferSpecSetIntFunction>(&SetSpecSamples));
    Put(*table, kGvrBufferSpecSetColorFormat, static_cast<GvrBufferSpecSetIntFunction>(&SetSpecColorFormat));
    Put(*table, kGvrBufferSpecSetDepthStencilFormat, static_cast<GvrBufferSpecSetIntFunction>(&SetSpecDepthStencilFormat));
    Put(*table, kGvrBufferSpecSetLayers, static_cast<GvrBufferSpecSetIntFunction>(&SetSpecLayers));
    Put(*table, kGvrCreateSwapChain, static_cast<GvrCreateSwapChainFunction>(&CreateSwapChain));
    Put(*table, kGvrDestroySwapChain, static_cast<GvrDestroyObjectFunction>(&DestroySwapChain));
    Put(*table, kGvrAcquireFrame, static_cast<GvrAcquireFrameFunction>(&AcquireFrame));
    Put(*table, kGvrFrameBindBuffer, static_cast<GvrFrameBindBufferFunction>(&BindBuffer));
    Put(*table, kGvrFrameFramebuffer, static_cast<GvrFrameFramebufferFunction>(&FrameFramebuffer));
    // The leading :: picks this file's SubmitFrame, which presents the frame. The using directive
    // above also makes the swap chain's function of that name visible, and an unqualified name
    // would be ambiguous.
    Put(*table, kGvrSubmitFrame, static_cast<GvrSubmitFrameFunction>(&::SubmitFrame));
    Put(*table, kGvrNowNanoseconds, static_cast<GvrNowNanosecondsFunction>(&NowNanoseconds));
    Put(*table, kGvrHeadPoseAt, static_cast<GvrHeadPoseAtFunction>(&HeadPoseAt));
    Put(*table, kGvrAdjustPose, static_cast<GvrAdjustPoseFunction>(&AdjustPose));
    Put(*table, kGvrPauseTracking, static_cast<GvrContextFunction>(&PauseTracking));
    Put(*table, kGvrResumeTracking, static_cast<GvrContextFunction>(&ResumeTracking));
    Put(*table, kGvrRefreshViewerProfile, static_cast<GvrContextFunction>(&RefreshViewerProfile));
    Put(*table, kGvrViewerVendor, static_cast<GvrViewerStringFunction>(&ViewerVendor));
    Put(*table, kGvrViewerModel, static_cast<GvrViewerStringFunction>(&ViewerModel));
    Put(*table, kGvrDestroyContext, static_cast<GvrDestroyContextFunction>(&DestroyContext));
    table->eyeFromHead = &EyeFromHead;
    table->distort = &Distort;
    return true;
}
