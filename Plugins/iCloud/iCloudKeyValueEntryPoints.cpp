// The key-value half of the plug-in's entry points, over the ubiquity layer's default store. A null key is the
// empty key; setters change the store in memory and the game synchronises when it wants to.
#include "Plugins/iCloud/iCloudManager.h"

#include "Platform/Ubiquity/UbiquityJson.h"

#include "Runtime/Foundation/Logging/LogAssert.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdlib>

using ubiquity::UbiquityValue;
using ubiquity::ValueKind;

namespace
{
ubiquity::UbiquityStore& Store() { return ubiquity::UbiquityStore::Default(); }

// What the platform's intValue makes of a text: optional blanks and sign, then digits, clamped; 0 for no digits.
int32_t IntOfText(const std::string& text)
{
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    int64_t value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i)
    {
        value = value * 10 + (text[i] - '0');
        if (value > int64_t(INT_MAX) + 1)
            break;
    }
    value = negative ? -value : value;
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT_MIN, INT_MAX));
}

int32_t IntOfDouble(double value)
{
    if (std::isnan(value))
        return 0;
    return static_cast<int32_t>(std::clamp(std::trunc(value), double(INT_MIN), double(INT_MAX)));
}

// A text's bool as the platform reads one: "Y", "y", "T", "t" or a digit 1 to 9 first (after blanks, a sign and
// zeros).
bool BoolOfText(const std::string& text)
{
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    while (i < text.size() && text[i] == '0')
        ++i;
    if (i >= text.size())
        return false;
    const char c = text[i];
    return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
}

double NumberOf(const std::optional<UbiquityValue>& value)
{
    if (!value)
        return 0;
    switch (value->kind)
    {
        case ValueKind::kDouble: return value->number;
        case ValueKind::kInteger: return static_cast<double>(value->integer);
        case ValueKind::kBool: return value->flag ? 1 : 0;
        default: return 0;
    }
}

// The token's description without any "<", ">" or " ".
std::string Stripped(const std::string& description)
{
    std::string token;
    for (char c : description)
        if (c != '<' && c != '>' && c != ' ')
            token += c;
    return token;
}
} // namespace

extern "C"
{
int32_t iCloud_Synchronize() { return Store().Synchronize() ? 1 : 0; }

// The token itself is never logged: only whether there is one.
char* iCloud_GetUbiquityIdentityToken()
{
    const std::optional<std::string> identity = Store().Identity();
    VELMO_LOG((std::string("we are on iOS 6+ or OSX 10.8+. ubiquityIdentityToken is: ") + (identity ? "present" : "(null)")).c_str());
    if (!identity)
        return nullptr;
    return icloud_plugin::CopyForCaller(Stripped(*identity));
}

int32_t iCloud_HasKey(const char* key) { return Store().Has(icloud_plugin::TextOf(key)) ? 1 : 0; }

char* iCloud_GetAllKeys() { return icloud_plugin::CopyForCaller(icloud_plugin::JsonArrayOf(Store().Keys())); }

void iCloud_RemoveAll()
{
    for (const std::string& key : Store().Keys())
        Store().Remove(key);
    Store().Synchronize();
}

void iCloud_RemoveKey(const char* key) { Store().Remove(icloud_plugin::TextOf(key)); }

char* iCloud_GetString(const char* key)
{
    const std::optional<UbiquityValue> value = Store().Get(icloud_plugin::TextOf(key));
    if (!value || value->kind != ValueKind::kString)
        return nullptr;
    return icloud_plugin::CopyForCaller(value->text);
}

void iCloud_SetString(const char* value, const char* key)
{
    Store().Set(icloud_plugin::TextOf(key), UbiquityValue::String(icloud_plugin::TextOf(value)));
}

// A dictionary another device stored is written out again, so one JSON cannot express reads as "{}" (logged).
char* iCloud_GetDictionary(const char* key)
{
    const std::optional<UbiquityValue> value = Store().Get(icloud_plugin::TextOf(key));
    if (!value || value->kind != ValueKind::kDictionary)
        return icloud_plugin::CopyForCaller("{}");
    const ubiquity::JsonObjectRead read = ubiquity::ObjectFromJson(value->text);
    return icloud_plugin::CopyForCaller(read.status == ubiquity::JsonObjectRead::kNotJson ? std::string("{}") : read.json);
}

// Only a JSON object JSON can write back is stored; a text that is no UTF-8 or an object with a non-finite number
// is logged and stores nothing, any other text stores nothing silently.
void iCloud_SetDictionary(const char* json, const char* key)
{
    const ubiquity::JsonObjectRead read = ubiquity::ObjectFromJson(icloud_plugin::TextOf(json));
    if (read.status == ubiquity::JsonObjectRead::kObject)
        Store().Set(icloud_plugin::TextOf(key), UbiquityValue::Dictionary(read.json));
}

float iCloud_GetDouble(const char* key) { return static_cast<float>(NumberOf(Store().Get(icloud_plugin::TextOf(key)))); }

void iCloud_SetDouble(double value, const char* key) { Store().Set(icloud_plugin::TextOf(key), UbiquityValue::Double(value)); }

int32_t iCloud_GetInt(const char* key)
{
    const std::optional<UbiquityValue> value = Store().Get(icloud_plugin::TextOf(key));
    if (!value)
        return 0;
    switch (value->kind)
    {
        case ValueKind::kInteger: return static_cast<int32_t>(std::clamp<int64_t>(value->integer, INT_MIN, INT_MAX));
        case ValueKind::kDouble: return IntOfDouble(value->number);
        case ValueKind::kBool: return value->flag ? 1 : 0;
        case ValueKind::kString: return IntOfText(value->text);
        case ValueKind::kDictionary: return 0;
    }
    return 0;
}

void iCloud_SetInt(int32_t value, const char* key) { Store().Set(icloud_plugin::TextOf(key), UbiquityValue::Integer(value)); }

int32_t iCloud_GetBool(const char* key)
{
    const std::optional<UbiquityValue> value = Store().Get(icloud_plugin::TextOf(key));
    if (value && value->kind == ValueKind::kString)
        return BoolOfText(value->text) ? 1 : 0;
    return NumberOf(value) != 0 ? 1 : 0;
}

void iCloud_SetBool(int32_t value, const char* key) { Store().Set(icloud_plugin::TextOf(key), UbiquityValue::Bool(value != 0)); }
}
