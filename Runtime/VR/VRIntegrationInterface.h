// The records and codes a headset integration exchanges with the engine. Integrations are built against these
// layouts, so every offset is fixed and checked; bytes not named here are reserved and stay zero.
#pragma once
#include <cstddef>
#include <cstdint>
#include "Runtime/Foundation/Utilities/EngineString.h"

struct VRDeviceConfiguration;
struct VRNodeState;
struct VRControllerRecord;

enum : int { kVRNameLength = 64, kVRLibraryCount = 5 };

struct VRDeviceDefinition
{
    char name[kVRNameLength];        // compared case-insensitively ("cardboard", "None")
    char familyName[kVRNameLength];  // display name
    char libraries[kVRLibraryCount][kVRNameLength];
    int32_t libraryCount;
    uint8_t reserved0[781 - 452];
    uint8_t option0;
    uint8_t usesStereoBackBuffer;  // without eye textures the eyes render into per-eye back buffers
    uint8_t option1;
    uint8_t splashMode;  // the built-in splash takes splashMode XOR 1
    uint8_t reserved1[792 - 785];
    bool (*initialize)(VRDeviceConfiguration* configuration);  // false refuses the device
    bool (*isPresent)();
    int (*queryAdapter)(void* device);
    const uint8_t* (*audioOutputId)();  // 16-byte identifier
    const uint8_t* (*audioInputId)();
};
static_assert(sizeof(VRDeviceDefinition) == 832, "integrations register an 832-byte definition");
static_assert(offsetof(VRDeviceDefinition, familyName) == 64 && offsetof(VRDeviceDefinition, libraries) == 128 &&
                  offsetof(VRDeviceDefinition, libraryCount) == 448 && offsetof(VRDeviceDefinition, option0) == 781 &&
                  offsetof(VRDeviceDefinition, usesStereoBackBuffer) == 782 && offsetof(VRDeviceDefinition, option1) == 783 &&
                  offsetof(VRDeviceDefinition, splashMode) == 784 && offsetof(VRDeviceDefinition, initialize) == 792 &&
                  offsetof(VRDeviceDefinition, isPresent) == 800 && offsetof(VRDeviceDefinition, queryAdapter) == 808 &&
                  offsetof(VRDeviceDefinition, audioOutputId) == 816 && offsetof(VRDeviceDefinition, audioInputId) == 824,
              "the definition's fields sit where integrations write them");

// Eye-texture layouts, used as bit masks.
enum VREyeTextureLayout : int
{
    kVRLayoutNone = 0,
    kVRLayoutTwoTextures = 1,
    kVRLayoutDoubleWide = 2,
    kVRLayoutArray = 4,
};

// Configuration flags (bits of VRDeviceConfiguration::flags).
enum : uint32_t
{
    kVRFlagSeparateRenderSet = 1u << 0,
    kVRFlagNoFlippedProjection = 1u << 1,
    kVRFlagArrayForSinglePass = 1u << 2,
    kVRFlagNoWidthRounding = 1u << 3,
    kVRFlagDeviceSetsNotSRGB = 1u << 4,
};

struct VRDeviceConfiguration
{
    char model[kVRNameLength];
    float fieldOfView;  // degrees, vertical
    float aspect;
    float viewportOverride[4];
    float mirrorSourceRect[4];
    float refreshRate;
    uint32_t frameIndex;
    uint32_t layoutMask;
    uint32_t eyeWidth;   // 0: half the screen width
    uint32_t eyeHeight;  // 0: the screen height
    uint32_t setCount;   // 0: no eye textures
    int32_t colorFormat;
    int32_t depthFormat;  // depth code: 0 and 1 24 bit, 2 16 bit, 3 none
    uint32_t flags;
    uint8_t reserved0[4];
    uint32_t nodeId;  // an integration's own node identifier word
    uint8_t reserved0b[152 - 148];
    int32_t mirrorMode;  // 0 none, 1 left, 2 right, 3 both, 4 lens distortion
    int32_t mirrorKeepAspect;
    bool skipPresentWait;
    bool devicePresents;
    uint8_t reserved1[2];
    int32_t syncMode;  // 1 wait at frame end, 2 fence after present waited at the next frame start
    uint8_t reserved2[4];
    bool skyboxInsideFarPlane;
    bool flipEyeOffset;
    bool hasTrackedNodes;
    bool deviceFieldOfView;
    bool useDeviceAspect;
    bool deviceSeparation;
    bool useViewportOverride;
    bool mirrorUsesSourceRect;
    bool alwaysPauseForDevice;
    bool cannotUnload;
    uint8_t reserved3[208 - 182];
    float renderScaleOffset;
    uint8_t reserved4[4];
    void* userData;
    void (*onEvent)(int code, uint32_t data);
    void (*onRenderThreadEvent)(int code, uint32_t data);
    void (*updateNodes)(VRNodeState* states, int count);
    void (*queryModel)(VRDeviceConfiguration* configuration);
    // On OpenGL ES surface is the uint32_t GL texture name the surface takes (written when answering true) and
    // descriptor the engine's RenderSurfaceBase (size, samples, colour or depth).
    bool (*createEyeSurface)(int eye, int setIndex, void* surface, int layout, const void* descriptor, void* extra);
    bool (*releaseEyeSurface)(int eye, int setIndex, void* surface);
    bool (*overrideProjection)(int eye, float zNear, float zFar, float* outMatrix);
    bool (*wantsPause)();
    bool (*wantsQuit)();
    void (*whilePaused)();
    void (*occlusionMesh)(int eye, const float** vertices, const uint16_t** indices, int* indexCount);
    void (*buildDistortionMesh)(int eye, int columns, int rows, float* positions, float* uvs, uint16_t* indices);
    bool (*distortionChanged)(void* material);
    uint8_t reserved5[8];
    void (*prepareOcclusionMesh)(int eye);
    void (*onTrackedCameraAdded)(int32_t transformId, const float* position, const float* rotation);
    void (*onTrackingReset)();
    bool (*showOverlay)(void* texture, const float* position, const float* size, float aspect);
    void (*hideOverlay)();
    void (*queryControllers)(VRControllerRecord* records, int capacity);
    bool (*needsRestart)();
    uint8_t reserved6[448 - 392];
};
static_assert(sizeof(VRDeviceConfiguration) == 448, "integrations fill a 448-byte configuration");
static_assert(offsetof(VRDeviceConfiguration, fieldOfView) == 64 && offsetof(VRDeviceConfiguration, viewportOverride) == 72 &&
                  offsetof(VRDeviceConfiguration, mirrorSourceRect) == 88 && offsetof(VRDeviceConfiguration, refreshRate) == 104 &&
                  offsetof(VRDeviceConfiguration, frameIndex) == 108 && offsetof(VRDeviceConfiguration, layoutMask) == 112 &&
                  offsetof(VRDeviceConfiguration, setCount) == 124 && offsetof(VRDeviceConfiguration, depthFormat) == 132 &&
                  offsetof(VRDeviceConfiguration, flags) == 136 && offsetof(VRDeviceConfiguration, nodeId) == 144 &&
                  offsetof(VRDeviceConfiguration, mirrorMode) == 152 && offsetof(VRDeviceConfiguration, mirrorKeepAspect) == 156 &&
                  offsetof(VRDeviceConfiguration, skipPresentWait) == 160 && offsetof(VRDeviceConfiguration, devicePresents) == 161 &&
                  offsetof(VRDeviceConfiguration, syncMode) == 164 && offsetof(VRDeviceConfiguration, skyboxInsideFarPlane) == 172 &&
                  offsetof(VRDeviceConfiguration, hasTrackedNodes) == 174 && offsetof(VRDeviceConfiguration, cannotUnload) == 181 &&
                  offsetof(VRDeviceConfiguration, renderScaleOffset) == 208 && offsetof(VRDeviceConfiguration, userData) == 216 &&
                  offsetof(VRDeviceConfiguration, onEvent) == 224 && offsetof(VRDeviceConfiguration, onRenderThreadEvent) == 232 &&
                  offsetof(VRDeviceConfiguration, updateNodes) == 240 && offsetof(VRDeviceConfiguration, createEyeSurface) == 256 &&
                  offsetof(VRDeviceConfiguration, overrideProjection) == 272 && offsetof(VRDeviceConfiguration, occlusionMesh) == 304 &&
                  offsetof(VRDeviceConfiguration, distortionChanged) == 320 &&
                  offsetof(VRDeviceConfiguration, prepareOcclusionMesh) == 336 &&
                  offsetof(VRDeviceConfiguration, showOverlay) == 360 && offsetof(VRDeviceConfiguration, queryControllers) == 376 &&
                  offsetof(VRDeviceConfiguration, needsRestart) == 384,
              "the configuration's fields sit where integrations write them");

enum VRNodeType : int32_t
{
    kVRNodeLeftEye = 0,
    kVRNodeRightEye = 1,
    kVRNodeCenterEye = 2,
    kVRNodeHead = 3,
    kVRNodeUnused = 9,
};

struct VRNodeState
{
    char name[kVRNameLength];
    uint64_t uniqueId;
    int32_t nodeType;
    int32_t availability;
    float position[3];
    float rotation[4];  // x, y, z, w
    float velocity[3];
    float angularVelocity[4];
    float acceleration[3];
    float angularAcceleration[4];
    uint8_t tracked;
    uint8_t reserved[3];
};
static_assert(sizeof(VRNodeState) == 168, "integrations fill 168-byte node records");
static_assert(offsetof(VRNodeState, uniqueId) == 64 && offsetof(VRNodeState, nodeType) == 72 &&
                  offsetof(VRNodeState, availability) == 76 && offsetof(VRNodeState, position) == 80 &&
                  offsetof(VRNodeState, rotation) == 92 && offsetof(VRNodeState, velocity) == 108 &&
                  offsetof(VRNodeState, angularVelocity) == 120 && offsetof(VRNodeState, acceleration) == 136 &&
                  offsetof(VRNodeState, angularAcceleration) == 148 && offsetof(VRNodeState, tracked) == 164,
              "the node record's fields sit where integrations write them");

enum : int { kVRControllerNameLength = 72, kVRControllerAxes = 28, kVRControllerButtons = 20, kVRMaxControllers = 12, kVRNodeRecordCount = 20 };

struct VRControllerRecord
{
    char name[kVRControllerNameLength];  // an empty name ends the list
    float axes[kVRControllerAxes];       // 255 or more: not reported
    uint8_t buttons[kVRControllerButtons];  // 255: not reported, else 0 up, non-zero down
    uint8_t reserved[4];
};
static_assert(sizeof(VRControllerRecord) == 208 && offsetof(VRControllerRecord, axes) == 72 &&
                  offsetof(VRControllerRecord, buttons) == 184,
              "integrations fill 208-byte controller records");

// Events sent to onEvent on the main thread.
enum VRDeviceEvent : int
{
    kVREventUpdateTracking = 0,
    kVREventFixedUpdate = 1,
    kVREventGpuSynced = 2,
    kVREventBeginFrame = 3,
    kVREventViewportScale = 4,
    kVREventFirstEye = 5,
    kVREventFrameStarted = 6,
    kVREventBeginCamera = 7,
    kVREventEndFrame = 8,
    kVREventAfterPresent = 9,
    kVREventActivated = 10,
    kVREventDeactivated = 11,
    kVREventRenderScale = 12,
    kVREventShutdown = 15,
    kVREventRecreateWindow = 16,
};

// Events sent to onRenderThreadEvent through the graphics device, on the render thread.
enum VRRenderThreadEvent : int
{
    kVRRenderFrameStart = 0,
    kVRRenderEyeFinished = 1,
    kVRRenderFrameEnd = 2,
    kVRRenderAfterPresent = 3,
    kVRRenderActivated = 4,
    kVRRenderDeactivated = 5,
    kVRRenderWindowRecreated = 6,
    kVRRenderViewportScale = 7,
    kVRRenderFirstEye = 8,
    kVRRenderShutdown = 9,
};

// The registration interface integrations find in the plug-in interface registry.
struct VRDeviceRegistrationInterface
{
    void (*registerDevice)(const VRDeviceDefinition* definition);
    void (*requestEyeTextureRecreation)();
};
constexpr uint64_t kVRRegistrationInterfaceHigh = 0x3C1FEEFF22F14E65ull;
constexpr uint64_t kVRRegistrationInterfaceLow = 0x80CCBA4F19682DF3ull;

// Copies a fixed-size name field into a string without reading past it, with or without a NUL.
core::string VRFixedName(const char* field, size_t capacity);
