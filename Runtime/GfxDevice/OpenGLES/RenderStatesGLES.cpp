/*
 * Turns engine state descriptions into interned GL state objects. Blend and stencil go through two
 * steps: a Make function checks the raw values and packs them into a byte key, then an Intern
 * method looks that key up and builds the object on a miss. Depth and raster build their keys
 * inside the Intern method. The blend and stencil Intern methods do no range check, so they rely
 * on keys from the Make or Default functions. Keys are ordered by memcmp, so each byte of a key
 * counts, including unused ones.
 */
#include "Runtime/GfxDevice/OpenGLES/RenderStatesGLES.h"
#include <cstdio>
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/GfxDevice/OpenGLES/TranslationTablesGLES.h"

namespace
{
enum
{
    kBlendFactorCount = 11,
    kBlendOpCount = 36,
    kCompareCount = 9,
    kStencilOpCount = 8,
    kAdvancedBlendFirst = 21,
};

// Values come from shader files: one outside its table is reported once per value and the whole
// description falls back to the default state.
bool InRange(int value, int count, const char* what)
{
    if (value >= 0 && value < count)
        return true;
    char text[128];
    std::snprintf(text, sizeof(text), "GLES: %s %d is outside its table; the default state is used", what, value);
    LogMessageOnce(text, kLogModeError);
    return false;
}

// Gives the class bits of one operation: 3 and 4 set bit 0, 21 to 35 set bit 1, and the rest give
// 0. For example, 4 gives 1, 22 gives 2 and 5 gives 0.
uint32_t OperationClass(int op)
{
    uint32_t bits = 0;
    if (op == 3 || op == 4)
        bits |= 1;
    if (op >= kAdvancedBlendFirst && op < kBlendOpCount)
        bits |= 2;
    return bits;
}
}

BlendKeyGLES DefaultBlendKeyGLES()
{
    BlendKeyGLES key;
    // The eighth byte of each target is not assigned below; without the clear it would hold
    // garbage and equal states would get different keys.
    std::memset(&key, 0, sizeof(key));
    for (auto& target : key.target)
    {
        target[0] = 15;
        target[1] = 1;
        target[3] = 1;
    }
    return key;
}

StencilKeyGLES DefaultStencilKeyGLES()
{
    StencilKeyGLES key;
    std::memset(&key, 0, sizeof(key));
    key.readMask = 255;
    key.writeMask = 255;
    key.front[0] = 8;
    key.back[0] = 8;
    return key;
}

BlendKeyGLES MakeBlendKeyGLES(const GfxBlendState& state)
{
    BlendKeyGLES key;
    std::memset(&key, 0, sizeof(key));
    key.flags = state.flags & (kBlendSeparatePerTarget | kBlendAlphaToCoverage);
    for (int i = 0; i < kMaxColorRenderTargets; ++i)
    {
        // The same-as-color marker is resolved before the range check and before packing, so a
        // description using it and one spelling out the same alpha values share one key.
        const uint8_t srcAlpha = state.srcBlendAlpha[i] == kBlendAlphaSameAsColor ? state.srcBlend[i] : state.srcBlendAlpha[i];
        const uint8_t dstAlpha = state.dstBlendAlpha[i] == kBlendAlphaSameAsColor ? state.dstBlend[i] : state.dstBlendAlpha[i];
        const uint8_t opAlpha = state.blendOpAlpha[i] == kBlendAlphaSameAsColor ? state.blendOp[i] : state.blendOpAlpha[i];
        if (!InRange(state.srcBlend[i], kBlendFactorCount, "blend factor") || !InRange(state.dstBlend[i], kBlendFactorCount, "blend factor") ||
            !InRange(srcAlpha, kBlendFactorCount, "blend factor") || !InRange(dstAlpha, kBlendFactorCount, "blend factor") ||
            !InRange(state.blendOp[i], kBlendOpCount, "blend operation") || !InRange(opAlpha, kBlendOpCount, "blend operation"))
            return DefaultBlendKeyGLES();
        uint8_t* t = key.target[i];
        // Bits above the low four are dropped, so masks 255 and 15 give the same key.
        t[0] = state.renderTargetWriteMask[i] & 15;
        t[1] = state.srcBlend[i];
        t[2] = state.dstBlend[i];
        t[3] = srcAlpha;
        t[4] = dstAlpha;
        t[5] = state.blendOp[i];
        t[6] = opAlpha;
    }
    return key;
}

StencilKeyGLES MakeStencilKeyGLES(const GfxStencilState& state)
{
    StencilKeyGLES key;
    std::memset(&key, 0, sizeof(key));
    // Masks and operations are packed even when the test is disabled, so two disabled descriptions
    // that differ in a mask are still two objects.
    key.enable = state.enabled ? 1 : 0;
    key.readMask = state.readMask;
    key.writeMask = state.writeMask;
    const uint8_t front[4] = {state.funcFront, state.passFront, state.failFront, state.zfailFront};
    const uint8_t back[4] = {state.funcBack, state.passBack, state.failBack, state.zfailBack};
    for (int face = 0; face < 2; ++face)
    {
        const uint8_t* ops = face == 0 ? front : back;
        if (!InRange(ops[0], kCompareCount, "stencil compare function") || !InRange(ops[1], kStencilOpCount, "stencil operation") ||
            !InRange(ops[2], kStencilOpCount, "stencil operation") || !InRange(ops[3], kStencilOpCount, "stencil operation"))
            return DefaultStencilKeyGLES();
        std::memcpy(face == 0 ? key.front : key.back, ops, 4);
    }
    return key;
}

const DeviceBlendState* RenderStateCachesGLES::InternBlend(const BlendKeyGLES& key)
{
    auto found = blend.find(key);
    if (found != blend.end())
        return &found->second;
    DeviceBlendState state;
    std::memset(&state, 0, sizeof(state));
    state.key = key;
    bool enabled = (key.flags & kBlendSeparatePerTarget) != 0;
    for (int i = 0; i < kMaxColorRenderTargets; ++i)
    {
        const uint8_t* t = key.target[i];
        DeviceBlendState::Target& out = state.targets[i];
        out.src = TranslationTablesGLES::BlendFactor(t[1]);
        out.dst = TranslationTablesGLES::BlendFactor(t[2]);
        out.srcAlpha = TranslationTablesGLES::BlendFactor(t[3]);
        out.dstAlpha = TranslationTablesGLES::BlendFactor(t[4]);
        out.op = TranslationTablesGLES::BlendOperation(t[5]);
        out.opAlpha = TranslationTablesGLES::BlendOperation(t[6]);
        // Color and alpha classes are merged: color operation 3 with alpha operation 0 gives 1.
        out.opClass = OperationClass(t[5]) | OperationClass(t[6]);
        // Source times one plus destination times zero is the source itself, so such a target
        // needs no blending; one target that differs turns blending on for the whole object.
        const bool passThrough = out.src == GL_ONE && out.dst == GL_ZERO && out.srcAlpha == GL_ONE && out.dstAlpha == GL_ZERO &&
                                 out.op == GL_FUNC_ADD && out.opAlpha == GL_FUNC_ADD;
        if (!passThrough)
            enabled = true;
    }
    state.blendEnabled = enabled;
    return &blend.emplace(key, state).first->second;
}

const DeviceDepthState* RenderStateCachesGLES::InternDepth(bool write, int func)
{
    // A bad function replaces the write flag too: (false, 9) becomes (true, 4) and shares the
    // object of a plain (true, 4) request.
    if (!InRange(func, kCompareCount, "depth compare function"))
    {
        write = true;
        func = 4;
    }
    // The GL function follows from func alone, so storing it in the key never splits equal states.
    DepthKeyGLES key{uint8_t(write ? 1 : 0), uint8_t(func), uint16_t(TranslationTablesGLES::CompareFunction(func))};
    auto found = depth.find(key);
    if (found != depth.end())
        return &found->second;
    return &depth.emplace(key, DeviceDepthState{key}).first->second;
}

const DeviceStencilState* RenderStateCachesGLES::InternStencil(const StencilKeyGLES& key)
{
    auto found = stencil.find(key);
    if (found != stencil.end())
        return &found->second;
    DeviceStencilState state;
    state.key = key;
    GLStencilDescription& d = state.description;
    d.enabled = key.enable != 0;
    d.readMask = key.readMask;
    d.writeMask = key.writeMask;
    d.front = GLStencilDescription::Face{key.front[0], key.front[1], key.front[2], key.front[3]};
    d.back = GLStencilDescription::Face{key.back[0], key.back[1], key.back[2], key.back[3]};
    return &stencil.emplace(key, state).first->second;
}

const DeviceRasterState* RenderStateCachesGLES::InternRaster(int cullMode, int depthBias, float slope)
{
    // The slope is compared by its bits, so 0.0 and -0.0 give two objects.
    RasterKeyGLES key{cullMode, depthBias, slope};
    auto found = raster.find(key);
    if (found != raster.end())
        return &found->second;
    return &raster.emplace(key, DeviceRasterState{key}).first->second;
}
