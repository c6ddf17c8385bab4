// Test helper: collects the text of every log entry while in scope.
#pragma once
#include <cstdarg>
#include <cstdio>
#include <string>
#include "Runtime/Foundation/Logging/LogListeners.h"

// Log listeners are plain functions, so Listen is static and the text lives in one static string.
// Recorders alive together share it, and constructing another clears it.
class LogRecorder
{
public:
    LogRecorder()
    {
        Text().clear();
        AddLogListener(&Listen);
    }
    ~LogRecorder() { RemoveLogListener(&Listen); }
    const std::string& text() const { return Text(); }
    bool Contains(const char* s) const { return Text().find(s) != std::string::npos; }
    size_t Count(const char* s) const
    {
        size_t n = 0;
        // The search resumes one character later, so overlapping matches count: "aa" occurs twice
        // in "aaa".
        for (size_t at = Text().find(s); at != std::string::npos; at = Text().find(s, at + 1))
            ++n;
        return n;
    }
    void Clear() { Text().clear(); }

private:
    static std::string& Text()
    {
        static std::string text;
        return text;
    }
    static void Listen(int, const char* format, va_list args)
    {
        // Longer entries are cut to 2047 characters.
        char buffer[2048];
        std::vsnprintf(buffer, sizeof(buffer), format, args);
        Text() += buffer;
    }
};
