/*
 * Forwards the two clock reads straight to OsTime, so neither adds conversion, caching or state
 * here.
 */
#include "Libraries/libcorvan/icalls/mscorlib/System/DateTime.h"

#include "Libraries/libcorvan/os/OsTime.h"

namespace corvan::icalls::mscorlib::System
{
int64_t DateTime::GetUtcNowTicks()
{
    return os::OsTime::GetUtcTicks();
}

int64_t DateTime::GetUnixTimeTicks()
{
    return os::OsTime::GetUnixTicks();
}
} // namespace corvan::icalls::mscorlib::System
