// Fallback subshaders, dependency checks and the removal of passes and subshaders the device cannot run.
#include "Runtime/Foundation/Logging/ConsoleOutput.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/GfxDevice/ShaderData/GraphicsCaps.h"
#include "Runtime/GfxDevice/ShaderData/ShaderTagNames.h"
#include "Runtime/Shaders/PreparedPass.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Shader.h"

namespace
{
const char* NameOf(const Shader* owner, const RuntimeShader& form)
{
    return !form.name.empty() ? form.name.c_str() : owner != nullptr ? owner->GetObjectName() : "";
}

// Callers must not advance their index afterwards, since the next pass slides into the freed slot.
// Release comes before erase because the slot holds the pointer.
void RemovePassAt(RuntimeSubShader& subShader, size_t index)
{
    AdvanceShaderPassEpoch();
    subShader.passes[index]->Release();
    subShader.passes.erase(subShader.passes.begin() + index);
    subShader.passCount = subShader.passCount > 0 ? subShader.passCount - 1 : 0;
}
}  // namespace

// Appends copies behind the shader's own subshaders, which keeps those ahead in order. A missing
// or unusable fallback is logged and leaves the shader as it was.
void RuntimeShader::AddFallbackSubShaders(Shader* owner, dynamic_array<PPtr<Shader>>& dependencyShaders, bool baked)
{
    if (fallbackName.empty())
        return;
    Shader* fallback = Shader::FindDependencyShader(fallbackName.c_str(), dependencyShaders, baked);
    if (fallback == nullptr)
    {
        ConsolePrintf("Shader '%s': fallback shader '%s' not found\n", NameOf(owner, *this), fallbackName.c_str());
        return;
    }
    RuntimeShader* fallbackForm = fallback == owner ? nullptr : fallback->GetRuntimeShader();
    // A shader that falls back to itself is refused: the loop below would push into the very array
    // it iterates.
    if (fallbackForm == nullptr || fallbackForm == this)
    {
        ConsolePrintf("Shader '%s': failed to set fallback shader '%s'\n", NameOf(owner, *this), fallbackName.c_str());
        return;
    }
    for (RuntimeSubShader* source : fallbackForm->subShaders)
    {
        RuntimeSubShader* copy = VELMO_NEW(RuntimeSubShader, kMemShader)();
        copy->CopyFrom(*source);
        subShaders.push_back(copy);
    }
    AdvanceShaderPassEpoch();
}

// A missing dependency is only logged. Unsupported subshaders are thrown out before the state
// properties are collected, so passes dropped in that step add nothing to the shader's list.
void RuntimeShader::ResolveDependencies(Shader* owner, dynamic_array<PPtr<Shader>>& dependencyShaders, bool baked)
{
    for (const ShaderDependencyName& dependency : dependencies)
        if (Shader::FindDependencyShader(dependency.to.c_str(), dependencyShaders, baked) == nullptr)
            ConsolePrintf("Shader '%s': dependency '%s' shader '%s' not found\n", NameOf(owner, *this), dependency.from.c_str(), dependency.to.c_str());
    DiscardRemovedSubShaders();
    for (RuntimeSubShader* subShader : subShaders)
        for (int32_t i = 0; i < subShader->passCount && size_t(i) < subShader->passes.size(); ++i)
            subShader->passes[size_t(i)]->state.CollectStateProperties(defaultProperties, stateProperties);
}

void RuntimeShader::RemoveUnsupportedSubShaders()
{
    // Walking backwards keeps the index valid across erase: dropping index 1 of 3 shifts only the
    // old index 2, which was already checked.
    for (size_t i = subShaders.size(); i-- > 0;)
    {
        if (subShaders[i]->RemoveUnsupportedPasses(name.c_str()))
            continue;
        AdvanceShaderPassEpoch();
        // The subshader is parked rather than deleted; DiscardRemovedSubShaders frees it, after
        // which pointers to it are invalid.
        removedSubShaders.push_back(subShaders[i]);
        subShaders.erase(subShaders.begin() + i);
    }
}

void RuntimeShader::DiscardRemovedSubShaders()
{
    RemoveUnsupportedSubShaders();
    for (RuntimeSubShader* subShader : removedSubShaders)
        VELMO_DELETE(subShader, kMemShader);
    removedSubShaders.clear_elements();
}

// Returns whether the subshader can still be used. The first sweep removes unsupported passes that
// carry a light mode tag; the second drops surviving passes that share a light mode or render path
// with a removed one, so no path is left half complete.
bool RuntimeSubShader::RemoveUnsupportedPasses(const char* shaderName)
{
    if (!passes.empty())
    {
        const ShaderBuiltinTagIds& ids = ShaderTagNames::BuiltinTags();
        uint32_t removedLightModes = 0;
        uint32_t removedPaths = 0;
        bool removedAny = false;
        for (size_t i = 0; i < passes.size();)
        {
            ShaderPass& pass = *passes[i];
            // Has to run before the bookkeeping below, since both sweeps read state.lightMode.
            pass.ComputeLightModeAndOptions();
            if (pass.IsSupported(shaderName))
            {
                ++i;
                continue;
            }
            // An unsupported pass without a light mode tag, or with one of the three vertex values
            // below, condemns the whole subshader at once.
            if (!pass.tags.Has(ids.lightMode))
                return false;
            const int32_t value = pass.tags.Find(ids.lightMode);
            if (value == ids.vertex || value == ids.vertexLM || value == ids.vertexLMRGBM)
                return false;
            const int mode = pass.state.lightMode;
            // Each mode and each path takes one bit, mode 3 setting the value 8, so the second
            // sweep needs just a mask test per pass.
            removedLightModes |= 1u << mode;
            const int path = RenderPathOfLightMode(mode);
            if (path != kRenderPathNone)
                removedPaths |= 1u << path;
            RemovePassAt(*this, i);
            removedAny = true;
        }
        if (removedAny)
        {
            for (size_t i = 0; i < passes.size();)
            {
                const int mode = passes[i]->state.lightMode;
                const int path = RenderPathOfLightMode(mode);
                if ((removedLightModes & (1u << mode)) != 0 || (path != kRenderPathNone && (removedPaths & (1u << path)) != 0))
                    RemovePassAt(*this, i);
                else
                    ++i;
            }
            // Removals shift indices, so a stored shadow caster index has to be looked up again;
            // -1 stays -1.
            if (shadowCasterPass != -1)
                shadowCasterPass = FindShadowCasterPass();
        }
        if (!passes.empty())
            return true;
    }
    // Also reached when the subshader had no passes to begin with.
    ConsolePrintf("WARNING: Shader ");
    ConsolePrintf("Unsupported: '%s' - All passes removed\n", shaderName);
    return false;
}

// A normal pass needs a program for both stages before its blending is checked; the variants
// inside those programs are not examined here.
bool ShaderPass::IsSupported(const char* shaderName) const
{
    if (kind == kShaderPassUse)
        return false;
    if (kind == kShaderPassGrab)
        return GraphicsCapsInstance().npotSupport2 > 0;
    if (state.programs[kShaderStageVertex] == nullptr)
    {
        ConsolePrintf("WARNING: Shader ");
        ConsolePrintf("Unsupported: '%s' - Pass '%s' has no vertex shader\n", shaderName, name.c_str());
        return false;
    }
    if (state.programs[kShaderStageFragment] == nullptr)
    {
        ConsolePrintf("WARNING: Shader ");
        ConsolePrintf("Unsupported: '%s' - Pass '%s' has no fragment shader\n", shaderName, name.c_str());
        return false;
    }
    return state.IsBlendSupported();
}
