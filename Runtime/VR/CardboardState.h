// The Cardboard integration's one instance, shared by its main-thread side (CardboardIntegration.cpp) and its
// render-thread side (CardboardRenderThread.cpp). The main thread publishes the render state by copying it whole at
// the GPU sync; the render thread reads only that copy and its own swap-chain state.
#pragma once
#include <atomic>
#include <cstdint>
#include "Platform/GoogleVR/GvrFunctionTable.h"
#include "Runtime/VR/VRIntegrationInterface.h"

struct CardboardRenderState
{
    float viewportScale = 1.0f;
    int antiAliasing = -1;
    bool use32BitDisplayBuffer = false;
    bool viewportScaleChanged = false;
    bool singlePass = false;
    bool metal = false;
};

struct CardboardSwapChainState
{
    bool paused = false;
    bool graphicsInitialised = false;
    int eyeWidth = 0;   // half the recommended width
    int eyeHeight = 0;
    bool sizeChanged = false;
    bool multiview = false;
    int currentBuffer = -1;  // the set whose framebuffer the held frame shows, -1 none
    uint64_t lastRecommendedSize = 0;
    int width = 0, height = 0, samples = 0;  // what the swap chain was made with
    void* swapChain = nullptr;
    void* frame = nullptr;
    void* viewportList = nullptr;
    void* viewports[2] = {nullptr, nullptr};
    uint32_t framebuffers[3] = {0, 0, 0};  // the first buffer's framebuffer per eye-texture set
    int failedAcquires = 0;  // frames in a row the chain gave none
    // The chain gave no frame too often: the device answers not present (read on the main thread).
    std::atomic<bool> lost{false};
};

struct Cardboard
{
    GvrFunctionTable table;
    void* context = nullptr;
    VRDeviceConfiguration* configuration = nullptr;
    // Each eye's field of view in degrees (left, right, bottom, top), from the recommended viewports.
    float eyeFov[2][4] = {};
    // The latest predicted head pose (column-major).
    float headPose[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    uint64_t nodeId = 0;
    bool distortionChanged = false;
    CardboardRenderState renderState;      // the main thread's
    CardboardRenderState publishedState;   // the render thread's copy
    float publishedHeadPose[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    CardboardSwapChainState swap;
};

// The instance while the device lives, null otherwise.
Cardboard*& CardboardInstance();

template<class F>
F CardboardEntry(int index)
{
    Cardboard* cardboard = CardboardInstance();
    return cardboard != nullptr ? reinterpret_cast<F>(cardboard->table.entries[index]) : nullptr;
}

// The render-thread events and the eye surfaces over the library's swap chain.
void CardboardRenderThreadEvent(int code, uint32_t data);
bool CardboardCreateEyeSurface(int eye, int setIndex, void* surface, int layout, const void* descriptor, void* extra);
bool CardboardReleaseEyeSurface(int eye, int setIndex, void* surface);
// Gives back the swap chain, the held frame and the viewports (at shutdown).
void CardboardReleaseSwapChain();

// How long a frame acquire waits for the chain (retries every 0.01 s) and how many skipped frames in a row give the
// device up.
enum { kCardboardAcquireAttempts = 20, kCardboardLostAfterSkippedFrames = 3 };
