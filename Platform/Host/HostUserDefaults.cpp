#include "Platform/Host/HostUserDefaults.h"
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include "Platform/Host/HostAtomicFile.h"
#include "Runtime/Foundation/Logging/LogAssert.h"

namespace
{
struct Store
{
    std::string path;
    std::map<std::string, HostDefaultsValue> values;
    // A file there that could be neither read nor kept aside: writing would replace what it holds.
    bool leaveFileAlone = false;
};
Store& TheStore()
{
    static Store* store = new Store();
    return *store;
}

void LogError(const std::string& message)
{
    ReportLogMessage(message.c_str(), 0, __FILE__, __LINE__, kLogModeError);
}

bool IsTypeCode(char c)
{
    return c == 'c' || c == 'i' || c == 'q' || c == 'f' || c == 'd';
}

// {"key": {"type": "i", "value": 3}, "name": {"type": "string", "value": "text"}}
bool Parse(const std::string& text, std::map<std::string, HostDefaultsValue>& out, std::string& problem)
{
    rapidjson::Document document;
    document.Parse(text.data(), text.size());
    if (document.HasParseError())
    {
        problem = "not JSON";
        return false;
    }
    if (!document.IsObject())
    {
        problem = "not a JSON object";
        return false;
    }
    for (auto it = document.MemberBegin(); it != document.MemberEnd(); ++it)
    {
        const std::string key(it->name.GetString(), it->name.GetStringLength());
        const rapidjson::Value& entry = it->value;
        if (!entry.IsObject() || !entry.HasMember("type") || !entry["type"].IsString() || !entry.HasMember("value"))
        {
            problem = "entry \"" + key + "\" has no type and value";
            return false;
        }
        const std::string type = entry["type"].GetString();
        const rapidjson::Value& value = entry["value"];
        HostDefaultsValue v;
        if (type == "string" && value.IsString())
        {
            v.kind = HostDefaultsValue::kString;
            v.text.assign(value.GetString(), value.GetStringLength());
        }
        else if (type.size() == 1 && IsTypeCode(type[0]) && value.IsNumber())
        {
            v.typeCode = type[0];
            v.number = value.GetDouble();
        }
        else
        {
            problem = "entry \"" + key + "\" has a bad type or value";
            return false;
        }
        out[key] = v;
    }
    return true;
}

std::string Serialize(const std::map<std::string, HostDefaultsValue>& values)
{
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    for (const auto& [key, v] : values)
    {
        writer.Key(key.data(), static_cast<rapidjson::SizeType>(key.size()));
        writer.StartObject();
        writer.Key("type");
        if (v.kind == HostDefaultsValue::kString)
        {
            writer.String("string");
            writer.Key("value");
            writer.String(v.text.data(), static_cast<rapidjson::SizeType>(v.text.size()));
        }
        else
        {
            const char code[2] = {v.typeCode, 0};
            writer.String(code);
            writer.Key("value");
            if (v.typeCode == 'f' || v.typeCode == 'd')
                writer.Double(std::isfinite(v.number) ? v.number : 0.0);
            else
                writer.Int64(static_cast<int64_t>(v.number));
        }
        writer.EndObject();
    }
    writer.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize());
}

void Set(const std::string& key, const HostDefaultsValue& value)
{
    TheStore().values[key] = value;
}

HostDefaultsValue Number(char code, double value)
{
    HostDefaultsValue v;
    v.typeCode = code;
    v.number = value;
    return v;
}
}

void HostUserDefaults::Open(const std::string& path)
{
    Store& store = TheStore();
    store.path = path;
    store.values.clear();
    store.leaveFileAlone = false;
    std::string text, problem, reason;
    bool exists = false;
    if (!host_files::ReadWholeFile(path, text, exists, reason))
    {
        const int error = errno;
        // Without a folder there is no file to keep; any other failure leaves one we could not read.
        store.leaveFileAlone = error != ENOTDIR;
        LogError("Preferences: " + reason);
        return;
    }
    if (!exists)
        return;
    std::map<std::string, HostDefaultsValue> values;
    if (Parse(text, values, problem))
    {
        store.values.swap(values);
        return;
    }
    const std::string aside = path + ".corrupt";
    if (rename(path.c_str(), aside.c_str()) == 0)
        LogError("Preferences: " + path + " is damaged (" + problem + "); kept as " + aside + ", starting with empty preferences");
    else
    {
        store.leaveFileAlone = true;
        LogError("Preferences: " + path + " is damaged (" + problem + ") and could not be kept aside; starting with empty preferences"
                 " that are not written over it");
    }
}

const std::string& HostUserDefaults::FilePath()
{
    return TheStore().path;
}

void HostUserDefaults::SetInteger(const std::string& key, int64_t value)
{
    Set(key, Number(value >= INT32_MIN && value <= INT32_MAX ? 'i' : 'q', static_cast<double>(value)));
}

void HostUserDefaults::SetBool(const std::string& key, bool value)
{
    Set(key, Number('c', value ? 1 : 0));
}

void HostUserDefaults::SetFloat(const std::string& key, float value)
{
    Set(key, Number('f', value));
}

void HostUserDefaults::SetDouble(const std::string& key, double value)
{
    Set(key, Number('d', value));
}

void HostUserDefaults::SetString(const std::string& key, const std::string& value)
{
    HostDefaultsValue v;
    v.kind = HostDefaultsValue::kString;
    v.text = value;
    Set(key, v);
}

const HostDefaultsValue* HostUserDefaults::ValueForKey(const std::string& key)
{
    const auto& values = TheStore().values;
    const auto found = values.find(key);
    return found != values.end() ? &found->second : nullptr;
}

void HostUserDefaults::RemoveObjectForKey(const std::string& key)
{
    TheStore().values.erase(key);
}

std::vector<std::string> HostUserDefaults::Keys()
{
    std::vector<std::string> keys;
    for (const auto& entry : TheStore().values)
        keys.push_back(entry.first);
    return keys;
}

bool HostUserDefaults::Synchronize()
{
    const Store& store = TheStore();
    if (store.path.empty())
        return true;
    if (store.leaveFileAlone)
    {
        LogError("Preferences: cannot write " + store.path + ": the file there could not be read and is left as it is");
        return false;
    }
    host_files::MakeFolders(host_files::FolderOfPath(store.path));
    std::string error;
    return host_files::WriteFileAtomically(store.path, Serialize(store.values), "Preferences", error);
}

void HostUserDefaults::Reset()
{
    TheStore().path.clear();
    TheStore().values.clear();
    TheStore().leaveFileAlone = false;
}
