#include "Libraries/libcorvan/icalls/mscorlib/System.Reflection.Emit/AssemblyBuilder.h"

#include "Libraries/libcorvan/icalls/UnsupportedCall.h"

namespace corvan::icalls::mscorlib::System::Reflection::Emit
{
namespace
{
constexpr const char* kSource = "libcorvan/icalls/mscorlib/System.Reflection.Emit/AssemblyBuilder";
}

void AssemblyBuilder::basic_init(CorvanObject* builder)
{
    (void)builder;
    RaiseUnsupportedInternalCall(kSource, __LINE__, "AssemblyBuilder::basic_init", "System.Reflection.Emit is not supported.", false);
}
} // namespace corvan::icalls::mscorlib::System::Reflection::Emit
