#include "Libraries/libcorvan/icalls/mscorlib/System.Runtime.Remoting.Proxies/RealProxy.h"

#include "Libraries/libcorvan/icalls/UnsupportedCall.h"

namespace corvan::icalls::mscorlib::System::Runtime::Remoting::Proxies
{
namespace
{
constexpr const char* kSource = "libcorvan/icalls/mscorlib/System.Runtime.Remoting.Proxies/RealProxy";
}

CorvanObject* RealProxy::InternalGetTransparentProxy(CorvanObject* proxy, ManagedStringHeader* className)
{
    (void)proxy;
    (void)className;
    RaiseUnsupportedInternalCall(kSource, __LINE__, "RealProxy::InternalGetTransparentProxy", "System.Runtime.Remoting is not supported.", false);
}

CorvanObject* RealProxy::InternalGetProxyType(CorvanObject* transparentProxy)
{
    (void)transparentProxy;
    RaiseUnsupportedInternalCall(kSource, __LINE__, "RealProxy::InternalGetProxyType", "System.Runtime.Remoting is not supported.", false);
}
} // namespace corvan::icalls::mscorlib::System::Runtime::Remoting::Proxies
