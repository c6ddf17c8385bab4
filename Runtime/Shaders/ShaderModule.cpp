/*
 * Hooks the shader runtime into the engine's graphics-initialized and player-shutdown callbacks
 * and does the work behind both: one step sets up the shared pass state, the built-in shaders and
 * the player loop slot, the other takes them down.
 */
#include "Runtime/Shaders/ShaderModule.h"
#include "Runtime/Foundation/Utilities/EngineCallbacks.h"
#include "Runtime/GfxDevice/ShaderData/PassShaderState.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Shaders/GrabPass.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PreparedPass.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderTimeValues.h"

namespace
{
bool s_Installed = false;
}

void StartShaderRuntimeGraphics()
{
    // A device made at the address of an earlier one must not find passes resolved on that one.
    AdvanceShaderPassEpoch();
    PassShaderState::CreateGlobal();
    ResetGlobalMaximumLODFlag();
    InitializeGlobalMaximumLOD();
    GetErrorShader();
    LoadBuiltinClearShader();
    SetShaderTimeValues(-1.0f);
    g_PlayerLoopSlots.slots[kSlotApplyShaderChanges] = &Shader::ProcessQueuedShaderFixups;
}

void StopShaderRuntimeGraphics()
{
    // The slot is cleared only while it still holds this function, so another handler put there
    // since stays.
    if (g_PlayerLoopSlots.slots[kSlotApplyShaderChanges] == &Shader::ProcessQueuedShaderFixups)
        g_PlayerLoopSlots.slots[kSlotApplyShaderChanges] = nullptr;
    ResetGrabTextures();
    AdvanceShaderPassEpoch();
    ReleaseDefaultShaderForm();
    SetBuiltinClearShader(nullptr);
    ClearBuiltinMaterials();
    PassShaderState::DestroyGlobal();
}

void InstallShaderRuntime()
{
    // The link calls run on every call; the flag guards only the registrations, which would
    // otherwise be repeated.
    LinkShaderClass();
    LinkMaterialClass();
    LinkScriptMapperClass();
    if (s_Installed)
        return;
    s_Installed = true;
    GetEngineCallbacks().graphicsInitialized.Register(&StartShaderRuntimeGraphics);
    GetEngineCallbacks().playerShutdown.Register(&StopShaderRuntimeGraphics);
}
