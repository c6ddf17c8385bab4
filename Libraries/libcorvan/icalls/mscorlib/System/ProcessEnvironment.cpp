#include "Libraries/libcorvan/icalls/mscorlib/System/ProcessEnvironment.h"

#include "Libraries/libcorvan/os/OsEnvironment.h"
#include "Libraries/libcorvan/os/OsTime.h"
#include "Libraries/libcorvan/vm/CoreLibraryClasses.h"
#include "Libraries/libcorvan/vm/Exceptions.h"
#include "Libraries/libcorvan/vm/ManagedString.h"
#include "Libraries/libcorvan/vm/Object.h"
#include "Libraries/libcorvan/vm/RuntimeSettings.h"

#include <string>
#include <vector>

namespace corvan::icalls::mscorlib::System
{
namespace
{
ManagedStringHeader* NewString(const std::string& text)
{
    return vm::NewStringFromUtf8Counted(text.data(), text.size());
}

std::string VariableName(ManagedStringHeader* name)
{
    if (name == nullptr)
        vm::RaiseManagedException(vm::MakeArgumentNullException("variable"));
    return vm::StringToUtf8(name);
}
} // namespace

ManagedStringHeader* ProcessEnvironment::NewLineText()
{
    return vm::NewStringFromUtf8("\n");
}

int32_t ProcessEnvironment::GetPlatformId()
{
    return 4;
}

ManagedStringHeader* ProcessEnvironment::GetOSVersionText()
{
    return NewString(os::OsEnvironment::GetOsVersion());
}

int32_t ProcessEnvironment::MillisecondsSinceStart()
{
    return static_cast<int32_t>(os::OsTime::GetTickCountMilliseconds());
}

ManagedStringHeader* ProcessEnvironment::GetVariable(ManagedStringHeader* name)
{
    const std::string value = os::OsEnvironment::GetVariable(VariableName(name));
    return value.empty() ? nullptr : NewString(value);
}

void ProcessEnvironment::SetVariable(ManagedStringHeader* name, ManagedStringHeader* value)
{
    os::OsEnvironment::SetVariable(VariableName(name), vm::StringToUtf8(value));
}

ManagedArrayHeader* ProcessEnvironment::GetVariableNames()
{
    const std::vector<std::string> names = os::OsEnvironment::GetVariableNames();
    ManagedArrayHeader* result = vm::NewVectorOf(vm::CoreClasses().string_class, static_cast<int64_t>(names.size()));
    auto** slots = static_cast<ManagedStringHeader**>(vm::ArrayFirstElement(result));
    for (size_t i = 0; i < names.size(); ++i)
        slots[i] = NewString(names[i]);
    return result;
}

void ProcessEnvironment::NotifyVariablesChanged() {}

ManagedStringHeader* ProcessEnvironment::GetHomeDirectory()
{
    return NewString(os::OsEnvironment::GetHomeDirectory());
}

ManagedStringHeader* ProcessEnvironment::GetSpecialFolderPath(int32_t folder)
{
    return NewString(os::OsEnvironment::GetSpecialFolder(folder));
}

ManagedStringHeader* ProcessEnvironment::MachineConfigFilePath()
{
    return NewString(vm::GetConfigDirectory() + "/mono/" + vm::GetFrameworkVersion() + "/machine.config");
}

int32_t ProcessEnvironment::QueryZero()
{
    return 0;
}
} // namespace corvan::icalls::mscorlib::System
