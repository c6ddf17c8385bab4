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
        escape['\b'] = 'b', escape['\t'] = 't', escape['\n'] = 'n', escape['\f'] = 'f', escape['\r'] = 'r';
        escape['"'] = '"', escape['\\'] = '\\';
    }
};
inline constexpr JsonEscapeTable kJsonEscapes;
inline constexpr char kJsonHexDigits[] = "0123456789ABCDEF";
