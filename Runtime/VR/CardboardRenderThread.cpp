// The Cardboard device's render-thread side: the library's swap chain made from buffer specifications, the frame
// acquired (a bounded wait) and submitted around each frame, the eye viewports and the eye surfaces the engine's eye
// textures wrap. Runs on the render thread; reads only the published render state and its own swap-chain state.
#include <time.h>
#include "Platform/GoogleVR/GvrFunctionTable.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/VR/CardboardState.h"

namespace
{
// Dereferences the instance without a test. The three entry points that reach it (the event, the
// surface creation and the release) therefore check CardboardInstance() for null first, and any
// new entry point has to do the same.
CardboardSwapChainState& Swap()
{
    return CardboardInstance()->swap;
}

void* Context()
{
    return CardboardInstance()->context;
}

// 10,000,000 ns is 0.01 s. A signal can end nanosleep early, which only brings Acquire's next
// attempt forward.
void SleepHundredth()
{
    const timespec wait = {0, 10000000};
    nanosleep(&wait, nullptr);
}

// Does nothing without a held frame, so callers need not test for one. The frame goes out with
// publishedHeadPose rather than headPose, which the main thread may already have moved on to a
// later prediction.
void Submit()
{
    CardboardSwapChainState& swap = Swap();
    const auto submit = CardboardEntry<GvrSubmitFrameFunction>(kGvrSubmitFrame);
    if (swap.frame != nullptr && submit != nullptr)
        submit(&swap.frame, swap.viewportList, CardboardInstance()->publishedHeadPose);
    // Cleared even when the submit entry is missing: Acquire asks the chain for a new frame only
    // while this is null.
    swap.frame = nullptr;
}

// The chain's next frame, retried every 0.01 s for a bounded time: a display that stalls skips the frame instead of
// hanging the render thread, and a chain that gives none several frames in a row gives the device up.
bool Acquire()
{
    CardboardSwapChainState& swap = Swap();
    const auto acquire = CardboardEntry<GvrAcquireFrameFunction>(kGvrAcquireFrame);
    if (swap.swapChain == nullptr || acquire == nullptr)
        return false;
    // A frame that is already held ends the loop at once and counts as success. The first attempt
    // does not sleep, so a ready frame costs no wait; 20 failed attempts sleep 19 times, about
    // 0.19 s.
    for (int attempt = 0; attempt < kCardboardAcquireAttempts && swap.frame == nullptr; ++attempt)
    {
        if (attempt > 0)
            SleepHundredth();
        swap.frame = acquire(swap.swapChain);
    }
    if (swap.frame != nullptr)
    {
        swap.failedAcquires = 0;
        return true;
    }
    VELMO_LOG_WARNING_FORMAT("Cardboard: the swap chain gave no frame within %.2f s; the frame is skipped.", static_cast<int>(kCardboardAcquireAttempts) * 0.01);
    // Misses one and two only warn, the third sets the flag; a success in between starts the count
    // again at 0. Testing lost keeps the error to a single log line however many frames fail
    // afterwards.
    if (++swap.failedAcquires >= kCardboardLostAfterSkippedFrames && !swap.lost)
    {
        swap.lost = true;
        VELMO_LOG_ERROR_FORMAT("Cardboard: no frame from the swap chain for %d frames in a row; the device is given up.", swap.failedAcquires);
    }
    return false;
}

// Safe to repeat, since null handles are skipped and all three are cleared at the end.
// MakeViewports relies on this when it starts from nothing.
void DestroyViewports()
{
    CardboardSwapChainState& swap = Swap();
    if (const auto destroy = CardboardEntry<GvrDestroyViewportFunction>(kGvrDestroyViewport))
        for (void*& viewport : swap.viewports)
            if (viewport != nullptr)
                destroy(&viewport);
    if (const auto destroyList = CardboardEntry<GvrDestroyViewportListFunction>(kGvrDestroyViewportList); destroyList != nullptr && swap.viewportList != nullptr)
        destroyList(&swap.viewportList);
    swap.viewports[0] = swap.viewports[1] = swap.viewportList = nullptr;
}

// The rectangle starts at 0 on both axes, so a scale of 0.7 gives {0, 0.7, 0, 0.7}: 70% of each
// side, 49% of the eye buffer's area. The buffer itself keeps its size.
void SetEyeArea(void* viewport, float scale)
{
    const float uv[4] = {0.0f, scale, 0.0f, scale};
    if (const auto set = CardboardEntry<GvrViewportSetRectFunction>(kGvrViewportSetSourceUv))
        set(viewport, uv);
}

// The list and the two eye viewports: each keeps its eye's field of view and points at buffer 0 (layer = eye) with
// multiview, or at the eye's own buffer.
void MakeViewports()
{
    DestroyViewports();
    CardboardSwapChainState& swap = Swap();
    const auto createList = CardboardEntry<GvrCreateViewportListFunction>(kGvrCreateViewportList);
    const auto create = CardboardEntry<GvrCreateViewportFunction>(kGvrCreateViewport);
    if (createList == nullptr || create == nullptr)
        return;
    swap.viewportList = createList(Context());
    const auto setFov = CardboardEntry<GvrViewportSetRectFunction>(kGvrViewportSetSourceFov);
    const auto setBuffer = CardboardEntry<GvrViewportSetIndexFunction>(kGvrViewportSetTargetBuffer);
    const auto setLayer = CardboardEntry<GvrViewportSetIndexFunction>(kGvrViewportSetTargetLayer);
    const auto setEntry = CardboardEntry<GvrViewportListSetFunction>(kGvrViewportListSet);
    for (int eye = 0; eye < 2; ++eye)
    {
        void* viewport = swap.viewports[eye] = create(Context());
        // One eye without a viewport does not stop the other from being set up; the frame start
        // skips a null viewport as well.
        if (viewport == nullptr)
            continue;
        if (setFov != nullptr)
            setFov(viewport, CardboardInstance()->eyeFov[eye]);
        if (setBuffer != nullptr)
            setBuffer(viewport, swap.multiview ? 0 : eye);
        if (setLayer != nullptr)
            setLayer(viewport, swap.multiview ? eye : 0);
        SetEyeArea(viewport, CardboardInstance()->publishedState.viewportScale);
        // Comes last, once the viewport has all its settings. A later change to a viewport has to
        // be entered in the list again, as the frame start does after changing the area.
        if (setEntry != nullptr && swap.viewportList != nullptr)
            setEntry(swap.viewportList, eye, viewport);
    }
}

// A changed recommended size gives each eye half its width, marks the change for the main thread and rebuilds the
// viewports.
void CheckSize()
{
    CardboardSwapChainState& swap = Swap();
    const auto size = CardboardEntry<GvrRecommendedRenderTargetSizeFunction>(kGvrRecommendedRenderTargetSize);
    if (size == nullptr)
        return;
    // Width in the low 32 bits, height in the high 32. A recommended 2560 x 1440 gives each eye
    // 1280 x 1440; an odd width loses a pixel in the halving. lastRecommendedSize starts at 0, so
    // the first real size counts as a change.
    const uint64_t recommended = size(Context());
    if (recommended == swap.lastRecommendedSize)
        return;
    swap.lastRecommendedSize = recommended;
    swap.eyeWidth = static_cast<int>(static_cast<uint32_t>(recommended) / 2);
    swap.eyeHeight = static_cast<int>(static_cast<uint32_t>(recommended >> 32));
    // The swap chain is not touched here. It is made again in the new size when Activate or the
    // creation of an eye 0 surface next calls MakeSwapChain.
    swap.sizeChanged = true;
    MakeViewports();
}

// A frame still held is dropped, not submitted, because it belongs to the chain; Deactivate and
// CardboardCreateEyeSurface call Submit beforehand. The framebuffer names go too, since they would
// refer to buffers that no longer exist.
void DestroySwapChain()
{
    CardboardSwapChainState& swap = Swap();
    if (const auto destroy = CardboardEntry<GvrDestroyObjectFunction>(kGvrDestroySwapChain); destroy != nullptr && swap.swapChain != nullptr)
        destroy(&swap.swapChain);
    swap.swapChain = nullptr;
    swap.frame = nullptr;
    swap.currentBuffer = -1;
    swap.framebuffers[0] = swap.framebuffers[1] = swap.framebuffers[2] = 0;
}

// One specification with multiview, else one per eye: the eye size, the quality's samples, the colour format, no
// depth-stencil, two layers with multiview. A chain of another size or sample count is made again.
void MakeSwapChain(int width, int height, int samples)
{
    CardboardSwapChainState& swap = Swap();
    // Compares the sample count as it was requested, not as clamped below, so asking again with -1
    // still matches the stored -1 and keeps the chain.
    if (swap.swapChain != nullptr && swap.width == width && swap.height == height && swap.samples == samples)
        return;
    DestroySwapChain();
    const auto createSpec = CardboardEntry<GvrCreateBufferSpecFunction>(kGvrCreateBufferSpec);
    const auto destroySpec = CardboardEntry<GvrDestroyObjectFunction>(kGvrDestroyBufferSpec);
    const auto setSize = CardboardEntry<GvrBufferSpecSetSizeFunction>(kGvrBufferSpecSetSize);
    const auto setSamples = CardboardEntry<GvrBufferSpecSetIntFunction>(kGvrBufferSpecSetSamples);
    const auto setColor = CardboardEntry<GvrBufferSpecSetIntFunction>(kGvrBufferSpecSetColorFormat);
    const auto setDepth = CardboardEntry<GvrBufferSpecSetIntFunction>(kGvrBufferSpecSetDepthStencilFormat);
    const auto setLayers = CardboardEntry<GvrBufferSpecSetIntFunction>(kGvrBufferSpecSetLayers);
    const auto create = CardboardEntry<GvrCreateSwapChainFunction>(kGvrCreateSwapChain);
    // The old chain is already gone at this point, so returning here leaves none, and Acquire then
    // fails at once without waiting.
    if (createSpec == nullptr || create == nullptr || width < 1 || height < 1)
        return;
    const CardboardRenderState& state = CardboardInstance()->publishedState;
    const int count = swap.multiview ? 1 : 2;
    void* specs[2] = {nullptr, nullptr};
    for (int k = 0; k < count; ++k)
    {
        void* spec = specs[k] = createSpec(Context());
        if (spec == nullptr)
            continue;
        // Same packing as the recommended size: width low, height high. Going through uint32_t
        // first keeps a sign from spreading into the other half.
        if (setSize != nullptr)
            setSize(spec, static_cast<uint64_t>(static_cast<uint32_t>(width)) | (static_cast<uint64_t>(static_cast<uint32_t>(height)) << 32));
        // The setting can be below 1 (antiAliasing starts at -1); the library is then asked for
        // one sample.
        if (setSamples != nullptr)
            setSamples(spec, samples < 1 ? 1 : samples);
        if (setColor != nullptr)
            setColor(spec, state.use32BitDisplayBuffer ? 0 : 1);
        if (setDepth != nullptr)
            setDepth(spec, 255);
        if (setLayers != nullptr && swap.multiview)
            setLayers(spec, 2);
    }
    swap.swapChain = create(Context(), const_cast<const void**>(specs), count);
    // The specifications are needed only for the creation, so they are given back whether or not
    // it produced a chain.
    if (destroySpec != nullptr)
        for (void*& spec : specs)
            if (spec != nullptr)
                destroySpec(&spec);
    if (swap.swapChain == nullptr)
    {
        VELMO_LOG_ERROR_FORMAT("Cardboard: the library made no swap chain of %d x %d with %d samples.", width, height, samples);
        return;
    }
    swap.width = width;
    swap.height = height;
    swap.samples = samples;
    // Needed after a Deactivate followed by an Activate: the recommended size has not changed, so
    // CheckSize returns early and would leave the viewports missing.
    if (swap.viewportList == nullptr)
        MakeViewports();
}

// The set whose remembered framebuffer the held frame's first buffer is, -1 when none matches.
void FindCurrentBuffer()
{
    CardboardSwapChainState& swap = Swap();
    const auto framebuffer = CardboardEntry<GvrFrameFramebufferFunction>(kGvrFrameFramebuffer);
    swap.currentBuffer = -1;
    if (framebuffer == nullptr || swap.frame == nullptr)
        return;
    const uint32_t name = framebuffer(swap.frame, 0);
    // With remembered names {5, 7, 9}, a frame whose first buffer is 7 gives set 1. Name 0 is
    // excluded because unfilled entries are 0 and would otherwise match.
    for (int k = 0; k < 3; ++k)
        if (name != 0 && swap.framebuffers[k] == name)
            swap.currentBuffer = k;
}

void Activate()
{
    CardboardSwapChainState& swap = Swap();
    const CardboardRenderState& state = CardboardInstance()->publishedState;
    if (state.metal)
        return;
    // Done once per instance: Deactivate does not clear the flag, so a later activation keeps the
    // multiview choice.
    if (!swap.graphicsInitialised)
    {
        swap.graphicsInitialised = true;
        if (const auto initialise = CardboardEntry<GvrContextFunction>(kGvrInitializeGl))
            initialise(Context());
        const auto feature = CardboardEntry<GvrIsFeatureSupportedFunction>(kGvrIsFeatureSupported);
        // Decided before CheckSize and MakeSwapChain, which both build from it. Without the
        // feature query the device falls back to one buffer per eye.
        swap.multiview = state.singlePass && feature != nullptr && feature(Context(), 1);
    }
    CheckSize();
    MakeSwapChain(swap.eyeWidth, swap.eyeHeight, state.antiAliasing);
}

void Deactivate()
{
    // First, while the frame, its chain and the viewport list still exist.
    Submit();
    DestroySwapChain();
    DestroyViewports();
}

void WindowChanged(bool paused)
{
    CardboardSwapChainState& swap = Swap();
    swap.paused = paused;
    if (paused)
    {
        if (const auto pause = CardboardEntry<GvrContextFunction>(kGvrPauseTracking))
            pause(Context());
        return;
    }
    // The viewer may have been changed during the pause, and with it the recommended size, so the
    // profile is refreshed before CheckSize asks for it.
    if (const auto refresh = CardboardEntry<GvrContextFunction>(kGvrRefreshViewerProfile))
        refresh(Context());
    CheckSize();
    if (const auto resume = CardboardEntry<GvrContextFunction>(kGvrResumeTracking))
        resume(Context());
}
}  // namespace

void CardboardRenderThreadEvent(int code, uint32_t data)
{
    Cardboard* cardboard = CardboardInstance();
    if (cardboard == nullptr)
        return;
    CardboardSwapChainState& swap = cardboard->swap;
    switch (code)
    {
        case kVRRenderFrameStart:
            // While paused the flag stays set, so a new scale is applied at the first frame start
            // after resuming.
            if (!swap.paused && cardboard->publishedState.viewportScaleChanged)
            {
                cardboard->publishedState.viewportScaleChanged = false;
                const auto setEntry = CardboardEntry<GvrViewportListSetFunction>(kGvrViewportListSet);
                for (int eye = 0; eye < 2; ++eye)
                    if (swap.viewports[eye] != nullptr)
                    {
                        SetEyeArea(swap.viewports[eye], cardboard->publishedState.viewportScale);
                        if (setEntry != nullptr && swap.viewportList != nullptr)
                            setEntry(swap.viewportList, eye, swap.viewports[eye]);
                    }
            }
            break;
        case kVRRenderFrameEnd:
            if (!swap.paused)
            {
                // The order matters: Acquire would keep a frame that is still held, and
                // FindCurrentBuffer must look at the new one. If no frame came, it sets
                // currentBuffer to -1.
                Submit();
                Acquire();
                FindCurrentBuffer();
                CheckSize();
            }
            break;
        case kVRRenderActivated: Activate(); break;
        case kVRRenderDeactivated: Deactivate(); break;
        // Data 1 means paused; any other value resumes.
        case kVRRenderWindowRecreated: WindowChanged(data == 1); break;
        default: break;
    }
}

bool CardboardCreateEyeSurface(int eye, int setIndex, void* surface, int, const void* descriptor, void*)
{
    Cardboard* cardboard = CardboardInstance();
    if (cardboard == nullptr || cardboard->publishedState.metal || surface == nullptr || descriptor == nullptr)
        return false;
    const RenderSurfaceBase& wanted = *static_cast<const RenderSurfaceBase*>(descriptor);
    // The library's buffers have no depth: the engine keeps its own depth surfaces.
    if (!wanted.colorSurface)
        return false;
    CardboardSwapChainState& swap = cardboard->swap;
    // Must precede MakeSwapChain, which drops a held frame when it rebuilds the chain.
    Submit();
    // Only eye 0 may rebuild, so eye 1 draws from the same chain. Further sets with the same size
    // and samples reuse it too; a rebuild would invalidate textures already handed out.
    if (eye == 0)
        MakeSwapChain(wanted.width, wanted.height, wanted.samples);
    if (!Acquire())
        return false;
    const int buffer = swap.multiview ? 0 : eye;
    if (const auto bind = CardboardEntry<GvrFrameBindBufferFunction>(kGvrFrameBindBuffer))
        bind(swap.frame, buffer);
    const auto framebuffer = CardboardEntry<GvrFrameFramebufferFunction>(kGvrFrameFramebuffer);
    const uint32_t name = framebuffer != nullptr ? framebuffer(swap.frame, buffer) : 0;
    const uint32_t texture = GvrFramebufferColorTexture(name);
    if (texture == 0)
    {
        VELMO_LOG_ERROR_FORMAT("Cardboard: swap-chain buffer %d has no colour texture for eye %d of set %d.", buffer, eye, setIndex);
        return false;
    }
    *static_cast<uint32_t*>(surface) = texture;
    // Only eye 0's name is kept, as FindCurrentBuffer compares against buffer 0 alone.
    if (setIndex >= 0 && setIndex < 3 && eye == 0)
        swap.framebuffers[setIndex] = name;
    // The frame stays held after the return, so the current set is known before the first frame
    // end.
    FindCurrentBuffer();
    return true;
}

// Nothing to free for a single surface: the texture belongs to the swap chain and goes with it in
// DestroySwapChain.
bool CardboardReleaseEyeSurface(int, int, void*)
{
    return true;
}

void CardboardReleaseSwapChain()
{
    if (CardboardInstance() == nullptr)
        return;
    Deactivate();
}
