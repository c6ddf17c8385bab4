// Remoting does not exist here: there is one domain and no proxies.
#pragma once

struct CorvanObject;
struct ManagedStringHeader;

namespace corvan::icalls::mscorlib::System::Runtime::Remoting::Proxies
{
class RealProxy
{
public:
    [[noreturn]] static CorvanObject* InternalGetTransparentProxy(CorvanObject* proxy, ManagedStringHeader* className);
    [[noreturn]] static CorvanObject* InternalGetProxyType(CorvanObject* transparentProxy);
};
} // namespace corvan::icalls::mscorlib::System::Runtime::Remoting::Proxies
