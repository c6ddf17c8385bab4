// The values of the engine's built-in shader variables that the device keeps itself and that programs
// read by flagged property id: 113 vectors, 19 matrices and 23 texture slots.
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Math/Matrix4x4.h"
#include "Runtime/Foundation/Math/Vector4.h"
#include "Runtime/GfxDevice/ShaderData/BuiltinShaderValueNames.h"

struct BuiltinTextureSlot
{
    int32_t textureID;
    int32_t dimension;
    int32_t value2;
    int32_t value3;
    int32_t value4;
};

struct BuiltinShaderValues
{
    BuiltinShaderValues() { Reset(); }
    // Everything zero except the light positions (x = 1) and the texture slots' initial words.
    void Reset();

    Vector4f& GetVector(int index) { return vectors[index]; }
    Matrix4x4f& GetMatrix(int index) { return matrices[index]; }

    bool dirty;
    Vector4f vectors[kBuiltinVectorCount];
    Matrix4x4f matrices[kBuiltinMatrixCount];
    BuiltinTextureSlot textures[kBuiltinTextureCount];
};

// The state words the back end re-applies when they change.
struct GfxRenderStateBlock
{
    bool insideFrame = false;
    int32_t mipLevel = -1;
    int32_t depthSlice = 0;
    int32_t cubemapFace = 0;
    int32_t stereoEye = 0;
    int32_t singlePassStereo = 0;
    int32_t stateWord3 = 3;
    bool invertProjection = false;
    bool userBackface = false;
    int32_t forceCullMode = -1;
    float globalDepthBias = 0.0f;
    float globalSlopeDepthBias = 0.0f;
    bool oddNegativeScale = false;
    int32_t stencilRefOr = 0;
    bool dirty = true;
};

// What SaveDeviceState copies out and RestoreDeviceState copies back.
struct GfxDeviceState
{
    BuiltinShaderValues builtins;
    Matrix4x4f world;
    Matrix4x4f projectionAsSet;
    Matrix4x4f worldView;
    bool worldViewDirty;
    GfxRenderStateBlock renderState;
};
