// What the archive tests share: archives written by the content builder's writer into a scratch folder, and the
// console captured (the reader's errors and the install's lines are checked as printed).
#pragma once
#include "Runtime/Foundation/Logging/ConsoleOutput.h"
#include "Runtime/Foundation/Utilities/Tests/ScratchDirectory.h"
#include "Tools/ContentBuilder/ArchiveWriter.h"
#include <cstdio>
#include <gtest/gtest.h>
#include <fstream>
#include <string>
#include <vector>

namespace archive_test
{
inline std::string& CapturedConsole()
{
    static std::string text;
    return text;
}

// Holds the console while it lives; what was printed is in Text().
class ConsoleCapture
{
public:
    ConsoleCapture() : m_Previous(GetConsoleOutputHandler())
    {
        CapturedConsole().clear();
        SetConsoleOutputHandler(&Capture);
    }
    ~ConsoleCapture() { SetConsoleOutputHandler(m_Previous); }
    const std::string& Text() const { return CapturedConsole(); }
    bool Holds(const std::string& text) const { return CapturedConsole().find(text) != std::string::npos; }

private:
    static bool Capture(int, const char* format, va_list args)
    {
        char line[4096];
        vsnprintf(line, sizeof(line), format, args);
        CapturedConsole() += line;
        return false;
    }
    ConsoleOutputHandler m_Previous;
};

inline void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline std::vector<uint8_t> Archive(const ArchiveWriter& writer, const ArchiveWriteOptions& options = ArchiveWriteOptions())
{
    std::vector<uint8_t> bytes;
    std::string error;
    if (!writer.Write(options, bytes, error))
        ADD_FAILURE() << error;
    return bytes;
}

// Bytes that compress well but are not all alike.
inline std::string Pattern(size_t size, uint32_t seed)
{
    std::string text(size, '\0');
    uint32_t state = seed * 2654435761u + 1;
    for (size_t i = 0; i < size; ++i)
    {
        state = state * 1103515245u + 12345u;
        text[i] = static_cast<char>('a' + ((state >> 16) % 7) + (i % 64 == 0 ? 10 : 0));
    }
    return text;
}

inline void PutU32(std::vector<uint8_t>& bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<uint8_t>(value >> (24 - 8 * i));
}
}  // namespace archive_test
