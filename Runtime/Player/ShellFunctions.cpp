#include "Runtime/Player/ShellFunctions.h"

namespace
{
ShellFunctions s_Functions = {};
}

void InstallShellFunctions(const ShellFunctions& functions)
{
    s_Functions = functions;
}

const ShellFunctions& GetShellFunctions()
{
    return s_Functions;
}
