#include "Libraries/libcorvan/icalls/mscorlib/System.Runtime.Remoting/RemotingServices.h"

#include "Libraries/libcorvan/icalls/UnsupportedCall.h"

namespace corvan::icalls::mscorlib::System::Runtime::Remoting
{
namespace
{
constexpr const char* kSource = "libcorvan/icalls/mscorlib/System.Runtime.Remoting/RemotingServices";
}

CorvanObject* RemotingServices::GetVirtualMethod(CorvanObject* type, CorvanObject* method)
{
    (void)type;
    (void)method;
    RaiseUnsupportedInternalCall(kSource, __LINE__, "RemotingServices::GetVirtualMethod", "System.Runtime.Remoting is not supported.", false);
}
} // namespace corvan::icalls::mscorlib::System::Runtime::Remoting
