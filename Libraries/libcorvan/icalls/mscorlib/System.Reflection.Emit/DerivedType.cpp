#include "Libraries/libcorvan/icalls/mscorlib/System.Reflection.Emit/DerivedType.h"

#include "Libraries/libcorvan/icalls/UnsupportedCall.h"

namespace corvan::icalls::mscorlib::System::Reflection::Emit
{
namespace
{
constexpr const char* kSource = "libcorvan/icalls/mscorlib/System.Reflection.Emit/DerivedType";
}

void DerivedType::create_unmanaged_type(CorvanObject* type)
{
    (void)type;
    RaiseUnsupportedInternalCall(kSource, __LINE__, "DerivedType::create_unmanaged_type", "System.Reflection.Emit is not supported.", false);
}
} // namespace corvan::icalls::mscorlib::System::Reflection::Emit
