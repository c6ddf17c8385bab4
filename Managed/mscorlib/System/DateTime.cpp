// Method bodies of the core library's System.DateTime.
#include "mscorlib.gen.h"

#include "Managed/mscorlib/System/LibraryErrors.h"

#include <chrono>
#include <cmath>
#include <ctime>

namespace
{
// Ticks from 0001-01-01 to 1970-01-01.
constexpr int64_t kUnixEpochTicks = 621355968000000000;
// One tick is 100 nanoseconds.
constexpr int64_t kTicksPerMillisecond = 10000;
constexpr int64_t kTicksPerSecond = 10000000;
// The last tick of the year 9999.
constexpr int64_t kMaxTicks = 3155378975999999999;
} // namespace

void System_DateTime_ctor_0(System_DateTime* receiver, int64_t ticks, const VmMethodRecord* method)
{
    // Ticks given without a kind are neither UTC nor local.
    System_DateTime_ctor_1(receiver, ticks, System_DateTimeKind_Unspecified, method);
}

void System_DateTime_ctor_1(System_DateTime* receiver, int64_t ticks, System_DateTimeKind kind, const VmMethodRecord*)
{
    receiver->ticks = ticks;
    receiver->kind = kind;
}

int64_t System_DateTime_get_Ticks(System_DateTime* receiver, const VmMethodRecord*)
{
    return receiver->ticks;
}

System_DateTimeKind System_DateTime_get_Kind(System_DateTime* receiver, const VmMethodRecord*)
{
    return receiver->kind;
}

// The system clock plus the local zone's offset at this moment (daylight saving included).
System_DateTime System_DateTime_get_Now(const VmMethodRecord*)
{
    const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    // Dividing nanoseconds by 100 gives ticks, which are then moved from the 1970 epoch to year 1.
    const int64_t utcTicks = kUnixEpochTicks + std::chrono::duration_cast<std::chrono::nanoseconds>(sinceEpoch).count() / 100;
    const std::time_t seconds = static_cast<std::time_t>((utcTicks - kUnixEpochTicks) / kTicksPerSecond);
    std::tm local{};
    // The zone offset is looked up for this very second; tm_gmtoff is in seconds east of UTC, so
    // two hours east adds 7200 * 10000000 ticks.
    localtime_r(&seconds, &local);
    return System_DateTime{utcTicks + static_cast<int64_t>(local.tm_gmtoff) * kTicksPerSecond, System_DateTimeKind_Local};
}

System_DateTime System_DateTime_AddMilliseconds(System_DateTime* receiver, double value, const VmMethodRecord*)
{
    // Fractions of a tick are dropped towards zero: 1.5 ms adds 15000 ticks.
    const double added = std::trunc(value * static_cast<double>(kTicksPerMillisecond));
    const double result = static_cast<double>(receiver->ticks) + added;
    // Written as a negation so that NaN, which fails every comparison, raises too.
    if (!(result >= 0.0) || result > static_cast<double>(kMaxTicks))
        corvan::classlib::RaiseArgumentOutOfRange("value", "The added or subtracted value results in an un-representable DateTime.");
    // The sum is made in integers because a double cannot hold present-day tick counts exactly;
    // the kind carries over.
    return System_DateTime{receiver->ticks + static_cast<int64_t>(added), receiver->kind};
}

bool System_DateTime_op_LessThan(System_DateTime t1, System_DateTime t2, const VmMethodRecord*)
{
    // Kinds are not compared, so a local and a UTC value are ordered by raw ticks.
    return t1.ticks < t2.ticks;
}

bool System_DateTime_op_GreaterThanOrEqual(System_DateTime t1, System_DateTime t2, const VmMethodRecord*)
{
    return t1.ticks >= t2.ticks;
}
