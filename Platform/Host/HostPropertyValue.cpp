/*
 * Builds tagged values in which kind says which fields hold the content; the other fields keep
 * their defaults.
 */
#include "Platform/Host/HostPropertyValue.h"

HostPropertyValue HostPropertyValue::String(const std::string& text)
{
    HostPropertyValue v;
    v.kind = kString;
    v.text = text;
    return v;
}

HostPropertyValue HostPropertyValue::Number(const std::string& typeCode, double value)
{
    HostPropertyValue v;
    v.kind = kNumber;
    v.typeCode = typeCode;
    v.number = value;
    return v;
}

HostPropertyValue HostPropertyValue::Dictionary()
{
    HostPropertyValue v;
    v.kind = kDictionary;
    return v;
}

const HostPropertyValue* HostPropertyValue::Find(const std::string& key) const
{
    if (kind != kDictionary)
        return nullptr;
    const auto found = dictionary.find(key);
    // The pointer leads into this value's own map, so it dangles once that entry or the value is
    // gone.
    return found != dictionary.end() ? &found->second : nullptr;
}
