#include "Libraries/libcorvan/icalls/mscorlib/System.Reflection/MonoPropertyInfo.h"

#include "Libraries/libcorvan/icalls/UnsupportedCall.h"

namespace corvan::icalls::mscorlib::System::Reflection
{
namespace
{
constexpr const char* kSource = "libcorvan/icalls/mscorlib/System.Reflection/MonoPropertyInfo";
}

ManagedArrayHeader* MonoPropertyInfo::GetTypeModifiers(CorvanObject* property, bool optional)
{
    (void)property;
    (void)optional;
    RaiseUnsupportedInternalCall(kSource, __LINE__, "MonoPropertyInfo::GetTypeModifiers", "This icall is not supported by corvan.", true);
}
} // namespace corvan::icalls::mscorlib::System::Reflection
