// The path characters the class library asks the runtime for, and the one path it has none of.
#pragma once

#include <cstdint>

struct ManagedStringHeader;

namespace corvan::icalls::mscorlib::System::IO
{
class PathChars
{
public:
    // The directory separator, the alternative separator and the volume separator: "/" each on this system.
    static char16_t Slash1();
    static char16_t Slash2();
    static char16_t Slash3();
    // ":", the separator of path lists.
    static char16_t Colon();
    // Sets the out string to null and answers 0.
    static int32_t NoPath(ManagedStringHeader* path, ManagedStringHeader** result);
};
} // namespace corvan::icalls::mscorlib::System::IO
