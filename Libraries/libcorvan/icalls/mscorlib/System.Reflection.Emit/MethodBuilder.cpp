#include "Libraries/libcorvan/icalls/mscorlib/System.Reflection.Emit/MethodBuilder.h"

#include "Libraries/libcorvan/icalls/UnsupportedCall.h"

namespace corvan::icalls::mscorlib::System::Reflection::Emit
{
namespace
{
constexpr const char* kSource = "libcorvan/icalls/mscorlib/System.Reflection.Emit/MethodBuilder";
}

CorvanObject* MethodBuilder::MakeGenericMethod(CorvanObject* builder, ManagedArrayHeader* types)
{
    (void)builder;
    (void)types;
    RaiseUnsupportedInternalCall(kSource, __LINE__, "MethodBuilder::MakeGenericMethod", "System.Reflection.Emit is not supported.", false);
}
} // namespace corvan::icalls::mscorlib::System::Reflection::Emit
