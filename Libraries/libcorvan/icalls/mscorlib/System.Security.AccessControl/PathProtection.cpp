#include "Libraries/libcorvan/icalls/mscorlib/System.Security.AccessControl/PathProtection.h"

namespace corvan::icalls::mscorlib::System::Security::AccessControl
{
bool PathProtectionQuery(ManagedStringHeader* path)
{
    (void)path;
    return false;
}
} // namespace corvan::icalls::mscorlib::System::Security::AccessControl
