// System.Reflection.MonoMethodInfo: what MethodInfo reads of a method record in one call, and its parameter objects.
#pragma once

struct CorvanObject;
struct ManagedArrayHeader;
struct VmMethodRecord;

namespace corvan::icalls::mscorlib::System::Reflection
{
struct MethodInfoRecord;

class MonoMethodInfo
{
public:
    // The declaring type, the return type (left alone when the method has none), the attributes and the
    // implementation attributes. A null method or record raises System.ArgumentNullException.
    static void Describe(const VmMethodRecord* method, MethodInfoRecord* info);
    // The method's parameter objects, reflecting the member object's class (the declaring class without one).
    static ManagedArrayHeader* ParametersOf(const VmMethodRecord* method, CorvanObject* member);
};
} // namespace corvan::icalls::mscorlib::System::Reflection
