#include "Libraries/libcorvan/icalls/mscorlib/System.Reflection.Emit/DynamicMethod.h"

#include "Libraries/libcorvan/icalls/UnsupportedCall.h"

namespace corvan::icalls::mscorlib::System::Reflection::Emit
{
namespace
{
constexpr const char* kSource = "libcorvan/icalls/mscorlib/System.Reflection.Emit/DynamicMethod";
}

void DynamicMethod::create_dynamic_method(CorvanObject* method)
{
    (void)method;
    RaiseUnsupportedInternalCall(kSource, __LINE__, "DynamicMethod::create_dynamic_method", "System.Reflection.Emit is not supported.", false);
}

void DynamicMethod::destroy_dynamic_method(void* handle)
{
    (void)handle;
    RaiseUnsupportedInternalCall(kSource, __LINE__, "DynamicMethod::destroy_dynamic_method", "System.Reflection.Emit is not supported.", false);
}
} // namespace corvan::icalls::mscorlib::System::Reflection::Emit
