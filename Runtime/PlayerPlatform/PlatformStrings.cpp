/*
 * Converts text in both directions and lets only well-formed UTF-8 through, so a bad string
 * becomes an empty one or a refused entry and not a broken record.
 */
#include "Runtime/PlayerPlatform/PlatformStrings.h"
#include <string>
#include "Platform/Host/HostJsonString.h"
#include "Runtime/Foundation/Logging/LogAssert.h"

core::string StringFromNSString(const HostPropertyValue* value)
{
    if (value == nullptr || value->kind != HostPropertyValue::kString || !host_json::IsWellFormedUtf8(value->text))
        return core::string();
    // Built from pointer and size, so a zero byte inside the text does not cut it short.
    return core::string(value->text.data(), value->text.size());
}

HostPropertyValue NSStringFromString(const char* text)
{
    if (text == nullptr)
        return HostPropertyValue::String("");
    const std::string bytes(text);
    if (!host_json::IsWellFormedUtf8(bytes))
    {
        VELMO_LOG_ERROR("Platform string: the text is not UTF-8; the empty string stands for it");
        return HostPropertyValue::String("");
    }
    return HostPropertyValue::String(bytes);
}

HostPropertyValue DictionaryWithCapacity(size_t)
{
    return HostPropertyValue::Dictionary();
}

bool DictionarySetString(HostPropertyValue& dictionary, const core::string& key, const core::string& value)
{
    // The sizes are passed on, so the check and the stored entry cover the whole text, not just
    // the part before a zero byte.
    const std::string keyText(key.c_str(), key.size()), valueText(value.c_str(), value.size());
    if (dictionary.kind != HostPropertyValue::kDictionary)
    {
        VELMO_LOG_ERROR(("Platform dictionary: \"" + keyText + "\" not stored: the target is not a dictionary").c_str());
        return false;
    }
    // Both texts are checked before anything is written, so a refusal leaves the dictionary as it
    // was.
    if (!host_json::IsWellFormedUtf8(keyText) || !host_json::IsWellFormedUtf8(valueText))
    {
        VELMO_LOG_ERROR("Platform dictionary: an entry whose key or value is not UTF-8 is not stored");
        return false;
    }
    dictionary.dictionary[keyText] = HostPropertyValue::String(valueText);
    return true;
}
