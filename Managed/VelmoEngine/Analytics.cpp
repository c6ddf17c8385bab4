// Bodies of VelmoEngine.Analytics.Analytics: a custom event's name checked, its parameters turned into JSON values and
// handed to the analytics back end (SendCustomEvent); without a back end the event is not sent (NotInitialized).
#include "VelmoEngine.gen.h"

#include "Libraries/libcorvan/include/codegen/Arrays.h"
#include "Libraries/libcorvan/include/codegen/Casts.h"
#include "Libraries/libcorvan/include/codegen/ExceptionHandling.h"
#include "Libraries/libcorvan/include/codegen/Raising.h"
#include "Libraries/libcorvan/include/codegen/TypedCalls.h"
#include "Libraries/libcorvan/vm/ManagedString.h"

#include <atomic>
#include <cmath>
#include <cstdio>
#include <string>

using namespace corvan::vm;

namespace
{
using SharedDictionary = System_Collections_Generic_Dictionary_2_Object_Object;

struct Entry
{
    int32_t hashCode;
    int32_t next;
    CorvanObject* key;
    CorvanObject* value;
};

std::atomic<bool> s_WarnedNoBackEnd{false};

bool IsBlank(ManagedStringHeader* text)
{
    if (text == nullptr)
        return true;
    for (const char c : StringToUtf8(text))
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r')
            return false;
    return true;
}

std::string JsonText(const std::string& text)
{
    std::string json = "\"";
    for (const char c : text)
    {
        switch (c)
        {
        case '"': json += "\\\""; break;
        case '\\': json += "\\\\"; break;
        case '\n': json += "\\n"; break;
        case '\r': json += "\\r"; break;
        case '\t': json += "\\t"; break;
        default:
            if (static_cast<unsigned char>(c) < 0x20)
            {
                char escaped[8];
                std::snprintf(escaped, sizeof(escaped), "\\u%04x", static_cast<unsigned>(static_cast<unsigned char>(c)));
                json += escaped;
            }
            else
                json += c;
        }
    }
    return json + "\"";
}

std::string JsonNumber(double value, const char* format)
{
    if (!std::isfinite(value))
        return "null";
    char text[40];
    std::snprintf(text, sizeof(text), format, value);
    return text;
}

// Texts, whole numbers, floating numbers and booleans as JSON values of their own; null as null; anything else as
// the text of its ToString.
template <typename Uses>
std::string JsonValue(CorvanObject* value, const Uses& uses)
{
    if (value == nullptr)
        return "null";
    if (IsInstSealed(value, uses.System_String) != nullptr)
        return JsonText(StringToUtf8(reinterpret_cast<ManagedStringHeader*>(value)));
    if (IsInstSealed(value, uses.System_Int32) != nullptr)
        return std::to_string(*Unbox<int32_t>(value, uses.System_Int32));
    if (IsInstSealed(value, uses.System_Int64) != nullptr)
        return std::to_string(*Unbox<int64_t>(value, uses.System_Int64));
    if (IsInstSealed(value, uses.System_Single) != nullptr)
        return JsonNumber(static_cast<double>(*Unbox<float>(value, uses.System_Single)), "%.9g");
    if (IsInstSealed(value, uses.System_Double) != nullptr)
        return JsonNumber(*Unbox<double>(value, uses.System_Double), "%.17g");
    if (IsInstSealed(value, uses.System_Boolean) != nullptr)
        return *Unbox<bool>(value, uses.System_Boolean) ? "true" : "false";
    ManagedStringHeader* text = System_Object_ToString_Virtual(reinterpret_cast<System_Object*>(value));
    return text != nullptr ? JsonText(StringToUtf8(text)) : "null";
}
} // namespace

VelmoEngine_Analytics_AnalyticsResult VelmoEngine_Analytics_Analytics_CustomEvent(ManagedStringHeader* customEventName,
                                                                                   System_Collections_Generic_Dictionary_2_String_Object* eventData,
                                                                                   const VmMethodRecord*)
{
    const auto uses = VelmoEngine_Analytics_Analytics_CustomEvent_Uses();
    if (IsBlank(customEventName))
    {
        auto* error = NewObject<System_ArgumentException>(uses.ArgumentException);
        System_ArgumentException_ctor_Message(error, uses.Str_Cannot_set_custom_event, nullptr);
        CodegenRaiseException(&error->object);
    }
    int32_t count = 0;
    const Entry* entries = nullptr;
    if (eventData != nullptr)
    {
        auto* data = reinterpret_cast<SharedDictionary*>(eventData);
        count = data->_entries != nullptr ? data->_count : 0;
        if (count > 0)
            entries = static_cast<const Entry*>(ManagedArrayElements(data->_entries));
    }
    int32_t used = 0;
    for (int32_t i = 0; i < count; ++i)
        used += entries[i].hashCode >= 0 ? 1 : 0;
    ManagedArrayHeader* keys = CodegenNewVector(uses.System_String_Array, used);
    ManagedArrayHeader* values = CodegenNewVector(uses.System_String_Array, used);
    for (int32_t i = 0, at = 0; i < count; ++i)
    {
        if (entries[i].hashCode < 0)
            continue;
        StoreArrayReference(keys, at, entries[i].key);
        StoreArrayReference(values, at, &NewStringFromUtf8(JsonValue(entries[i].value, uses).c_str())->object);
        ++at;
    }
    auto result = VelmoEngine_Analytics_AnalyticsResult_NotInitialized;
    TryCatch([&] { result = static_cast<VelmoEngine_Analytics_AnalyticsResult>(VelmoEngine_Analytics_Analytics_SendCustomEvent(customEventName, keys, values, nullptr)); },
             uses.MissingMethodException,
             [&](CorvanObject*) {
                 if (!s_WarnedNoBackEnd.exchange(true))
                     VelmoEngine_Debug_LogWarningMessage(&NewStringFromUtf8("Analytics: no analytics back end, custom events are not sent")->object, nullptr);
             });
    return result;
}
