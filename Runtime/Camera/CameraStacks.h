// Camera stacks: consecutive cameras of a frame that draw into the same target (same viewport,
// target texture, display and stereo state) form one stack, rendered with one stack state that
// says where its cameras draw: an intermediate texture (0), straight into the target texture (1) or
// straight into the back buffer (2), or for a stereo camera into the VR device's eye textures (3 to 5).
// While a stack draws, the render loops borrow its built-in temporary textures by type; they go back to
// the pool when the stack ends.
#pragma once
#include <cstdint>
#include "Runtime/Camera/Camera.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"

class RenderTexture;

enum CameraStackTargetType
{
    kStackTargetIntermediate = 0,
    kStackTargetTexture = 1,
    kStackTargetBackBuffer = 2,
    kStackTargetStereoIntermediate = 3,
    kStackTargetStereoEyes = 4,
    kStackTargetStereoResolve = 5,
};

struct CameraStackKey
{
    CameraRect viewport;
    int32_t targetTexture = 0;  // instance id of the resolved target texture, 0 without
    RenderSurfaceBase* colorBuffers[Camera::kMaxTargetColorBuffers] = {};
    RenderSurfaceBase* depthBuffer = nullptr;
    int32_t targetDisplay = 0;
    int32_t explicitColorBufferCount = 0;  // not compared
    bool stereo = false;

    bool operator==(const CameraStackKey& other) const;
    static CameraStackKey FromCamera(const Camera& camera);
};

// What a stack's cameras ask of their target.
struct CameraStackFlags
{
    bool needsIntermediate = false;
    bool hdr = false;
    bool deferred = false;
    bool msaa = false;
    bool hasCommandBuffers = false;
};

struct CameraStack
{
    dynamic_array<int32_t> cameraIDs{kMemRenderer};
    CameraStackKey key;
    CameraStackFlags flags;
};

// The enabled and active cameras of the list, grouped in order into stacks.
void BuildCameraStacks(const dynamic_array<Camera*>& cameras, dynamic_array<CameraStack>& stacks);
// 1 without multisampled targets on the device, else the quality level's anti-aliasing in 1..8.
int GetCameraMSAASampleCount();

struct CameraStackRenderingState
{
    CameraStackTargetType targetType = kStackTargetIntermediate;
    Camera* currentCamera = nullptr;
    Camera* firstCamera = nullptr;
    Camera* lastCamera = nullptr;
    CameraStackKey key;
    CameraStackFlags flags;
    bool firstStack = false;
    // The eye the VR device renders (0 or 1), set as it switches eyes.
    int32_t eyeIndex = 0;

    enum { kBuiltinTemporaryCount = 20 };
    RenderTexture* builtinTemporaries[kBuiltinTemporaryCount] = {};
    // The stack's own texture for type 0, borrowed from the pool on the first camera's request; a
    // failed request is remembered, so the stack's cameras skip their draw with one message.
    RenderTexture* intermediate = nullptr;
    bool intermediateFailed = false;
    // The size of the final target, taken when the first camera prepares (later cameras of the stack
    // find the intermediate bound, not the final target).
    int finalWidth = 0;
    int finalHeight = 0;

    void Reset();
    void InitFromStack(const CameraStack& stack, bool first);
    void InitFromCamera(Camera& camera);
    void SetCurrentCamera(Camera* camera) { currentCamera = camera; }
    void SetEyeIndex(int eye) { eyeIndex = eye; }
    bool IsStereo() const { return targetType >= kStackTargetStereoIntermediate; }
    bool IsLastCamera() const { return currentCamera != nullptr && currentCamera == lastCamera; }
    CameraStackTargetType ComputeTargetType() const;
    // The texture the stack's cameras draw into: the target texture for type 1, null (the back
    // buffer) for type 2, the stack's intermediate for type 0 (null when it cannot be made: see
    // IntermediateMissing).
    RenderTexture* AcquireStackTarget();
    // Where the current camera draws for the image-effect chain: for type 0 the intermediate, except for
    // the last camera when the intermediate is not preferred (its final target).
    RenderTexture* GetCurrentTarget(bool preferIntermediate) const;
    // Stereo stacks draw every eye straight into the device's eye texture of that eye (the back buffer's half
    // without eye textures).
    bool DrawsThroughIntermediate() const { return targetType == kStackTargetIntermediate; }
    bool IntermediateMissing() const { return DrawsThroughIntermediate() && intermediate == nullptr; }
    // The VR device's eye texture of the current eye for the stereo types (null without eye textures: the
    // back buffer); other types are reported and give null.
    RenderTexture* GetStereoEyeTarget() const;
    // Where the stack's result finally goes (null: the back buffer).
    RenderTexture* GetFinalTarget() const;
    // Type 1: the device's active render texture, never kept. Else the slot's texture, borrowed from
    // the pool on the first request (a failed request is logged and tried again next time).
    RenderTexture* GetBuiltinTemporary(int type, int width, int height, int depthFormat, int colorFormat, uint32_t flags, int readWrite,
                                       int samples);
    // Every built-in temporary back to the pool.
    void ReleaseTemporaries();
};

// The camera being rendered and the state of its stack, for the code a render calls into.
void SetCurrentCamera(Camera* camera, CameraStackRenderingState* state);
Camera* GetCurrentCamera();
CameraStackRenderingState* GetCurrentStackState();

// Renders one camera outside the frame walk: its own one-camera stack state is current while the
// scope lives, and the previous current camera and state come back after.
class CameraRenderingScope
{
public:
    explicit CameraRenderingScope(Camera& camera);
    ~CameraRenderingScope();
    CameraRenderingScope(const CameraRenderingScope&) = delete;
    CameraRenderingScope& operator=(const CameraRenderingScope&) = delete;
    CameraStackRenderingState& State() { return m_State; }

private:
    int32_t m_PreviousCamera;
    CameraStackRenderingState* m_PreviousState;
    CameraStackRenderingState m_State;
};
