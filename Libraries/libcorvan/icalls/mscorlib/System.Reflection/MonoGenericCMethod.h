// Generic constructors made at run time have no reflected type here.
#pragma once

struct CorvanObject;

namespace corvan::icalls::mscorlib::System::Reflection
{
class MonoGenericCMethod
{
public:
    [[noreturn]] static CorvanObject* get_ReflectedType(CorvanObject* method);
};
} // namespace corvan::icalls::mscorlib::System::Reflection
