// Process environment and system facts: variables, home directory, executable path, processor count.
#pragma once

#include <string>
#include <vector>

namespace corvan::os
{
class OsEnvironment
{
public:
    static int GetProcessorCount();
    static std::string GetOsVersion(); // the kernel release; "0.0.0.0" when unknown
    static std::string GetVariable(const std::string& name); // empty when unset
    // An empty value removes the variable.
    static void SetVariable(const std::string& name, const std::string& value);
    static std::vector<std::string> GetVariableNames();
    // HOME, cached once non-empty; "/" while HOME is unset or empty.
    static std::string GetHomeDirectory();
    static std::string GetSpecialFolder(int) { return std::string(); }
    static std::string GetCharSet() { return "UTF-8"; }
    static std::string GetExecutablePath(); // empty when unknown
};
} // namespace corvan::os
