// Test helper: installs a console handler that records every console write (kind, format and
// formatted text) instead of printing it, and restores the previous state when it goes away.
#pragma once
#include "Runtime/Foundation/Logging/LogAssert.h"
#include <cstdio>
#include <string>
#include <vector>

struct CapturedConsoleLine
{
    int kind;
    std::string format;
    std::string text;
};

class ConsoleCapture
{
public:
    ConsoleCapture()
    {
        Lines().clear();
        m_Previous = GetConsoleOutputHandler();
        for (int i = 0; i < kStackTraceSettingCount; ++i)
            m_Settings[i] = GetStackTraceMode(static_cast<LogType>(i));
        SetConsoleOutputHandler(&Record);
    }
    ~ConsoleCapture()
    {
        SetConsoleOutputHandler(m_Previous);
        for (int i = 0; i < kStackTraceSettingCount; ++i)
            SetStackTraceMode(static_cast<LogType>(i), m_Settings[i]);
    }

    static std::vector<CapturedConsoleLine>& Lines()
    {
        static std::vector<CapturedConsoleLine> lines;
        return lines;
    }
    // Whether the handler lets the text through to standard output as well.
    static bool& PassOn()
    {
        static bool passOn = false;
        return passOn;
    }

    static std::string Format(const char* format, va_list args)
    {
        va_list copy;
        va_copy(copy, args);
        const int length = vsnprintf(nullptr, 0, format, copy);
        va_end(copy);
        std::string text(length > 0 ? static_cast<size_t>(length) : 0, '\0');
        vsnprintf(text.data(), text.size() + 1, format, args);
        return text;
    }

private:
    static bool Record(int kind, const char* format, va_list args)
    {
        Lines().push_back({kind, format, Format(format, args)});
        return PassOn();
    }

    ConsoleOutputHandler m_Previous;
    int m_Settings[kStackTraceSettingCount];
};
