// Player preferences: small named values (int, float, string) that survive restarts, kept in the
// application's user defaults, one entry per preference.
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Utilities/CallbackList.h"
#include "Runtime/Foundation/Utilities/EngineString.h"

namespace PlayerPrefsStore
{
// The store's own entry: the defaults keys written through it, so DeleteAll leaves the entries of
// other parts of the application alone.
inline constexpr const char* kKeyIndexKey = "velmo.player_prefs_keys";
// The defaults key of a name: every "@" becomes "_".
core::string MakeKey(const core::string& name);
// The writes always answer true: the store in memory takes every value.
bool WriteInt(const core::string& name, int32_t value);
bool WriteFloat(const core::string& name, float value);
bool WriteString(const core::string& name, const core::string& value);
// The stored integer (a boolean reads 0 or 1); the default when absent or not an integer.
int32_t ReadInt(const core::string& name, int32_t defaultValue);
core::string ReadString(const core::string& name, const core::string& defaultValue);
void DeleteKey(const core::string& name);
// Hooks with 0; the entries written through the store and the engine's own keys removed (every
// entry when the key index is damaged, logged); hooks with 1; then Sync.
void DeleteAll();
// Writes the store to disk; a failed write is logged.
void Sync();
}

// Called with 0 before DeleteAll removes the entries and with 1 after.
CallbackList<int>& PlayerPrefsDeleteAllHooks();
