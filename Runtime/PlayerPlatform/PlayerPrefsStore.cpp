/*
 * Stores preferences as entries of the application's user defaults and keeps a JSON index of the
 * keys it wrote. Each write turns the name into a defaults key, sets the entry, then adds the key
 * to the index; DeleteKey undoes both. Reads go straight to the defaults and fall back to the
 * caller's default when the entry is absent or of another kind. The index exists for DeleteAll,
 * which uses it to tell the store's entries from those of the rest of the application.
 */
#include "Runtime/PlayerPlatform/PlayerPrefsStore.h"
#include <algorithm>
#include <string>
#include <vector>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include "Platform/Host/HostDefaultsNumber.h"
#include "Platform/Host/HostUserDefaults.h"
#include "Runtime/Foundation/Logging/LogAssert.h"

namespace
{
std::string Key(const core::string& name)
{
    return std::string(PlayerPrefsStore::MakeKey(name).c_str());
}

// The keys the engine keeps in the store besides the game's (analytics and the quality level).
const char* const kEngineKeys[] = {"velmo.analytics_values",
                                   "velmo.cloud_userid",
                                   "velmo.player_sessionid",
                                   "velmo.player_session_elapsed_time",
                                   "velmo.player_session_background_time",
                                   "VelmoGraphicsQuality",
                                   PlayerPrefsStore::kKeyIndexKey};

void LogError(const std::string& message)
{
    // The file and line reported are those of this helper, so the message text has to say which
    // operation failed.
    ReportLogMessage(message.c_str(), 0, __FILE__, __LINE__, kLogModeError);
}

// The index: a JSON array of the defaults keys written through the store, kept as one string entry.
// An absent index is an empty one; anything else that is not an array of strings is damaged (false).
bool ReadIndex(std::vector<std::string>& keys)
{
    // After a false return the vector may hold the strings read before the bad element, so callers
    // must not use it. For ["a", 5] it holds "a".
    keys.clear();
    const HostDefaultsValue* value = HostUserDefaults::ValueForKey(PlayerPrefsStore::kKeyIndexKey);
    if (value == nullptr)
        return true;
    if (value->kind != HostDefaultsValue::kString)
        return false;
    rapidjson::Document document;
    document.Parse(value->text.data(), value->text.size());
    if (document.HasParseError() || !document.IsArray())
        return false;
    for (const rapidjson::Value& entry : document.GetArray())
    {
        if (!entry.IsString())
            return false;
        keys.emplace_back(entry.GetString(), entry.GetStringLength());
    }
    return true;
}

void WriteIndex(const std::vector<std::string>& keys)
{
    // The keys "a" and "b" are stored as the text ["a","b"]. The writer escapes quotes and
    // backslashes, so any such key survives the round trip through ReadIndex.
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartArray();
    for (const std::string& key : keys)
        writer.String(key.data(), static_cast<rapidjson::SizeType>(key.size()));
    writer.EndArray();
    HostUserDefaults::SetString(PlayerPrefsStore::kKeyIndexKey, std::string(buffer.GetString(), buffer.GetSize()));
}

void LogDamagedIndex(const char* consequence)
{
    const std::string& file = HostUserDefaults::FilePath();
    LogError(std::string("Preferences: the key index \"") + PlayerPrefsStore::kKeyIndexKey + "\"" + (file.empty() ? "" : " in " + file) +
             " is damaged; " + consequence);
}

// A damaged index is left as it is: DeleteAll then removes every entry, which replaces it.
void RememberKey(const std::string& key)
{
    std::vector<std::string> keys;
    if (!ReadIndex(keys))
        return;
    // A key is listed once however often it is written, and also when a later write changes the
    // type of its value. The index is then not rewritten.
    if (std::find(keys.begin(), keys.end(), key) != keys.end())
        return;
    keys.push_back(key);
    WriteIndex(keys);
}

void ForgetKey(const std::string& key)
{
    std::vector<std::string> keys;
    if (!ReadIndex(keys))
        return;
    const auto found = std::find(keys.begin(), keys.end(), key);
    if (found == keys.end())
        return;
    keys.erase(found);
    WriteIndex(keys);
}
}

// The mapping is not reversible: "a@b" and "a_b" both give "a_b" and so share one entry. Every
// read, write and delete goes through it, which keeps them in agreement.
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
    const std::string key = Key(name);
    HostUserDefaults::SetInteger(key, value);
    // With a damaged index the value is still stored and only the listing is skipped; DeleteAll
    // then finds the entry through the full key list.
    RememberKey(key);
    return true;
}

bool PlayerPrefsStore::WriteFloat(const core::string& name, float value)
{
    const std::string key = Key(name);
    HostUserDefaults::SetFloat(key, value);
    RememberKey(key);
    return true;
}

bool PlayerPrefsStore::WriteString(const core::string& name, const core::string& value)
{
    const std::string key = Key(name);
    // The size is passed along so that text containing a zero byte is stored whole; ReadString
    // builds its result the same way.
    HostUserDefaults::SetString(key, std::string(value.c_str(), value.size()));
    RememberKey(key);
    return true;
}

int32_t PlayerPrefsStore::ReadInt(const core::string& name, int32_t defaultValue)
{
    const std::string key = Key(name);
    const HostDefaultsValue* value = HostUserDefaults::ValueForKey(key);
    // Only the integer type codes are accepted. A string or a number with another type code is not
    // converted but gives the default.
    if (value == nullptr || value->kind != HostDefaultsValue::kNumber || (value->typeCode != 'c' && value->typeCode != 'i' && value->typeCode != 'q'))
        return defaultValue;
    // Worked example for the narrowing below: a 'q' value of 4294967301 (2^32 + 5) that passes the
    // range check is returned as 5.
    const int64_t integer = value->integer;
    if (!HostDefaultsIntegerFitsType(value->typeCode, integer))
    {
        LogError("Preferences: \"" + key + "\" holds a number that is no value of its integer type; reading the default");
        return defaultValue;
    }
    // A 64-bit value keeps its low 32 bits, as the platform's int reading of a long long does.
    return static_cast<int32_t>(integer);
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
    const std::string key = Key(name);
    // The entry is removed whether or not the index lists it, so a key missing from the index can
    // still be deleted.
    HostUserDefaults::RemoveObjectForKey(key);
    ForgetKey(key);
}

void PlayerPrefsStore::DeleteAll()
{
    // This runs before the index is read, so a preference written by a hook at this stage is
    // listed and removed with the others. One written by a hook called with 1 stays and is
    // included in the Sync.
    PlayerPrefsDeleteAllHooks().Invoke(0);
    std::vector<std::string> keys;
    if (ReadIndex(keys))
    {
        // Entries other parts of the application keep in the same defaults (the rating prompt's) stay.
        for (const char* key : kEngineKeys)
            keys.emplace_back(key);
    }
    else
    {
        LogDamagedIndex("removing every preferences entry");
        keys = HostUserDefaults::Keys();
    }
    // The loop walks its own vector, so removing entries does not disturb it. The index entry is
    // itself among the engine keys, and once it is gone ReadIndex reports an empty index.
    for (const std::string& key : keys)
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
    // Built on the first call, so code that registers a hook during static initialisation does not
    // depend on the order in which source files are initialised.
    static CallbackList<int> hooks;
    return hooks;
}
