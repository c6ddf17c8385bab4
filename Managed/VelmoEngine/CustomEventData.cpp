// Bodies of VelmoEngine.Analytics.CustomEventData: a custom event's parameters, each added by the internal call of
// its kind to the native event.
#include "VelmoEngine.gen.h"
#include "Managed/VelmoEngine/DictionaryEntries.h"

#include "Libraries/libcorvan/gc/FinalizerThread.h"
#include "Libraries/libcorvan/icalls/mscorlib/System/Decimal.h"
#include "Libraries/libcorvan/include/codegen/Arrays.h"
#include "Libraries/libcorvan/include/codegen/Casts.h"
#include "Libraries/libcorvan/include/codegen/Checks.h"
#include "Libraries/libcorvan/include/codegen/Raising.h"
#include "Libraries/libcorvan/include/codegen/TypedCalls.h"
#include "Libraries/libcorvan/vm/ManagedString.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

using namespace corvan::vm;

namespace
{
using Data = VelmoEngine_Analytics_CustomEventData;

// The largest decimal, 79228162514264337593543950335.
constexpr double kDecimalMax = 7.9228162514264337593543950335e28;

double DecimalToDouble(const System_Decimal& value)
{
    using corvan::icalls::mscorlib::System::DecimalValue;
    // The cast relies on System_Decimal and DecimalValue having the same memory layout; a change
    // to either breaks it. A decimal can carry more digits than a double holds, so the nearest
    // double is taken.
    return corvan::icalls::mscorlib::System::Decimal::NearestDouble(reinterpret_cast<const DecimalValue*>(&value));
}

// (double)(decimal)value: the decimal keeps the float's 7 significant digits and at most 28 decimal places, so
// 0.1f arrives as 0.1, not as the float's binary 0.100000001490116.
bool FloatThroughDecimal(float value, double& result)
{
    // NaN and infinities are refused along with values out of range. As a double the limit rounds
    // up to 2^96, so >= also refuses a float of exactly 2^96, while the next smaller float still
    // passes.
    if (!std::isfinite(value) || std::fabs(static_cast<double>(value)) >= kDecimalMax)
        return false;
    char text[64];
    // One digit before the point and six after it make seven significant digits: 0.1f prints as
    // 1.000000e-01, and 16777216 prints as 1.677722e+07, which reads back as 16777220.
    std::snprintf(text, sizeof(text), "%.6e", static_cast<double>(value));
    // Printing and reading both follow the C locale's decimal separator, so the text is read back
    // as it was written.
    result = std::strtod(text, nullptr);
    // Only tiny values can have digits beyond the 28th decimal place. From 1e-20 upwards the
    // seventh significant digit sits at place 26 or earlier, so this second rounding would change
    // nothing.
    if (std::fabs(result) < 1e-20)
    {
        // Rounds to 28 decimal places: 1.234567e-25 becomes 1.235e-25, and 1e-30 becomes 0. Such a
        // loss is not an overflow, so the function still reports success.
        std::snprintf(text, sizeof(text), "%.28f", result);
        result = std::strtod(text, nullptr);
    }
    return true;
}
} // namespace

// public CustomEventData(string name) { InternalCreate(name); }
void VelmoEngine_Analytics_CustomEventData_ctor(Data* receiver, ManagedStringHeader* name, const VmMethodRecord*)
{
    // The base constructor runs before the native event is created, so the object part is set up
    // when InternalCreate receives it.
    System_Object_ctor(AsBase<System_Object>(receiver), nullptr);
    VelmoEngine_Analytics_CustomEventData_InternalCreate(receiver, name, nullptr);
}

// public void Dispose() { InternalDestroy(); GC.SuppressFinalize(this); }
void VelmoEngine_Analytics_CustomEventData_Dispose(Data* receiver, const VmMethodRecord*)
{
    // The native event is destroyed before finalization is suppressed. If the destroy call raises,
    // the suppression is not reached and the object's finalization stays as it was.
    VelmoEngine_Analytics_CustomEventData_InternalDestroy(receiver, nullptr);
    corvan::gc::SuppressFinalize(&CodegenNullCheck(receiver)->object);
}

bool VelmoEngine_Analytics_CustomEventData_Add_String(Data* receiver, ManagedStringHeader* key, ManagedStringHeader* value, const VmMethodRecord*)
{
    // The internal call's answer goes back to the caller, who can see a refusal. A null value is
    // passed on as null here; only AddDictionary replaces it with a text.
    return VelmoEngine_Analytics_CustomEventData_AddString(receiver, key, value, nullptr);
}

bool VelmoEngine_Analytics_CustomEventData_Add_Boolean(Data* receiver, ManagedStringHeader* key, bool value, const VmMethodRecord*)
{
    return VelmoEngine_Analytics_CustomEventData_AddBool(receiver, key, value, nullptr);
}

bool VelmoEngine_Analytics_CustomEventData_Add_Char(Data* receiver, ManagedStringHeader* key, char16_t value, const VmMethodRecord*)
{
    // The value is one UTF-16 unit, so a character outside the basic plane, which needs two units,
    // has to be added as a string.
    return VelmoEngine_Analytics_CustomEventData_AddChar(receiver, key, value, nullptr);
}

bool VelmoEngine_Analytics_CustomEventData_Add_Byte(Data* receiver, ManagedStringHeader* key, uint8_t value, const VmMethodRecord*)
{
    return VelmoEngine_Analytics_CustomEventData_AddByte(receiver, key, value, nullptr);
}

bool VelmoEngine_Analytics_CustomEventData_Add_SByte(Data* receiver, ManagedStringHeader* key, int8_t value, const VmMethodRecord*)
{
    // Signed and unsigned bytes have separate internal calls, so -1 travels as -1 and is not taken
    // for 255.
    return VelmoEngine_Analytics_CustomEventData_AddSByte(receiver, key, value, nullptr);
}

bool VelmoEngine_Analytics_CustomEventData_Add_Int16(Data* receiver, ManagedStringHeader* key, int16_t value, const VmMethodRecord*)
{
    return VelmoEngine_Analytics_CustomEventData_AddInt16(receiver, key, value, nullptr);
}

bool VelmoEngine_Analytics_CustomEventData_Add_UInt16(Data* receiver, ManagedStringHeader* key, uint16_t value, const VmMethodRecord*)
{
    return VelmoEngine_Analytics_CustomEventData_AddUInt16(receiver, key, value, nullptr);
}

bool VelmoEngine_Analytics_CustomEventData_Add_Int32(Data* receiver, ManagedStringHeader* key, int32_t value, const VmMethodRecord*)
{
    return VelmoEngine_Analytics_CustomEventData_AddInt32(receiver, key, value, nullptr);
}

bool VelmoEngine_Analytics_CustomEventData_Add_UInt32(Data* receiver, ManagedStringHeader* key, uint32_t value, const VmMethodRecord*)
{
    // Has its own unsigned call, so 4294967295 does not pass through a signed 32-bit type, where
    // it would read as -1.
    return VelmoEngine_Analytics_CustomEventData_AddUInt32(receiver, key, value, nullptr);
}

bool VelmoEngine_Analytics_CustomEventData_Add_Int64(Data* receiver, ManagedStringHeader* key, int64_t value, const VmMethodRecord*)
{
    return VelmoEngine_Analytics_CustomEventData_AddInt64(receiver, key, value, nullptr);
}

bool VelmoEngine_Analytics_CustomEventData_Add_UInt64(Data* receiver, ManagedStringHeader* key, uint64_t value, const VmMethodRecord*)
{
    // The value stays unsigned all the way, which matters above 9223372036854775807, where a
    // signed 64-bit type would turn negative.
    return VelmoEngine_Analytics_CustomEventData_AddUInt64(receiver, key, value, nullptr);
}

// AddDouble(key, (double)(decimal)value): a float too large for a decimal raises OverflowException, as the
// conversion does.
bool VelmoEngine_Analytics_CustomEventData_Add_Single(Data* receiver, ManagedStringHeader* key, float value, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_Analytics_CustomEventData_Add_Single_Uses();
    double converted = 0.0;
    // The conversion comes before any internal call, so a refused float raises without this key
    // being added to the event. NaN and infinities take this branch too.
    if (!FloatThroughDecimal(value, converted))
    {
        auto* error = NewObject<System_OverflowException>(uses.OverflowException);
        System_OverflowException_ctor_Message(error, uses.Str_Value_was_either_too_lar, nullptr);
        CodegenRaiseException(&error->object);
    }
    // A float is stored through the double call, in its shortened decimal form: 0.1f is added as
    // 0.1.
    return VelmoEngine_Analytics_CustomEventData_AddDouble(receiver, key, converted, nullptr);
}

bool VelmoEngine_Analytics_CustomEventData_Add_Double(Data* receiver, ManagedStringHeader* key, double value, const VmMethodRecord*)
{
    // No decimal step here, unlike for a float: the double keeps all its digits, and NaN,
    // infinities and values above the decimal range are passed on instead of raising.
    return VelmoEngine_Analytics_CustomEventData_AddDouble(receiver, key, value, nullptr);
}

bool VelmoEngine_Analytics_CustomEventData_Add_Decimal(Data* receiver, ManagedStringHeader* key, System_Decimal value, const VmMethodRecord*)
{
    // There is no separate decimal call; the value is first rounded to the nearest double, so
    // digits beyond double precision are lost.
    return VelmoEngine_Analytics_CustomEventData_AddDouble(receiver, key, DecimalToDouble(value), nullptr);
}

// foreach (var pair in eventData) { ... the Add of the value's exact type ... } return true;
// The entries are read in the dictionary's enumeration order (its entry array, removed slots skipped); a duplicate
// key keeps its first value, since each Add's answer is ignored.
bool VelmoEngine_Analytics_CustomEventData_AddDictionary(Data* receiver, System_Collections_Generic_Dictionary_2_String_Object* eventData,
                                                         const VmMethodRecord*)
{
    const auto uses = VelmoEngine_Analytics_CustomEventData_AddDictionary_Uses();
    // Counts slots, not live entries: with five slots of which one was removed, the loop runs five
    // times and adds four parameters.
    const int32_t count = velmo_engine::DictionarySlotCount(eventData);
    for (int32_t i = 0; i < count; ++i)
    {
        // Read again each turn: an Add that raises leaves the rest, and nothing here changes the dictionary.
        const velmo_engine::DictionaryEntry& entry = velmo_engine::DictionarySlot(eventData, i);
        // A negative hash code marks a slot without a live entry, so its key and value must not be
        // used.
        if (entry.hashCode < 0)
            continue;
        auto* key = reinterpret_cast<ManagedStringHeader*>(entry.key);
        CorvanObject* value = entry.value;
        // Null is handled first because the last branches read value->klass. The boxed types are
        // matched exactly, so their order among themselves is free, but they must precede the
        // valuetype branch: a boxed 5 is a value type too and would otherwise be sent as text. An
        // enum matches none of them and does reach that branch.
        if (value == nullptr)
            VelmoEngine_Analytics_CustomEventData_Add_String(receiver, key, uses.Str_null, nullptr);
        else if (IsInstSealed(value, uses.System_String) != nullptr)
            VelmoEngine_Analytics_CustomEventData_Add_String(receiver, key, reinterpret_cast<ManagedStringHeader*>(value), nullptr);
        else if (IsInstSealed(value, uses.System_Char) != nullptr)
            VelmoEngine_Analytics_CustomEventData_Add_Char(receiver, key, *Unbox<char16_t>(value, uses.System_Char), nullptr);
        else if (IsInstSealed(value, uses.System_SByte) != nullptr)
            VelmoEngine_Analytics_CustomEventData_Add_SByte(receiver, key, *Unbox<int8_t>(value, uses.System_SByte), nullptr);
        else if (IsInstSealed(value, uses.System_Byte) != nullptr)
            VelmoEngine_Analytics_CustomEventData_Add_Byte(receiver, key, *Unbox<uint8_t>(value, uses.System_Byte), nullptr);
        else if (IsInstSealed(value, uses.System_Int16) != nullptr)
            VelmoEngine_Analytics_CustomEventData_Add_Int16(receiver, key, *Unbox<int16_t>(value, uses.System_Int16), nullptr);
        else if (IsInstSealed(value, uses.System_UInt16) != nullptr)
            VelmoEngine_Analytics_CustomEventData_Add_UInt16(receiver, key, *Unbox<uint16_t>(value, uses.System_UInt16), nullptr);
        else if (IsInstSealed(value, uses.System_Int32) != nullptr)
            VelmoEngine_Analytics_CustomEventData_Add_Int32(receiver, key, *Unbox<int32_t>(value, uses.System_Int32), nullptr);
        else if (IsInstSealed(value, uses.System_UInt32) != nullptr)
            VelmoEngine_Analytics_CustomEventData_Add_UInt32(receiver, key, *Unbox<uint32_t>(value, uses.System_UInt32), nullptr);
        else if (IsInstSealed(value, uses.System_Int64) != nullptr)
            VelmoEngine_Analytics_CustomEventData_Add_Int64(receiver, key, *Unbox<int64_t>(value, uses.System_Int64), nullptr);
        else if (IsInstSealed(value, uses.System_UInt64) != nullptr)
            VelmoEngine_Analytics_CustomEventData_Add_UInt64(receiver, key, *Unbox<uint64_t>(value, uses.System_UInt64), nullptr);
        else if (IsInstSealed(value, uses.System_Boolean) != nullptr)
            VelmoEngine_Analytics_CustomEventData_Add_Boolean(receiver, key, *Unbox<bool>(value, uses.System_Boolean), nullptr);
        else if (IsInstSealed(value, uses.System_Single) != nullptr)
            VelmoEngine_Analytics_CustomEventData_Add_Single(receiver, key, *Unbox<float>(value, uses.System_Single), nullptr);
        else if (IsInstSealed(value, uses.System_Double) != nullptr)
            VelmoEngine_Analytics_CustomEventData_Add_Double(receiver, key, *Unbox<double>(value, uses.System_Double), nullptr);
        else if (IsInstSealed(value, uses.Decimal) != nullptr)
            VelmoEngine_Analytics_CustomEventData_Add_Decimal(receiver, key, *Unbox<System_Decimal>(value, uses.Decimal), nullptr);
        else if (value->klass->valuetype)
            // Enums and other structs (Type.IsValueType) travel as their text.
            VelmoEngine_Analytics_CustomEventData_Add_String(receiver, key, System_Object_ToString_Virtual(reinterpret_cast<System_Object*>(value)),
                                                             nullptr);
        else
        {
            // Reached by reference types other than string, such as an array or a list. The dot is
            // added only after a non-empty namespace: a class Item in Game gives Game.Item, and
            // one without a namespace gives just Item.
            const std::string type = std::string(value->klass->namespaze) + (value->klass->namespaze[0] != '\0' ? "." : "") + value->klass->name;
            auto* error = NewObject<System_ArgumentException>(uses.ArgumentException);
            System_ArgumentException_ctor_Message(error, NewStringFromUtf8(("Invalid type: " + type + " not supported").c_str()), nullptr);
            // Raising here ends the whole loop. Entries from earlier slots have already gone to
            // the native event and are not taken back.
            CodegenRaiseException(&error->object);
        }
    }
    // Reached when every live entry had a supported type and no Add raised. The method never
    // returns false, so true does not show that the native event accepted each parameter.
    return true;
}
