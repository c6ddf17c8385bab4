// The printer's escapes of the bytes below 0x80 ('u' for \u00XX, 0 for none) and its hex digits, shared by the
// module's own string printers so that they print exactly as the printer does.
#pragma once

struct JsonEscapeTable
{
    char escape[128] = {};
    constexpr JsonEscapeTable()
    {
        for (int c = 0; c < 0x20; ++c)
            escape[c] = 'u';
        escape[0x08] = 'b', escape[0x09] = 't', escape[0x0a] = 'n', escape[0x0c] = 'f', escape[0x0d] = 'r';
        escape[0x22] = '"', escape[0x5c] = '\\';
    }
};
inline constexpr JsonEscapeTable kJsonEscapes;
inline constexpr char kJsonHexDigits[] = "0123456789ABCDEF";
