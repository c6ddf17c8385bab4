#include "Runtime/Foundation/Logging/ConsoleOutput.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include <cstring>

namespace
{
const int kDefaultMaxLineLength = 1023;

inline bool IsLineBreak(char c) { return c == '\n' || c == '\r'; }

void PrintPiece(char* buffer, const char* piece, size_t length)
{
    memcpy(buffer, piece, length);
    buffer[length] = '\0';
    ConsolePrintf("%s\n", buffer);
}
}

void PrintLongText(const char* text, int maxLineLength)
{
    if (text == nullptr)
        return;
    // A maximum of 0 (or another negative value) would never make progress.
    if (maxLineLength < 1)
        maxLineLength = kDefaultMaxLineLength;
    const size_t maxLength = static_cast<size_t>(maxLineLength);
    const size_t textLength = strlen(text);

    // Every piece is copied out so that it can be printed with a terminating zero. The common
    // maximum fits on the stack; larger ones get one block no bigger than the text needs.
    char stackBuffer[kDefaultMaxLineLength + 1];
    const size_t bufferSize = (maxLength < textLength ? maxLength : textLength) + 1;
    char* buffer = stackBuffer;
    if (bufferSize > sizeof(stackBuffer))
    {
        buffer = static_cast<char*>(VELMO_MALLOC_NULL(kMemLog, bufferSize));
        if (buffer == nullptr)
            return;
    }

    const char* p = text;
    const char* end = text + textLength;
    while (p < end && IsLineBreak(*p))
        ++p;
    while (p < end)
    {
        const char* lineEnd = p;
        while (lineEnd < end && !IsLineBreak(*lineEnd))
            ++lineEnd;
        while (static_cast<size_t>(lineEnd - p) > maxLength)
        {
            PrintPiece(buffer, p, maxLength);
            p += maxLength;
        }
        PrintPiece(buffer, p, static_cast<size_t>(lineEnd - p));
        p = lineEnd;
        while (p < end && IsLineBreak(*p))
            ++p;
    }

    if (buffer != stackBuffer)
        VELMO_FREE(kMemLog, buffer);
}
