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

// The engine's unscaled clock in the UI tests: a call's target is looked up once per process, so every suite that
// fakes it registers this one reader, which reads the clock the running suite names (the scene clock unless it names
// its own). The input field's caret blinks and its drags step by it.
using UnscaledClockReader = float (*)();
inline UnscaledClockReader& UnscaledClockSource()
{
    static UnscaledClockReader s_Reader = nullptr;
    return s_Reader;
}
inline float SharedUnscaledTime()
{
    const UnscaledClockReader reader = UnscaledClockSource();
    return reader != nullptr ? reader() : static_cast<float>(ClockTime());
}
inline void RegisterSharedUnscaledTime(UnscaledClockReader reader)
{
    UnscaledClockSource() = reader;
    EmbedApiAddInternalCall("VelmoEngine.Time::get_unscaledTime()", corvan::vm::InternalCallOf<&SharedUnscaledTime>());
}
// What the event probes noted since the last take, emptied.
inline std::vector<std::string> TakeSceneTrace()
{
    std::vector<std::string> trace = SceneTrace();
    SceneTrace().clear();
    return trace;
}
inline VelmoEngine_GameObject* ManagedGameObject(GameObject* go)
{
    return reinterpret_cast<VelmoEngine_GameObject*>(ScriptingWrapperForObject(go));
}
// A fresh pointer event record (of the package's pointer event class), as the base record the dispatch takes.
inline VelmoEngine_EventSystems_EventDataBase* NewPointerEvent(VmClassRecord* pointerClass)
{
    auto* record = corvan::vm::NewObject<VelmoEngine_EventSystems_PointerEventData>(pointerClass);
    VelmoEngine_EventSystems_PointerEventData_ctor_0(record, nullptr);
    return corvan::vm::AsBase<VelmoEngine_EventSystems_EventDataBase>(record);
}
} // namespace game_scene_tests
