// The class library's five questions whether a path's access rules are protected. Files here carry no access
// rules, so every answer is no.
#pragma once

struct ManagedStringHeader;

namespace corvan::icalls::mscorlib::System::Security::AccessControl
{
bool PathProtectionQuery(ManagedStringHeader* path);
} // namespace corvan::icalls::mscorlib::System::Security::AccessControl
