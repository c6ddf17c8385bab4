// The services the device layer uses of modules that sit above it or land beside it: the player loop and
// settings, the app shell, textures, render textures, VR, meshes, plug-ins and the back ends. Their owners
// install the functions at start-up; until then each answers its neutral value (nothing happens, null,
// false or 0), so the device layer runs alone in tests.
#pragma once
#include <cstddef>
#include <cstdint>

class GfxDevice;
class GpuProgram;

struct GfxDeviceHooks
{
    // Player (real-time clock, settings, loop) and shell.
    double (*realtimeSinceStartup)() = nullptr;
    // Player settings' graphics-jobs switch and mode.
    bool (*graphicsJobsEnabled)() = nullptr;
    int (*graphicsJobsMode)() = nullptr;
    // The shell's rendering-API choice as kept by the player (0 none, 2 ES2, 3 ES3, 4 Metal).
    int (*renderingApiChoice)() = nullptr;
    void (*shellGfxInited)() = nullptr;
    // Installs (function) or clears (null) the player-loop slot of the end-of-frame device step.
    void (*setEndOfFrameDeviceSlot)(void (*function)()) = nullptr;

    // Back ends: builds the device for a renderer (null when it cannot).
    GfxDevice* (*createBackendDevice)(int renderer, uint32_t flags) = nullptr;
    // Program factories of the back ends: GLSL program types (2..8), whose text is NUL-ended, and Metal types
    // (23, 24), whose blob holds binary words and is known only by its length; output is then the eight
    // vertex-input locations of the variant's channel bindings (or null).
    GpuProgram* (*createGlslGpuProgram)(int programType, const char* source, const void* output) = nullptr;
    GpuProgram* (*createMetalGpuProgram)(int programType, const char* source, size_t length, const void* output) = nullptr;
    // Threaded client: builds a client device in front of a back end (null when none exists).
    GfxDevice* (*createClientDevice)(int renderer, uint32_t flags) = nullptr;
    // A renderer the program puts behind a client although the client-capable mask leaves it direct
    // (the player's OpenGL ES device when its command line asks for the client); null: the mask alone.
    bool (*clientForRenderer)(int renderer) = nullptr;

    // Texture-id map (engine texture id to the back end's native texture record).
    void (*createTextureIdMap)() = nullptr;
    void (*destroyTextureIdMap)() = nullptr;
    void (*assignNativeTexture)(int32_t textureID, void* nativeTexture) = nullptr;
    void (*removeNativeTexture)(int32_t textureID) = nullptr;

    // Textures, render textures, meshes, shaders, VR, plug-ins.
    int32_t (*defaultTextureForDimension)(int dimension) = nullptr;
    void (*reloadAllTextures)() = nullptr;
    void (*setupRenderTextureDefaults)() = nullptr;
    void (*releaseRenderTextures)() = nullptr;
    void (*recreateRenderTextures)() = nullptr;
    void (*bindBackBufferAsActiveTarget)() = nullptr;
    uint32_t (*meshFrameIndex)() = nullptr;
    void (*releaseShaderState)() = nullptr;
    void (*issueVRDeviceEvent)(int eventType, intptr_t data) = nullptr;
    // A colour surface the VR device allocates (surface flag 0x400): the device may give the GL texture that holds
    // it (replacing *glName); true when it did, so the back end makes no storage. The release tells the device its
    // surface is going; true when the device owned it.
    bool (*createVRSurfaceTexture)(uint32_t* glName, struct RenderSurfaceBase* surface) = nullptr;
    bool (*releaseVRSurfaceTexture)(struct RenderSurfaceBase* surface) = nullptr;
    // Calls every registered render plug-in's callback with the event data (between plug-in brackets).
    void (*invokeRenderPluginCallbacks)(GfxDevice& apiDevice, int eventData) = nullptr;
    // Meshes: binds a node's mesh buffers for a channel mask and fills the sub-mesh's draw range.
    bool (*prepareMeshDraw)(GfxDevice& device, const struct RenderNode& node, int subMeshIndex, uint32_t channelMask,
                            struct PreparedMeshDraw& out) = nullptr;
    void (*updateAsyncResourceUploads)(GfxDevice& device, int timeSliceMs, int bufferSizeMB, bool persistent) = nullptr;
    // One step of the upload manager in a mode (2: the caller waits for this upload); true once the
    // upload of the fence is done or the manager does not know it.
    bool (*asyncResourceUploadStep)(GfxDevice& device, int fence, int mode, int timeSliceMs, int bufferSizeMB) = nullptr;
    // Streamed textures: processes queued uploads on the device until (request, version) has finished.
    void (*waitForAsyncUpload)(GfxDevice& device, int32_t textureID, const void* request, uint32_t version, int bufferSizeMB) = nullptr;
};

GfxDeviceHooks& GetGfxDeviceHooks();

// Wrappers that answer the neutral value when a hook is not installed.
double GfxRealtimeSinceStartup();
int32_t GfxDefaultTextureForDimension(int dimension);
