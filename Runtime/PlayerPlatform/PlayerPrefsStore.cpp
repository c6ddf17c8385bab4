#include "Runtime/PlayerPlatform/PlayerPrefsStore.h"
#include <string>
#include "Platform/Host/HostUserDefaults.h"

namespace
{
std::string Key(const core::string& name)
{
    return std::string(PlayerPrefsStore::MakeKey(name).c_str());
}
}

core::string PlayerPrefsStore::MakeKey(const core::string& name)
{
    core::string key(name);
    for (size_t i = 0; i < key.size(); ++i)
        if (key[i] == '@')
            key[i] = '_';
    return key;
}

bool PlayerPrefsStore::WriteInt(const core::string& name, int32_t value)
{
    HostUserDefaults::SetInteger(Key(name), value);
    return true;
}

bool PlayerPrefsStore::WriteFloat(const core::string& name, float value)
{
    HostUserDefaults::SetFloat(Key(name), value);
    return true;
}

bool PlayerPrefsStore::WriteString(const core::string& name, const core::string& value)
{
    HostUserDefaults::SetString(Key(name), std::string(value.c_str(), value.size()));
    return true;
}

int32_t PlayerPrefsStore::ReadInt(const core::string& name, int32_t defaultValue)
{
    const HostDefaultsValue* value = HostUserDefaults::ValueForKey(Key(name));
    if (value == nullptr || value->kind != HostDefaultsValue::kNumber || (value->typeCode != 'c' && value->typeCode != 'i' && value->typeCode != 'q'))
        return defaultValue;
    return static_cast<int32_t>(static_cast<int64_t>(value->number));
}

core::string PlayerPrefsStore::ReadString(const core::string& name, const core::string& defaultValue)
{
    const HostDefaultsValue* value = HostUserDefaults::ValueForKey(Key(name));
    if (value == nullptr || value->kind != HostDefaultsValue::kString)
        return defaultValue;
    return core::string(value->text.data(), value->text.size());
}

void PlayerPrefsStore::DeleteKey(const core::string& name)
{
    HostUserDefaults::RemoveObjectForKey(Key(name));
}

void PlayerPrefsStore::DeleteAll()
{
    PlayerPrefsDeleteAllHooks().Invoke(0);
    for (const std::string& key : HostUserDefaults::Keys())
        HostUserDefaults::RemoveObjectForKey(key);
    PlayerPrefsDeleteAllHooks().Invoke(1);
    Sync();
}

void PlayerPrefsStore::Sync()
{
    HostUserDefaults::Synchronize();
}

CallbackList<int>& PlayerPrefsDeleteAllHooks()
{
    static CallbackList<int> hooks;
    return hooks;
}
