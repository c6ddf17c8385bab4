// The clock of the class library's System.DateTime.
#pragma once

#include <cstdint>

namespace corvan::icalls::mscorlib::System
{
class DateTime
{
public:
    // 100-ns ticks since 0001-01-01 UTC; 0 when the clock cannot be read.
    static int64_t GetUtcNowTicks();
    // 100-ns units since 1970-01-01 UTC; 0 when the clock cannot be read.
    static int64_t GetUnixTimeTicks();
};
} // namespace corvan::icalls::mscorlib::System
