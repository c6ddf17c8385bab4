// The method objects (System.Reflection.MethodBase) of method handles.
#pragma once

struct CorvanObject;
struct ReflectionTypeObject;
struct VmMethodRecord;

namespace corvan::icalls::mscorlib::System::Reflection
{
class MethodObjects
{
public:
    // The method object reflecting the type's class, or the method's declaring class without a type. With a type,
    // null unless the declaring class and the type's class are the same (generic instances compared by their
    // definitions). A null handle raises System.ArgumentException("handle").
    static CorvanObject* FromHandle(const VmMethodRecord* method, ReflectionTypeObject* type);
};
} // namespace corvan::icalls::mscorlib::System::Reflection
