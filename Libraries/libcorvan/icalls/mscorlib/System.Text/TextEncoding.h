// The system's text encoding as the class library's System.Text.Encoding asks for it.
#pragma once

#include <cstdint>

struct ManagedStringHeader;

namespace corvan::icalls::mscorlib::System::Text
{
class TextEncoding
{
public:
    // The system charset is UTF-8. `codePage` comes in non-zero when the caller wants the charset's name and is set
    // to its code page number (268435459: UTF-8 with the UTF-8 flag); the name is returned only when the number is
    // unknown (-1), else null.
    static ManagedStringHeader* GetSystemCodePage(int32_t* codePage);

    // The number the class library's encodings know a charset name by (1 ASCII, 2 UTF-7, 3 UTF-8, 4 UTF-16, 5
    // big-endian UTF-16, 6 Latin-1; -1 for other names), with 0x10000000 set when the name contains "utf_8" once
    // lower-cased with '-' read as '_'.
    static int32_t CodePageOfCharset(const char* charset);
};
} // namespace corvan::icalls::mscorlib::System::Text
