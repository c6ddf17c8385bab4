// System.Reflection.MonoField: a field's declaring and reflected types, its offset, and reading and writing its value.
#pragma once

#include <cstdint>

struct CorvanObject;

namespace corvan::icalls::mscorlib::System::Reflection
{
class MonoField
{
public:
    // The reflected class's type, or with `declaring` the field's own class's.
    static CorvanObject* ParentTypeOf(CorvanObject* field, bool declaring);
    // The field's offset within the value's data (past the object header).
    static int32_t OffsetOf(CorvanObject* field);
    // The value, boxed for a value type. An instance field needs a target of its class: none raises
    // System.Reflection.TargetException, another object System.ArgumentException("obj").
    static CorvanObject* ValueOf(CorvanObject* field, CorvanObject* object);
    // Stores the value (a null value zeroes a value-type field and clears a nullable one). A value of a class the
    // field cannot hold raises System.ArgumentException("value"); the target is checked as for ValueOf.
    static void SetValue(CorvanObject* field, CorvanObject* object, CorvanObject* value);
};
} // namespace corvan::icalls::mscorlib::System::Reflection
