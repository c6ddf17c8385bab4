// The remote settings: the "prefs" section of the remote configuration as typed key/value pairs, replaced whenever a
// configuration with a "prefs" object is dispatched; whoever listens (managed code) is told after each replacement.
#pragma once
#include <cstdint>
#include <map>
#include <mutex>
#include <rapidjson/document.h>
#include "Runtime/Foundation/Utilities/EngineString.h"

namespace VelmoEngine::Connect
{
struct RemoteSettingValue
{
    // 0 integer, 1 floating-point number, 2 boolean, 3 string.
    int32_t type = 3;
    int32_t integer = 0;
    double number = 0.0;
    bool flag = false;
    core::string text;
};

class RemoteSettingsStore
{
public:
    typedef void (*UpdatedFunction)(void* userData);

    // Reads "prefs" of the root object; a missing member or one that is not an object changes nothing. True when the
    // settings were replaced (the listener has been told).
    bool OnConfig(const rapidjson::Value& root);
    void SetUpdatedListener(UpdatedFunction updated, void* userData) { m_Updated = updated; m_UpdatedData = userData; }
    // A copy of one setting; false when absent.
    bool Find(const char* key, RemoteSettingValue& out) const;
    size_t Count() const;

private:
    std::map<core::string, RemoteSettingValue> m_Settings;
    mutable std::recursive_mutex m_Lock;
    UpdatedFunction m_Updated = nullptr;
    void* m_UpdatedData = nullptr;
};
} // namespace VelmoEngine::Connect
