// Object creation for activation: the same uninitialised objects as deserialisation; proxies are not supported.
#pragma once

struct CorvanObject;

struct ReflectionTypeObject;

namespace corvan::icalls::mscorlib::System::Runtime::Remoting::Activation
{
class ActivationServices
{
public:
    static CorvanObject* CreateUninitialized(ReflectionTypeObject* type);
    [[noreturn]] static void EnableProxyActivation(ReflectionTypeObject* type, bool enable);
};
} // namespace corvan::icalls::mscorlib::System::Runtime::Remoting::Activation
