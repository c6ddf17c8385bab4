// VelmoEngine.PlayerPrefs over the preference store; keys and texts are UTF-8, null read as empty.
#include "Runtime/Bindings/Player/PlayerBindings.h"

#include "Runtime/PlayerPlatform/PlayerPrefsStore.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingStrings.h"

namespace
{
bool PlayerPrefsTrySetInt(ScriptingStringPtr key, int32_t value)
{
    return PlayerPrefsStore::WriteInt(ManagedStringRefToUtf8(key), value);
}

bool PlayerPrefsTrySetFloat(ScriptingStringPtr key, float value)
{
    return PlayerPrefsStore::WriteFloat(ManagedStringRefToUtf8(key), value);
}

bool PlayerPrefsTrySetString(ScriptingStringPtr key, ScriptingStringPtr value)
{
    return PlayerPrefsStore::WriteString(ManagedStringRefToUtf8(key), ManagedStringRefToUtf8(value));
}

int32_t PlayerPrefsGetInt(ScriptingStringPtr key, int32_t defaultValue)
{
    return PlayerPrefsStore::ReadInt(ManagedStringRefToUtf8(key), defaultValue);
}

ScriptingStringPtr PlayerPrefsGetString(ScriptingStringPtr key, ScriptingStringPtr defaultValue)
{
    const core::string text = PlayerPrefsStore::ReadString(ManagedStringRefToUtf8(key), ManagedStringRefToUtf8(defaultValue));
    return ScriptingStringFromUtf8WithLength(text.c_str(), uint32_t(text.size()));
}

void PlayerPrefsDeleteKey(ScriptingStringPtr key)
{
    PlayerPrefsStore::DeleteKey(ManagedStringRefToUtf8(key));
}

// The store tells its delete-all listeners before (0) and after (1) the wipe, then writes itself once.
void PlayerPrefsDeleteAll()
{
    PlayerPrefsStore::DeleteAll();
}

// The store written to disk now (replacing the file whole), not only when the player pauses or quits.
void PlayerPrefsSave()
{
    PlayerPrefsStore::Sync();
}
} // namespace

void RegisterPlayerPrefsInternalCalls()
{
    static const InternalCallEntry kCalls[] = {
        {"VelmoEngine.PlayerPrefs::TrySetInt", corvan::vm::InternalCallOf<&PlayerPrefsTrySetInt>()},
        {"VelmoEngine.PlayerPrefs::TrySetFloat", corvan::vm::InternalCallOf<&PlayerPrefsTrySetFloat>()},
        {"VelmoEngine.PlayerPrefs::TrySetSetString", corvan::vm::InternalCallOf<&PlayerPrefsTrySetString>()},
        {"VelmoEngine.PlayerPrefs::GetInt", corvan::vm::InternalCallOf<&PlayerPrefsGetInt>()},
        {"VelmoEngine.PlayerPrefs::GetString", corvan::vm::InternalCallOf<&PlayerPrefsGetString>()},
        {"VelmoEngine.PlayerPrefs::DeleteKey", corvan::vm::InternalCallOf<&PlayerPrefsDeleteKey>()},
        {"VelmoEngine.PlayerPrefs::DeleteAll", corvan::vm::InternalCallOf<&PlayerPrefsDeleteAll>()},
        {"VelmoEngine.PlayerPrefs::Save", corvan::vm::InternalCallOf<&PlayerPrefsSave>()},
    };
    RegisterInternalCalls(kCalls);
}
