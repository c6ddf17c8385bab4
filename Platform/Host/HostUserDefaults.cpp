/*
 * Holds the preferences in memory and keeps them in a JSON file. Open replaces the store with what
 * Parse reads from the file, the setters and RemoveObjectForKey change only memory, and
 * Synchronize writes everything back through Serialize. A damaged file is moved aside before its
 * path is used again. When that fails, or the file cannot be read, leaveFileAlone stops
 * Synchronize from writing until the next Open or Reset.
 */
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
#include "Platform/Host/HostDefaultsNumber.h"
#include "Platform/Host/HostKeepAside.h"
#include "Runtime/Foundation/Logging/LogAssert.h"

namespace
{
// The one state behind all the static methods. An empty path means that no file is open, and
// Synchronize then has nothing to do.
struct Store
{
    std::string path;
    std::map<std::string, HostDefaultsValue> values;
    // A file there that could be neither read nor kept aside: writing would replace what it holds.
    bool leaveFileAlone = false;
};
Store& TheStore()
{
    // Created on first use and never deleted, so the store can still be used while other static
    // objects are being destroyed at exit.
    static Store* store = new Store();
    return *store;
}

void LogError(const std::string& message)
{
    ReportLogMessage(message.c_str(), 0, __FILE__, __LINE__, kLogModeError);
}

// The first three codes are read and written as integers, the last two as floating-point numbers.
// Another one-letter code in a file makes Parse reject the whole file.
bool IsTypeCode(char c)
{
    return c == 'c' || c == 'i' || c == 'q' || c == 'f' || c == 'd';
}

// The two flags belong together: NaN and the infinities are not plain JSON, and without the read
// flag a single one in the file would make all of it count as damaged.
constexpr unsigned kReadFlags = rapidjson::kParseNanAndInfFlag;
constexpr unsigned kWriteFlags = rapidjson::kWriteNanAndInfFlag;

// The number texts of the entries, in the order of the document's members: the reader's own conversion to double
// is not correctly rounded, so the value is read from its text. Null where an entry's value is no number.
std::vector<const rapidjson::Value*> NumberTexts(const rapidjson::Document& document, const rapidjson::Document& texts)
{
    // Entries are paired by position, so one without a usable text still takes a null slot;
    // otherwise the later numbers would shift to the wrong keys. The pointers lead into `texts`,
    // which must outlive the result.
    std::vector<const rapidjson::Value*> out;
    for (auto it = texts.MemberBegin(); it != texts.MemberEnd(); ++it)
    {
        const rapidjson::Value& entry = it->value;
        const rapidjson::Value* value = nullptr;
        if (entry.IsObject())
            if (const auto found = entry.FindMember("value"); found != entry.MemberEnd() && found->value.IsString())
                value = &found->value;
        out.push_back(value);
    }
    // With unequal counts the positions mean nothing, so no texts are given and Parse then rejects
    // the first number entry it meets.
    return out.size() == document.MemberCount() ? out : std::vector<const rapidjson::Value*>();
}

// {"key": {"type": "i", "value": 3}, "name": {"type": "string", "value": "text"}}
// A number outside the type its entry names leaves that entry out, noted in `refused`.
bool Parse(const std::string& text, std::map<std::string, HostDefaultsValue>& out, std::string& problem, std::vector<std::string>& refused)
{
    // The same text is read twice: `document` tells numbers from strings, while `texts` turns
    // numbers into strings to keep their digits. Only `document` can therefore decide whether a
    // value really is a number.
    rapidjson::Document document, texts;
    document.Parse<kReadFlags>(text.data(), text.size());
    texts.Parse<kReadFlags | rapidjson::kParseNumbersAsStringsFlag>(text.data(), text.size());
    if (document.HasParseError() || texts.HasParseError())
    {
        problem = "not JSON";
        return false;
    }
    if (!document.IsObject())
    {
        problem = "not a JSON object";
        return false;
    }
    const std::vector<const rapidjson::Value*> numberTexts = NumberTexts(document, texts);
    size_t index = 0;
    // Const iterators: the library's mutable iterator comparison is ambiguous under C++20's reversed operators.
    const rapidjson::Value& root = document;
    for (rapidjson::Value::ConstMemberIterator it = root.MemberBegin(); it != root.MemberEnd(); ++it, ++index)
    {
        const std::string key(it->name.GetString(), it->name.GetStringLength());
        const rapidjson::Value& entry = it->value;
        // A malformed entry fails the whole parse, unlike a number that does not fit its type,
        // which costs only its own entry. Entries read before the failure stay in `out`, so the
        // caller passes a map it can throw away.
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
        else if (type.size() == 1 && IsTypeCode(type[0]) && value.IsNumber() && index < numberTexts.size() && numberTexts[index] != nullptr)
        {
            v.typeCode = type[0];
            const rapidjson::Value& number = *numberTexts[index];
            const std::string numberText(number.GetString(), number.GetStringLength());
            const bool integer = v.typeCode == 'c' || v.typeCode == 'i' || v.typeCode == 'q';
            const bool read = integer ? ReadHostDefaultsIntegerText(v.typeCode, numberText.data(), numberText.size(), v.integer)
                                      : ReadHostDefaultsNumberText(numberText.data(), numberText.size(), v.number) &&
                                            HostDefaultsNumberFitsType(v.typeCode, v.number);
            // Both fields are filled, so the value can be read either way. Beyond 2^53 the double
            // is rounded: 9007199254740993 becomes 9007199254740992, while `integer` keeps every
            // digit.
            if (integer)
                v.number = static_cast<double>(v.integer);
            if (!read)
            {
                refused.push_back("entry \"" + key + "\" holds " + numberText + ", which is no value of its type \"" + type + "\"");
                continue;
            }
        }
        else
        {
            problem = "entry \"" + key + "\" has a bad type or value";
            return false;
        }
        // When a key occurs twice, the later accepted entry wins.
        out[key] = v;
    }
    return true;
}

// Numbers outside their type are left out, each named in `refused`.
std::string Serialize(const std::map<std::string, HostDefaultsValue>& values, std::vector<std::string>& refused)
{
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer, rapidjson::UTF8<>, rapidjson::UTF8<>, rapidjson::CrtAllocator, kWriteFlags> writer(buffer);
    writer.StartObject();
    // The map is ordered by key, so equal contents give equal text whatever the order in which
    // they were set.
    for (const auto& [key, v] : values)
    {
        // Decides both the range check and the field written below. An integer is written from
        // `integer`, not from `number`, which may have been rounded.
        const bool isInteger = v.kind == HostDefaultsValue::kNumber && v.typeCode != 'f' && v.typeCode != 'd';
        if ((isInteger && !HostDefaultsIntegerFitsType(v.typeCode, v.integer)) ||
            (v.kind == HostDefaultsValue::kNumber && !isInteger && !HostDefaultsNumberFitsType(v.typeCode, v.number)))
        {
            refused.push_back("entry \"" + key + "\" holds a number that is no value of its type \"" + std::string(1, v.typeCode) + "\"");
            continue;
        }
        // Passed with its length, so a key containing a zero character is not cut short; the same
        // holds for string values.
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
            // The writer takes a zero-terminated string, so the single letter gets its terminator
            // here.
            const char code[2] = {v.typeCode, 0};
            writer.String(code);
            writer.Key("value");
            // NaN and the infinities as the reader's words, so that every double reads back as it was set.
            if (!isInteger)
                writer.Double(v.number);
            else
                writer.Int64(v.integer);
        }
        writer.EndObject();
    }
    writer.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize());
}

void Set(const std::string& key, const HostDefaultsValue& value)
{
    // Replaces the whole value, so setting a key again can also change its type.
    TheStore().values[key] = value;
}

HostDefaultsValue Number(char code, double value)
{
    HostDefaultsValue v;
    v.typeCode = code;
    v.number = value;
    return v;
}

HostDefaultsValue Integer(char code, int64_t value)
{
    HostDefaultsValue v;
    v.typeCode = code;
    v.integer = value;
    v.number = static_cast<double>(value);
    return v;
}
}

void HostUserDefaults::Open(const std::string& path)
{
    Store& store = TheStore();
    // Set before reading, so that Synchronize has its target even when the file is missing or
    // damaged. The old values go at the same time, and those of two files never mix.
    store.path = path;
    store.values.clear();
    store.leaveFileAlone = false;
    std::string text, problem, reason;
    bool exists = false;
    if (!host_files::ReadWholeFile(path, text, exists, reason))
    {
        // Saved at once, because later calls, logging included, may change errno.
        const int error = errno;
        // Without a folder there is no file to keep; any other failure leaves one we could not read.
        store.leaveFileAlone = error != ENOTDIR;
        LogError("Preferences: " + reason);
        return;
    }
    // A missing file is no error: the store starts empty and Synchronize can create the file.
    if (!exists)
        return;
    // Parsed into a local map, so a file that fails halfway leaves nothing in the store.
    std::map<std::string, HostDefaultsValue> values;
    std::vector<std::string> refused;
    if (Parse(text, values, problem, refused))
    {
        for (const std::string& entry : refused)
            LogError("Preferences: " + path + ": " + entry + "; it is left out");
        store.values.swap(values);
        return;
    }
    std::string aside, asideProblem;
    // Once the damaged file is kept aside, leaveFileAlone remains false and the next Synchronize
    // writes a new file at the path.
    if (host_files::KeepFileAside(path, ".corrupt", aside, asideProblem))
        LogError("Preferences: " + path + " is damaged (" + problem + "); kept as " + aside + ", starting with empty preferences");
    else
    {
        store.leaveFileAlone = true;
        LogError("Preferences: " + path + " is damaged (" + problem + ") and could not be kept aside (" + asideProblem +
                 "); starting with empty preferences that are not written over it");
    }
}

const std::string& HostUserDefaults::FilePath()
{
    return TheStore().path;
}

void HostUserDefaults::SetInteger(const std::string& key, int64_t value)
{
    // The smaller type is chosen when the value fits: 2147483647 is stored as 'i', 2147483648 as
    // 'q'.
    Set(key, Integer(value >= INT32_MIN && value <= INT32_MAX ? 'i' : 'q', value));
}

void HostUserDefaults::SetBool(const std::string& key, bool value)
{
    Set(key, Integer('c', value ? 1 : 0));
}

void HostUserDefaults::SetFloat(const std::string& key, float value)
{
    // Widening a float to double is exact, so the stored number equals the one given.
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

// Null when the key is absent. The pointer leads into the store: it survives changes to other
// keys, shows a new value set for its own key, and is invalid once that key is removed or Open or
// Reset is called.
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

// A copy in key order, so a caller may remove keys while going through it.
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
    // No file is open, as before the first Open or after Reset; that counts as success.
    if (store.path.empty())
        return true;
    if (store.leaveFileAlone)
    {
        LogError("Preferences: cannot write " + store.path + ": the file there could not be read and is left as it is");
        return false;
    }
    host_files::MakeFolders(host_files::FolderOfPath(store.path));
    std::string error;
    std::vector<std::string> refused;
    const std::string text = Serialize(store.values, refused);
    // A refused number is logged and missing from the file, but does not make the result false;
    // that depends on the write alone. The value also stays in memory.
    for (const std::string& entry : refused)
        LogError("Preferences: " + store.path + ": " + entry + "; it is not written");
    return host_files::WriteFileAtomically(store.path, text, "Preferences", error);
}

void HostUserDefaults::Reset()
{
    // Only memory is cleared and the file stays on disk. With the path gone, Synchronize writes
    // nothing until Open is called again.
    TheStore().path.clear();
    TheStore().values.clear();
    TheStore().leaveFileAlone = false;
}
