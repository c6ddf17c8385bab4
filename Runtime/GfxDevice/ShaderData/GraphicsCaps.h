// GraphicsCaps: the one process-wide record of what the graphics device can do. The back end fills it
// while the device is created; afterwards everything reads it through GraphicsCapsInstance().
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Utilities/EngineString.h"

enum
{
    kGraphicsFormatCount = 142,
    kLegacyTextureFormatCount = 64,
    kRenderTextureFormatCount = 26,
    kMsaaSampleMaskCount = 55,
    kMaxSupportedShaderTypes = 8,
};

// Usage bits of formatCaps: sampled, written by shaders (random write), rendered into.
enum : uint32_t
{
    kFormatUsageSampled = 2,
    kFormatUsageRandomWrite = 4,
    kFormatUsageRender = 8,
};

// Shader capability bits the device layer reads.
enum
{
    kShaderCapsDeferredCandidate = 0x80,
    kShaderCapsMRT4 = 0x10,
    kShaderCapsMRT8 = 0x200000,
    kShaderCapsInstancing = 0x800,
    kShaderCapsGeometry = 0x1000,
    kShaderCapsCompute = 0x4000,
};

// The OpenGL ES block.
struct GraphicsCapsGLES
{
    int32_t featureLevel;
    int32_t majorVersion;
    int32_t minorVersion;
    // Program types (2..8) this context compiles.
    int32_t supportedShaderTypes[kMaxSupportedShaderTypes];
    int32_t supportedShaderTypeCount;
    bool hasDebugOutput;
    bool requiresBufferModeTwo;  // dynamic vertex buffers sub-allocate large buffers

    // Limits and features the GL layer's state cache, draws and buffer operations read.
    bool forceClamped;
    int32_t esVersionNumber;  // the number after "OpenGL ES", 0 for other version strings
    int32_t maxVertexAttributes;             // at most 15
    int32_t maxMSAASamples;
    int32_t maxUniformBufferBindings;        // at most 64
    int32_t maxTransformFeedbackBuffers;     // at most 4
    int32_t maxStorageBufferBindings;        // at most 24
    int32_t maxAtomicCounterBufferBindings;  // at most 8
    int32_t bufferCopyMethod;                // buffer target kind for updates: 2 copy write, 1 array
    bool hasUniformBuffers;
    bool hasDebugKHR;
    bool hasDebugLabelEXT;
    bool hasTextureStorage;
    bool hasInvalidateFramebuffer;
    bool hasBlitFramebuffer;
    bool needsSeamlessCubemapEnable;
    bool hasFramebufferSRGBEnable;
    bool hasSamplerObjects;
    bool hasCopyBuffer;
    bool hasMapBufferRange;  // ranges of buffers mapped for writing, flushed explicitly
    bool atLeastGLES30;
    bool atLeastGLES31;
    bool hasDrawIndirect;
    bool hasDrawBaseVertex;
    bool hasClipDistance;
    bool hasTessellationShaders;
    bool isMali2;
    bool isDesktopGL3;
    bool hasShaderPrecisionQualifiers;
    bool hasTextureSwizzle;
    bool hasDepth24;
    bool hasPackedDepthStencil;
    bool hasNVDepthNonlinear;
    bool isVivante2;
    // Driver workarounds; detection leaves them clear on this back end.
    bool unbindBufferAfterUpdate;
    bool rebindProgramOnUse;
    bool rebindVertexBufferAfterIndexBind;
    bool noStorageForETC;
    // Drivers that corrupt a texture uploaded while earlier work still reads memory it reuses: finish
    // the GPU's work before the first upload of each frame.
    bool finishBeforeFirstTextureUpload;
    // Displays that composite the window with its alpha: the back buffer's alpha is made 1 at present.
    bool requiresOpaqueBackBuffer;
    // Texture and framebuffer features of the GL layer.
    bool hasSRGBDecode;
    bool hasBlitScaled;
    bool hasTextureBaseLevel;
    bool hasTextureMaxLevel2;  // allocates the full chain even below one block
    bool hasTextureBuffers;
    bool hasNVCoverageSample;
    bool hasDrawBuffers;
    bool hasVertexTextures;  // the vertex stage samples textures (vertex texture units above 0)
    bool hasHighpFragment;   // fragment shaders take highp floats
    // GPU vendor families, from the renderer string (Vivante from the vendor string).
    bool isVideoCore, isPowerVR, isMali, isAdreno, isTegra, isIntel, isNVIDIA, isAMD, isVivante;
    bool isES2EraGpu, isAdreno2, isPowerVROrMali;
};

// The Metal block: every member a flag, false until the Metal device fills it.
struct GraphicsCapsMetal
{
    // A pass can both store a multisampled surface and resolve it (GPU family 3, second version).
    bool hasStoreAndMultisampleResolve;
    // Multisampled surfaces lose their MSAA continuation flag when they leave the render targets.
    bool clearMSAAContinuationOnUnbind;
    bool hasMSAADepthResolve;
    // Indirect draws and dispatches are encoded for the GPU; without it their arguments are read on the CPU.
    bool hasIndirectDraw;
    // Front and back stencil descriptors are exchanged while the projection is inverted.
    bool swapStencilFacesWhenFlipped;
    bool hasTextureViewSliceLevel;
    bool hasTextureUsage;
    // GPU family 2: texture formats 48 to 59 and deferred shading.
    bool isGPUFamily2;
};

struct GraphicsCaps
{
    GraphicsCaps();

    core::string rendererString;
    core::string vendorString;
    core::string versionString;
    core::string fixedVersionString;
    core::string driverVersionString;
    int32_t vendorID;
    int32_t rendererID;
    uint32_t shaderCaps;
    int32_t activeTier;
    int32_t vertexChannelMask;
    float videoMemoryMB;
    bool usesOpenGLProjection;
    bool usesReversedZ;
    int32_t maxAnisotropy;
    int32_t maxCombinedTextureUnits;
    int32_t maxTextureSize;
    int32_t maxCubeMapSize;
    int32_t maxRenderbufferSize;
    int32_t maxTextureArrayLayers;
    int32_t maxRenderTargets;
    int32_t maxImageUnits;

    bool hasAnisoFilter;
    bool hasTextureLodBias;
    bool hasTextureMaxLevel;
    bool hasStereoBuffers;
    bool hasMSAARenderbuffers;
    bool hasMultisampledRenderToTexture;
    bool hasSurfaceFormat0x2000;  // surfaces created with flag 0x2000 take format word 0x102
    bool atLeastGLES31AEP;
    bool hasMultiviewMSAA;
    bool hasMemorylessRenderTextures;
    bool hasMemorylessMSAARenderTextures;
    bool hasDrawBuffersBlend;
    bool hasBlendMinMax;
    bool hasNativeQuads;
    bool hasAdvancedBlend;
    bool hasAdvancedBlendCoherent;
    bool featureFlag17;
    bool hasTimerQuery;
    bool featureFlag19;

    uint32_t formatCaps[kGraphicsFormatCount];
    // The render-texture format the back buffer suggests (4 for a 5-6-5 back buffer, else 0).
    int32_t backBufferFormatHint;
    bool supportsTextureFormat[kLegacyTextureFormatCount];
    bool supportsRenderTextureFormat[kRenderTextureFormatCount];
    bool supportsRenderTextureFormatFlag2[kRenderTextureFormatCount];
    uint64_t msaaSampleCountMasks[kMsaaSampleMaskCount];

    bool hasHalfFloatFiltering;
    bool hasFloatFiltering;
    bool isDesktopGL;
    bool hasMirrorOnce;
    bool isGLESLevel;
    bool textureFlag6;
    bool has3DTextures;
    int32_t npotSupport;
    int32_t npotSupport2;
    bool textureFlag10;
    bool hasSRGB;
    bool textureFlag12;
    bool textureFlag13;
    bool has2DArrayAnd3DTextures;
    // Cube-map array textures can be made and sampled.
    bool hasCubeArrayTextures = false;
    bool hasShadowSamplers;
    bool textureFlag16;
    bool textureFlag17;
    bool textureFlag18;
    bool hasDepthTextures;
    bool hasDepthStencilTextures;
    bool textureFlag21;
    bool textureFlag22;
    bool textureFlag23;
    bool isDesktopGL2;
    bool hasTransformFeedback;

    int32_t metalLimits[13];
    bool limitFlags[3];
    bool hasLightPrePass;
    // The GPU removes hidden surfaces itself, so opaque draws need no front-to-back sort.
    bool hasHiddenSurfaceRemoval = false;
    bool hasDeferredShading;
    int32_t limitValue;
    int32_t hasSparseTextures;
    int32_t copyTextureSupport;
    bool isGLES20;
    bool apiFlags[6];
    float limitScale;
    // The shader-level feature word reported with device information.
    uint32_t shaderLevelFeatures;
    // Compressed textures must have power-of-two sizes unless non-power-of-two support is full (no
    // back end of this system asks for it).
    bool requiresPowerOfTwoCompressedTextures = false;
    // Textures are allocated once with all their levels (immutable storage); without it an OpenGL-family
    // device is given every level of a mipmapped texture.
    bool hasImmutableTextureStorage = false;
    // Stereo paths a VR device may take: the single-pass kind (0 none, 1 double-wide, 3 multiview into an array)
    // and instanced stereo. The OpenGL ES back end of this host offers neither, so eyes render one by one.
    int32_t singlePassStereo = 0;
    bool hasInstancedStereo = false;

    GraphicsCapsGLES gles;
    GraphicsCapsMetal metal;

    // True when the program type is one this device's GLSL compiler takes.
    bool IsShaderTypeSupported(int32_t programType) const;
    bool HasRandomWriteTargets() const { return maxImageUnits > 0; }
    bool HasInstancing() const { return (shaderCaps & kShaderCapsInstancing) != 0; }

    // Empties the five strings (device shutdown).
    void ClearStrings();
    // Derives the deferred-path flags from the filled record, then announces the finished capabilities.
    // physicalMemoryMB 0 means the system did not tell.
    void FinishDetection(int32_t physicalMemoryMB, int32_t renderer);
    // Empty when a device of this renderer kind with these capabilities can run the content;
    // otherwise the reason, naming the GPU and the version its driver gives.
    core::string CheckRequirements(int32_t renderer, bool linearColorSpace) const;
};

// The process's record: made by the runtime's initialisation (or by the first query, whichever
// comes first) and destroyed by its clean-up; a query after that makes a fresh one.
GraphicsCaps& GraphicsCapsInstance();
bool IsGraphicsCapsCreated();
// Puts the record back to its defaults (tests and device re-creation).
void ResetGraphicsCaps();
