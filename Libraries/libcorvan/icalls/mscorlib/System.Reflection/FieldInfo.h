// System.Reflection.FieldInfo: the field object of a field handle.
#pragma once

struct CorvanObject;
struct ReflectionTypeObject;
struct VmFieldRecord;

namespace corvan::icalls::mscorlib::System::Reflection
{
class FieldInfo
{
public:
    // The field object reflecting the field's own class. With a type, null unless the field belongs to the type's
    // class or one of its parents. A null handle raises System.ArgumentException("handle").
    static CorvanObject* FromHandle(const VmFieldRecord* field, ReflectionTypeObject* type);
};
} // namespace corvan::icalls::mscorlib::System::Reflection
