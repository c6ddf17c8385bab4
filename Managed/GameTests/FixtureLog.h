// What the fixture classes of the framework's tests report, in the order they were called: one text per call,
// read and cleared by the tests. Native memory, so it holds texts only, never a managed reference.
#pragma once

#include <string>
#include <vector>

namespace game_fixtures
{
inline std::vector<std::string>& Log()
{
    static std::vector<std::string> log;
    return log;
}

// What managed code wrote to the console's standard output once GameTests.ConsoleText is installed.
inline std::string& ConsoleText()
{
    static std::string text;
    return text;
}

inline std::string TakeConsoleText()
{
    std::string taken;
    taken.swap(ConsoleText());
    return taken;
}

inline std::vector<std::string> TakeLog()
{
    std::vector<std::string> taken;
    taken.swap(Log());
    return taken;
}
} // namespace game_fixtures
