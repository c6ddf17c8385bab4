#include "Runtime/Bindings/Player/NotificationDictionaries.h"
#include <cmath>
#include <cstring>
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingMethodCall.h"
#include "Runtime/Scripting/ScriptingMethodSearch.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingStrings.h"

namespace
{
constexpr const char* kInvalidKeyValue = "Invalid key/value type.";
// Collections inside collections are walked recursively; a cycle in managed data would never end.
constexpr int kMaxNesting = 64;

ScriptingClassPtr CorlibClass(const char* namespaze, const char* name)
{
    ScriptingClassPtr klass = ScriptingClassFromName(ScriptingCorlibImage(), namespaze, name);
    if (klass == nullptr)
        RaiseVelmoException("%s", kInvalidKeyValue);
    return klass;
}

ScriptingObjectPtr NewConstructed(ScriptingClassPtr klass)
{
    ScriptingObjectPtr exception = nullptr;
    ScriptingObjectPtr made = ScriptingObjectNewConstructed(klass, &exception);
    if (exception != nullptr || made == nullptr)
        RaiseVelmoException("%s", kInvalidKeyValue);
    return made;
}

template<class T>
ScriptingObjectPtr Boxed(const char* name, T value)
{
    return ScriptingBox(CorlibClass("System", name), &value);
}

ScriptingObjectPtr NewDateTime(double secondsSinceReferenceDate)
{
    ScriptingClassPtr dateTime = CorlibClass("System", "DateTime");
    // The value is made by its one-argument constructor, then boxed.
    alignas(8) unsigned char value[32] = {};
    ScriptingMethodCall construct = ScriptingMethodCall::OnValue(value, FindManagedMethodByArgCount(dateTime, ".ctor", 1));
    construct.AddInt64(DateTimeTicksFromPlatformSeconds(secondsSinceReferenceDate));
    construct.Invoke(nullptr);
    return ScriptingBox(dateTime, value);
}

void AddToList(ScriptingObjectPtr list, ScriptingObjectPtr item)
{
    ScriptingMethodCall add = ScriptingMethodCall::ByName(list, "Add");
    add.AddObject(item);
    add.Invoke(nullptr);
}

ScriptingObjectPtr ToManagedValueAt(const HostPropertyValue& value, int depth);

ScriptingObjectPtr ToManagedDictionaryAt(const HostPropertyValue* dictionary, int depth)
{
    ScriptingObjectPtr table = NewConstructed(CorlibClass("System.Collections", "Hashtable"));
    if (dictionary == nullptr)
        return table;
    for (const auto& [key, entry] : dictionary->dictionary)
    {
        ScriptingObjectPtr converted = ToManagedValueAt(entry, depth + 1);
        if (converted == nullptr)
            continue;
        ScriptingMethodCall add = ScriptingMethodCall::ByName(table, "Add");
        add.AddString(ScriptingStringFromUtf8WithLength(key.data(), uint32_t(key.size())));
        add.AddObject(converted);
        add.Invoke(nullptr);
    }
    return table;
}

ScriptingObjectPtr NumberToManaged(const HostPropertyValue& value)
{
    const std::string& code = value.typeCode;
    if (code.size() != 1)
        return nullptr;
    switch (code[0])
    {
        case 'c': return Boxed<bool>("Boolean", value.number != 0);
        case 'd': return Boxed<double>("Double", value.number);
        case 'f': return Boxed<float>("Single", float(value.number));
        case 'i': return Boxed<int32_t>("Int32", std::isfinite(value.number) ? int32_t(std::fmax(std::fmin(value.number, 2147483647.0), -2147483648.0)) : 0);
        case 'q':
            return Boxed<int64_t>("Int64", std::isfinite(value.number) && std::fabs(value.number) < 9.2e18 ? int64_t(value.number) : 0);
        default: return nullptr;  // unsigned and other codes have no managed counterpart here
    }
}

ScriptingObjectPtr ToManagedValueAt(const HostPropertyValue& value, int depth)
{
    if (depth > kMaxNesting)
        RaiseVelmoException("%s", kInvalidKeyValue);
    switch (value.kind)
    {
        case HostPropertyValue::kDictionary: return ToManagedDictionaryAt(&value, depth);
        case HostPropertyValue::kArray:
        {
            ScriptingObjectPtr list = NewConstructed(CorlibClass("System.Collections", "ArrayList"));
            for (const HostPropertyValue& element : value.array)
                if (ScriptingObjectPtr converted = ToManagedValueAt(element, depth + 1))
                    AddToList(list, converted);
            return list;
        }
        case HostPropertyValue::kString:
            return reinterpret_cast<ScriptingObjectPtr>(ScriptingStringFromUtf8WithLength(value.text.data(), uint32_t(value.text.size())));
        case HostPropertyValue::kData:
        {
            ScriptingObjectPtr list = NewConstructed(CorlibClass("System.Collections", "ArrayList"));
            for (char byte : value.text)
                AddToList(list, Boxed<uint8_t>("Byte", uint8_t(byte)));
            return list;
        }
        case HostPropertyValue::kDate: return NewDateTime(value.number);
        case HostPropertyValue::kNumber: return NumberToManaged(value);
        default: RaiseVelmoException("%s", kInvalidKeyValue);
    }
}

// --- managed to platform ---------------------------------------------------------------------------------------------

ScriptingObjectPtr CallNamed(ScriptingObjectPtr target, const char* name, const char* explicitName)
{
    ScriptingMethodCall call = ScriptingMethodCall::ByName(target, name);
    if (call.method.method == nullptr && explicitName != nullptr)
        call = ScriptingMethodCall::ByName(target, explicitName);
    if (call.method.method == nullptr)
        RaiseVelmoException("%s", kInvalidKeyValue);
    return call.Invoke(nullptr);
}

bool IsA(ScriptingObjectPtr object, const char* namespaze, const char* name)
{
    ScriptingClassPtr klass = ScriptingClassFromName(ScriptingCorlibImage(), namespaze, name);
    return klass != nullptr && ScriptingClassIsSubclassOf(ScriptingObjectGetClass(object), klass);
}

bool IsExactly(ScriptingObjectPtr object, const char* name)
{
    return ScriptingObjectGetClass(object) == ScriptingClassFromName(ScriptingCorlibImage(), "System", name);
}

template<class T>
T Unboxed(ScriptingObjectPtr object)
{
    T value;
    std::memcpy(&value, ScriptingUnbox(object), sizeof(T));
    return value;
}

bool ToPlatformValueAt(ScriptingObjectPtr value, HostPropertyValue& out, int depth);

void ToPlatformDictionaryAt(ScriptingObjectPtr dictionary, HostPropertyValue& out, int depth)
{
    out = HostPropertyValue::Dictionary();
    if (dictionary == nullptr)
        return;
    ScriptingObjectPtr enumerator = CallNamed(dictionary, "GetEnumerator", "System.Collections.IDictionary.GetEnumerator");
    if (enumerator == nullptr)
        return;
    while (true)
    {
        ScriptingObjectPtr more = CallNamed(enumerator, "MoveNext", "System.Collections.IEnumerator.MoveNext");
        if (more == nullptr || !Unboxed<bool>(more))
            break;
        ScriptingObjectPtr key = CallNamed(enumerator, "get_Key", "System.Collections.IDictionaryEnumerator.get_Key");
        ScriptingObjectPtr item = CallNamed(enumerator, "get_Value", "System.Collections.IDictionaryEnumerator.get_Value");
        if (key == nullptr || !IsExactly(key, "String"))
            RaiseVelmoException("%s", kInvalidKeyValue);
        HostPropertyValue converted;
        if (item != nullptr && ToPlatformValueAt(item, converted, depth + 1))
            out.dictionary[std::string(ManagedStringRefToUtf8(reinterpret_cast<ScriptingStringPtr>(key)).c_str())] = std::move(converted);
    }
}

void ToPlatformListAt(ScriptingObjectPtr list, HostPropertyValue& out, int depth)
{
    ScriptingObjectPtr countObject = CallNamed(list, "get_Count", "System.Collections.Generic.ICollection`1.get_Count");
    const int32_t count = countObject != nullptr ? Unboxed<int32_t>(countObject) : 0;
    if (count > 0)
    {
        ScriptingMethodPtr itemMethod = ScriptingMethodCall::ByName(list, "get_Item").method.method;
        if (itemMethod == nullptr)
            itemMethod = ScriptingMethodCall::ByName(list, "System.Collections.Generic.IList`1.get_Item").method.method;
        auto itemAt = [&](int32_t index) {
            if (itemMethod == nullptr)
                RaiseVelmoException("%s", kInvalidKeyValue);
            ScriptingMethodCall at = ScriptingMethodCall::OnObject(list, itemMethod);
            at.AddInt(index);
            return at.Invoke(nullptr);
        };
        ScriptingObjectPtr head = itemAt(0);
        if (head != nullptr && IsExactly(head, "Byte"))
        {
            out = HostPropertyValue{};
            out.kind = HostPropertyValue::kData;
            for (int32_t i = 0; i < count; ++i)
            {
                ScriptingObjectPtr item = i == 0 ? head : itemAt(i);
                if (item == nullptr || !IsExactly(item, "Byte"))
                    RaiseVelmoException("%s", kInvalidKeyValue);
                out.text.push_back(char(Unboxed<uint8_t>(item)));
            }
            return;
        }
    }
    out = HostPropertyValue{};
    out.kind = HostPropertyValue::kArray;
    ScriptingObjectPtr enumerator = CallNamed(list, "GetEnumerator", "System.Collections.Generic.IEnumerable`1.GetEnumerator");
    if (enumerator == nullptr)
        return;
    while (true)
    {
        ScriptingObjectPtr more = CallNamed(enumerator, "MoveNext", "System.Collections.IEnumerator.MoveNext");
        if (more == nullptr || !Unboxed<bool>(more))
            break;
        ScriptingObjectPtr item = CallNamed(enumerator, "get_Current", "System.Collections.IEnumerator.get_Current");
        HostPropertyValue converted;
        if (item != nullptr && ToPlatformValueAt(item, converted, depth + 1))
            out.array.push_back(std::move(converted));
    }
}

// False when the value converts to nothing (the pair or element is dropped).
bool ToPlatformValueAt(ScriptingObjectPtr value, HostPropertyValue& out, int depth)
{
    if (depth > kMaxNesting)
        RaiseVelmoException("%s", kInvalidKeyValue);
    if (IsA(value, "System.Collections", "IDictionary"))
    {
        ToPlatformDictionaryAt(value, out, depth);
        return true;
    }
    if (IsA(value, "System.Collections", "IList"))
    {
        ToPlatformListAt(value, out, depth);
        return true;
    }
    if (IsExactly(value, "String"))
    {
        out = HostPropertyValue::String(std::string(ManagedStringRefToUtf8(reinterpret_cast<ScriptingStringPtr>(value)).c_str()));
        return true;
    }
    if (IsExactly(value, "DateTime"))
    {
        ScriptingObjectPtr universal = value;
        if (ScriptingMethodCall toUniversal = ScriptingMethodCall::ByName(value, "ToUniversalTime"); toUniversal.method.method != nullptr)
        {
            toUniversal = ScriptingMethodCall::OnValue(ScriptingUnbox(value), toUniversal.method.method);
            universal = toUniversal.Invoke(nullptr);
        }
        ScriptingMethodCall ticks = ScriptingMethodCall::OnValue(ScriptingUnbox(universal != nullptr ? universal : value),
                                                                 FindManagedMethodByArgCount(ScriptingObjectGetClass(value), "get_Ticks", 0));
        ScriptingObjectPtr ticksObject = ticks.Invoke(nullptr);
        out = HostPropertyValue{};
        out.kind = HostPropertyValue::kDate;
        out.number = PlatformSecondsFromDateTimeTicks(ticksObject != nullptr ? Unboxed<int64_t>(ticksObject) : 0);
        return true;
    }
    if (IsExactly(value, "Int32"))
        out = HostPropertyValue::Number("i", Unboxed<int32_t>(value));
    else if (IsExactly(value, "Int64"))
        out = HostPropertyValue::Number("q", double(Unboxed<int64_t>(value)));
    else if (IsExactly(value, "Single"))
        out = HostPropertyValue::Number("f", Unboxed<float>(value));
    else if (IsExactly(value, "Double"))
        out = HostPropertyValue::Number("d", Unboxed<double>(value));
    else if (IsExactly(value, "Boolean"))
        out = HostPropertyValue::Number("c", Unboxed<bool>(value) ? 1 : 0);
    else
        RaiseVelmoException("%s", kInvalidKeyValue);
    return true;
}
}  // namespace

ScriptingObjectPtr ToManagedDictionary(const HostPropertyValue* dictionary)
{
    if (dictionary != nullptr && dictionary->kind != HostPropertyValue::kDictionary)
        RaiseVelmoException("%s", kInvalidKeyValue);
    return ToManagedDictionaryAt(dictionary, 0);
}

ScriptingObjectPtr ToManagedValue(const HostPropertyValue& value)
{
    return ToManagedValueAt(value, 0);
}

ScriptingObjectPtr RemoteNotificationUserInfo(const RemoteNotificationRecord& record)
{
    return ToManagedDictionary(record.hasUserInfo ? &record.userInfo : nullptr);
}

HostPropertyValue ToPlatformDictionary(ScriptingObjectPtr dictionary)
{
    HostPropertyValue out = HostPropertyValue::Dictionary();
    if (dictionary == nullptr)
        return out;
    if (!IsA(dictionary, "System.Collections", "IDictionary"))
        RaiseVelmoException("%s", kInvalidKeyValue);
    ToPlatformDictionaryAt(dictionary, out, 0);
    return out;
}
