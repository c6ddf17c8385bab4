/*
 * Applies one pass of the built-in clear shader, after checking in turn each thing the pass
 * depends on.
 */
#include "Runtime/Graphics/Mesh/ClearShaderPass.h"
#include "Runtime/GfxDevice/ShaderData/PassShaderState.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Shader.h"

namespace
{
constexpr size_t kClearPassCount = 8;
}

bool ApplyBuiltinClearPass(GfxDevice&, int pass, const ShaderPropertySheet* properties, uint32_t& channelMask)
{
    Shader* shader = LoadBuiltinClearShader();
    if (shader == nullptr || gPassShaderState == nullptr || pass < 0 || size_t(pass) >= kClearPassCount)
        return false;
    // Parsing comes first because the runtime form is asked for right after it.
    shader->ParseIfNeeded();
    RuntimeShader* form = shader->GetRuntimeShader();
    if (form == nullptr || !shader->IsSupported())
        return false;
    const int index = shader->ActiveSubShaderIndex();
    if (index < 0 || size_t(index) >= form->subShaders.size())
        return false;
    RuntimeSubShader& subShader = form->GetSubShader(index);
    // The exact count also makes the pass index valid, as it was checked against the same
    // constant.
    if (subShader.passes.size() != kClearPassCount)
        return false;
    channelMask = subShader.passes[size_t(pass)]->Apply(0, properties, *gPassShaderState, shader, nullptr, nullptr);
    // All bits set is the failure answer of Apply. channelMask has been overwritten by then, so it
    // means something only when the result is true.
    return channelMask != 0xFFFFFFFFu;
}
