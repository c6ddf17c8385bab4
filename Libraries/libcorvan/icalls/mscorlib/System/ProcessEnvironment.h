// The process environment as the class library's System.Environment sees it.
#pragma once

#include <cstdint>

struct ManagedArrayHeader;
struct ManagedStringHeader;

namespace corvan::icalls::mscorlib::System
{
class ProcessEnvironment
{
public:
    static ManagedStringHeader* NewLineText();
    static int32_t GetPlatformId();  // 4: Unix
    static ManagedStringHeader* GetOSVersionText();
    static int32_t MillisecondsSinceStart();
    // Null when the variable is unset or empty.
    static ManagedStringHeader* GetVariable(ManagedStringHeader* name);
    // A null or empty value removes the variable.
    static void SetVariable(ManagedStringHeader* name, ManagedStringHeader* value);
    static ManagedArrayHeader* GetVariableNames();
    static void NotifyVariablesChanged();
    static ManagedStringHeader* GetHomeDirectory();
    static ManagedStringHeader* GetSpecialFolderPath(int32_t folder);
    static ManagedStringHeader* MachineConfigFilePath();
    static int32_t QueryZero();
};
} // namespace corvan::icalls::mscorlib::System
