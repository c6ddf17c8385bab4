#include "Libraries/libcorvan/icalls/mscorlib/System.IO/PathChars.h"

namespace corvan::icalls::mscorlib::System::IO
{
namespace
{
constexpr char16_t kSlash = u'/';
constexpr char16_t kPathListSeparator = u':';
} // namespace

char16_t PathChars::Slash1()
{
    return kSlash;
}

char16_t PathChars::Slash2()
{
    return kSlash;
}

char16_t PathChars::Slash3()
{
    return kSlash;
}

char16_t PathChars::Colon()
{
    return kPathListSeparator;
}

int32_t PathChars::NoPath(ManagedStringHeader* path, ManagedStringHeader** result)
{
    (void)path;
    *result = nullptr;
    return 0;
}
} // namespace corvan::icalls::mscorlib::System::IO
