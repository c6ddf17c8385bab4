#include "Libraries/libcorvan/icalls/mscorlib/System.Runtime.Remoting.Activation/ActivationServices.h"

#include "Libraries/libcorvan/icalls/UnsupportedCall.h"
#include "Libraries/libcorvan/icalls/mscorlib/System.Runtime.Serialization/ObjectFactory.h"

namespace corvan::icalls::mscorlib::System::Runtime::Remoting::Activation
{
namespace
{
constexpr const char* kSource = "libcorvan/icalls/mscorlib/System.Runtime.Remoting.Activation/ActivationServices";
}

CorvanObject* ActivationServices::CreateUninitialized(ReflectionTypeObject* type)
{
    return Serialization::ObjectFactory::CreateUninitialized(type);
}

void ActivationServices::EnableProxyActivation(ReflectionTypeObject* type, bool enable)
{
    (void)type;
    (void)enable;
    RaiseUnsupportedInternalCall(kSource, __LINE__, "ActivationServices::EnableProxyActivation",
                                 "System.Runtime.Remoting is not supported.", false);
}
} // namespace corvan::icalls::mscorlib::System::Runtime::Remoting::Activation
