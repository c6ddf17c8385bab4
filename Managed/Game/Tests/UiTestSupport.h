// What the UI package's tests share: the engine calls its components make (canvases, sprites, textures), installed in
// a runtime the scene tests started before they knew them.
#pragma once

#include "Managed/Game/Tests/GameSceneTestSupport.h"

#include "Runtime/Graphics/TextureBindings/TextureBindings.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/SpriteBindings/SpriteBindings.h"
#include "Runtime/UI/Bindings/CanvasBindings.h"

namespace game_scene_tests
{
inline bool StartUiTestRuntime()
{
    if (!StartGameScriptingRuntime())
        return false;
    InstallCanvasBindings();
    InstallSpriteBindings();
    InstallTextureBindings();
    RegisterInternalCallList();
    EmbedApiKeepInternalCallsOnRestore();  // the real bindings, not a suite's fakes
    return true;
}
} // namespace game_scene_tests
