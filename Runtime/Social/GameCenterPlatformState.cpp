#include "Runtime/Social/GameCenterPlatformState.h"
#include "Platform/GameKit/GameKitLayer.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Scripting/ScriptingClassLookup.h"
#include "Runtime/Scripting/ScriptingObjectBinding.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingRuntimeStartup.h"

namespace
{
GameCenterPlatformState* s_State = nullptr;

// The kit's thread is attached to the runtime only while a completion runs: left attached while idle, it would keep
// the runtime's shutdown waiting for it for ever.
thread_local ScriptingThreadPtr t_AttachedForCompletion = nullptr;

void EnterKitCompletion()
{
    if (IsScriptingRuntimeStarted() && !ScriptingIsThreadAttached())
        t_AttachedForCompletion = ScriptingAttachThread(ScriptingDomain());
}

void LeaveKitCompletion()
{
    if (t_AttachedForCompletion != nullptr)
        ScriptingDetachThread(t_AttachedForCompletion);
    t_AttachedForCompletion = nullptr;
}

ScriptingStringPtr RuntimeText(const char* utf8)
{
    return utf8 != nullptr ? ScriptingStringFromUtf8(utf8) : nullptr;
}

Object* RuntimeNative(ScriptingObjectPtr wrapper)
{
    return static_cast<Object*>(ScriptingObjectToNative(wrapper));
}

void RuntimeKeep(ManagedObjectHandle& handle, ScriptingObjectPtr object)
{
    ManagedHandleAcquire(handle, object, kManagedHandleStrong);
}

ScriptingArrayPtr RuntimeRecords(const char* className, size_t elementSize, int32_t count)
{
    ScriptingClassPtr klass = FindManagedClassOrLog("VelmoEngine.dll", "VelmoEngine.SocialPlatforms.GameCenter", className);
    return klass != nullptr ? ScriptingArrayNew(klass, elementSize, count) : nullptr;
}

void* RuntimeRecordAt(ScriptingArrayPtr array, int32_t index, size_t elementSize)
{
    return ScriptingArrayElementAddress(array, static_cast<size_t>(index), elementSize);
}

const GameCenterManagedValues kRuntimeValues = {&RuntimeText,  &ScriptingWrapperForObject, &RuntimeNative,
                                                &RuntimeKeep,  &RuntimeRecords,            &RuntimeRecordAt};
const GameCenterManagedValues* s_Values = &kRuntimeValues;
} // namespace

GameCenterPlatformState& GetGameCenterPlatformState()
{
    if (s_State == nullptr)
    {
        s_State = new GameCenterPlatformState();
        game_kit::SetCompletionScope(&EnterKitCompletion, &LeaveKitCompletion);
        game_kit::LoadKit();
        s_State->supported = game_kit::KitClass("GKLocalPlayer") != nullptr;
    }
    return *s_State;
}

void SetLocalPlayerImage(ScriptingObjectPtr image)
{
    GameCenterPlatformState& state = GetGameCenterPlatformState();
    ManagedHandleRelease(state.localPlayerImage);
    GameCenterValues().keep(state.localPlayerImage, image);
}

ScriptingObjectPtr LocalPlayerImageObject()
{
    return ManagedHandleTarget(GetGameCenterPlatformState().localPlayerImage);
}

void ResetGameCenterPlatformState()
{
    if (s_State == nullptr)
        return;
    ManagedHandleRelease(s_State->localPlayerImage);
    delete s_State;
    s_State = nullptr;
}

const GameCenterManagedValues& GameCenterValues()
{
    return *s_Values;
}

void SetGameCenterManagedValues(const GameCenterManagedValues* values)
{
    s_Values = values != nullptr ? values : &kRuntimeValues;
}

std::shared_ptr<ManagedObjectHandle> KeepGameCenterCallback(ScriptingObjectPtr callback)
{
    auto handle = std::make_shared<ManagedObjectHandle>();
    GameCenterValues().keep(*handle, callback);
    return handle;
}
