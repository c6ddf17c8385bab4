// Remoting does not exist here: there is one domain and no proxies.
#pragma once

struct CorvanObject;

namespace corvan::icalls::mscorlib::System::Runtime::Remoting
{
class RemotingServices
{
public:
    [[noreturn]] static CorvanObject* GetVirtualMethod(CorvanObject* type, CorvanObject* method);
};
} // namespace corvan::icalls::mscorlib::System::Runtime::Remoting
