#include "Libraries/libcorvan/icalls/mscorlib/System/TimeZoneRules.h"

#include "Libraries/libcorvan/os/OsTime.h"
#include "Libraries/libcorvan/vm/CoreLibraryClasses.h"
#include "Libraries/libcorvan/vm/Exceptions.h"
#include "Libraries/libcorvan/vm/ManagedString.h"
#include "Libraries/libcorvan/vm/Object.h"

#include <cstring>
#include <string>

namespace corvan::icalls::mscorlib::System
{
namespace
{
constexpr int64_t kValueCount = 4;
constexpr int64_t kNameCount = 2;
} // namespace

bool TimeZoneRules::GetYearRules(int32_t year, ManagedArrayHeader** data, ManagedArrayHeader** names)
{
    if (data == nullptr)
        vm::RaiseManagedException(vm::MakeArgumentNullException("data"));
    if (names == nullptr)
        vm::RaiseManagedException(vm::MakeArgumentNullException("names"));

    *data = vm::NewVectorOf(vm::CoreClasses().int64_class, kValueCount);
    *names = vm::NewVectorOf(vm::CoreClasses().string_class, kNameCount);

    int64_t values[kValueCount] = {};
    std::string zoneNames[kNameCount];
    os::OsTime::GetTimeZoneData(year, values, zoneNames);

    memcpy(vm::ArrayFirstElement(*data), values, sizeof(values));
    auto** nameSlots = static_cast<ManagedStringHeader**>(vm::ArrayFirstElement(*names));
    for (int64_t i = 0; i < kNameCount; ++i)
        nameSlots[i] = vm::NewStringFromUtf8Counted(zoneNames[i].data(), zoneNames[i].size());
    return true;
}
} // namespace corvan::icalls::mscorlib::System
