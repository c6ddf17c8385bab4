#include "Libraries/libcorvan/icalls/mscorlib/System.Reflection/MonoGenericCMethod.h"

#include "Libraries/libcorvan/icalls/UnsupportedCall.h"

namespace corvan::icalls::mscorlib::System::Reflection
{
namespace
{
constexpr const char* kSource = "libcorvan/icalls/mscorlib/System.Reflection/MonoGenericCMethod";
}

CorvanObject* MonoGenericCMethod::get_ReflectedType(CorvanObject* method)
{
    (void)method;
    RaiseUnsupportedInternalCall(kSource, __LINE__, "MonoGenericCMethod::get_ReflectedType", "This icall is not supported by corvan.", true);
}
} // namespace corvan::icalls::mscorlib::System::Reflection
