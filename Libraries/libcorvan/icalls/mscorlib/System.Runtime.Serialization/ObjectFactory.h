// Objects made without a constructor, as deserialisation needs them.
#pragma once

struct CorvanObject;

struct ReflectionTypeObject;

namespace corvan::icalls::mscorlib::System::Runtime::Serialization
{
class ObjectFactory
{
public:
    // A zeroed instance of the type's class, the class initialised first; null when the type has no class or the
    // allocation raised.
    static CorvanObject* CreateUninitialized(ReflectionTypeObject* type);
};
} // namespace corvan::icalls::mscorlib::System::Runtime::Serialization
