/*
 * Converts text between UTF-8 and UTF-16 in a single pass each way, writing into arrays the caller
 * has sized. Decoding takes the sequence length from the lead byte, gathers the payload bits and
 * then checks the value. Encoding first joins surrogate pairs into one code point and then picks
 * one to four bytes by its size.
 */
#include "Runtime/Foundation/Utilities/Utf8Conversion.h"

namespace
{
const uint16_t kReplacementCharacter = 0xFFFD;

inline bool IsContinuation(uint8_t b) { return (b & 0xC0) == 0x80; }
}  // namespace

bool ConvertUtf8ToUtf16(const char* text, size_t byteLength, uint16_t* output, size_t& lengthOut)
{
    const uint8_t* p = reinterpret_cast<const uint8_t*>(text);
    const uint8_t* end = p + byteLength;
    size_t written = 0;
    // Set before any return, so a failure reports 0 even when units have already been written to
    // output.
    lengthOut = 0;

    while (p < end)
    {
        uint8_t lead = *p;
        if (lead < 0x80)
        {
            output[written++] = lead;
            ++p;
            continue;
        }

        size_t extra;
        uint32_t cp;
        // The smallest value that needs a sequence of this length; anything below it is an
        // overlong form.
        uint32_t minimum;
        if (lead >= 0xC2 && lead <= 0xDF) { extra = 1; cp = lead & 0x1F; minimum = 0x80; }
        else if (lead >= 0xE0 && lead <= 0xEF) { extra = 2; cp = lead & 0x0F; minimum = 0x800; }
        else if (lead >= 0xF0 && lead <= 0xF7) { extra = 3; cp = lead & 0x07; minimum = 0x10000; }
        else
            return false;  // a stray continuation byte, an overlong two-byte lead, or a lead of five bytes and more

        // The count includes the lead byte: with E2 82 left, 2 <= 2 stops here. This must come
        // before the loop, which reads up to p[extra].
        if (static_cast<size_t>(end - p) <= extra)
            break;  // cut off by the end of the input

        for (size_t i = 1; i <= extra; ++i)
        {
            if (!IsContinuation(p[i]))
                return false;
            // Each byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
            cp = (cp << 6) | (p[i] & 0x3F);
        }
        // For example E0 80 AF decodes to 0x2F, below 0x800.
        if (cp < minimum)
            return false;  // overlong form

        // One unit is written even for a four-byte sequence, as no surrogate pairs are produced.
        bool replaced = cp > 0xFFFF || (cp >= 0xD800 && cp <= 0xDFFF);
        output[written++] = replaced ? kReplacementCharacter : static_cast<uint16_t>(cp);
        p += extra + 1;
    }

    lengthOut = written;
    return true;
}

void ConvertUtf16ToUtf8(const uint16_t* units, size_t count, char* output, size_t& bytesOut)
{
    unsigned char* out = reinterpret_cast<unsigned char*>(output);
    size_t written = 0;
    for (size_t i = 0; i < count; ++i)
    {
        uint32_t code = units[i];
        // Testing i + 1 < count first keeps a high surrogate in the last position from reading
        // past the input.
        if (code >= 0xD800 && code <= 0xDBFF && i + 1 < count && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF)
        {
            // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The extra ++i then skips the low
            // half, which would otherwise be written again as U+FFFD.
            code = 0x10000 + ((code - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            ++i;
        }
        else if (code >= 0xD800 && code <= 0xDFFF)
            code = 0xFFFD;
        if (code < 0x80)
            out[written++] = static_cast<unsigned char>(code);
        else if (code < 0x800)
        {
            out[written++] = static_cast<unsigned char>(0xC0 | (code >> 6));
            out[written++] = static_cast<unsigned char>(0x80 | (code & 0x3F));
        }
        else if (code < 0x10000)
        {
            out[written++] = static_cast<unsigned char>(0xE0 | (code >> 12));
            out[written++] = static_cast<unsigned char>(0x80 | ((code >> 6) & 0x3F));
            out[written++] = static_cast<unsigned char>(0x80 | (code & 0x3F));
        }
        else
        {
            out[written++] = static_cast<unsigned char>(0xF0 | (code >> 18));
            out[written++] = static_cast<unsigned char>(0x80 | ((code >> 12) & 0x3F));
            out[written++] = static_cast<unsigned char>(0x80 | ((code >> 6) & 0x3F));
            out[written++] = static_cast<unsigned char>(0x80 | (code & 0x3F));
        }
    }
    bytesOut = written;
}
