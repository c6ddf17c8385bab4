#include "Libraries/libcorvan/icalls/mscorlib/System.Security/SecurityManager.h"

#include "Libraries/libcorvan/icalls/UnsupportedCall.h"

namespace corvan::icalls::mscorlib::System::Security
{
namespace
{
constexpr const char* kSource = "libcorvan/icalls/mscorlib/System.Security/SecurityManager";
}

void SecurityManager::set_CheckExecutionRights(bool value)
{
    (void)value;
    RaiseUnsupportedInternalCall(kSource, __LINE__, "SecurityManager::set_CheckExecutionRights", "This icall is not supported by corvan.", true);
}

void SecurityManager::set_SecurityEnabled(bool value)
{
    (void)value;
    RaiseUnsupportedInternalCall(kSource, __LINE__, "SecurityManager::set_SecurityEnabled", "This icall is not supported by corvan.", true);
}

bool SecurityManager::QueryZeroA()
{
    return false;
}

bool SecurityManager::QueryZeroB()
{
    return false;
}

bool SecurityManager::QueryZeroC()
{
    return false;
}
} // namespace corvan::icalls::mscorlib::System::Security
