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
        uint32_t minimum;
        if (lead >= 0xC2 && lead <= 0xDF) { extra = 1; cp = lead & 0x1F; minimum = 0x80; }
        else if (lead >= 0xE0 && lead <= 0xEF) { extra = 2; cp = lead & 0x0F; minimum = 0x800; }
        else if (lead >= 0xF0 && lead <= 0xF7) { extra = 3; cp = lead & 0x07; minimum = 0x10000; }
        else
            return false;  // a stray continuation byte, an overlong two-byte lead, or a lead of five bytes and more

        if (static_cast<size_t>(end - p) <= extra)
            break;  // cut off by the end of the input

        for (size_t i = 1; i <= extra; ++i)
        {
            if (!IsContinuation(p[i]))
                return false;
            cp = (cp << 6) | (p[i] & 0x3F);
        }
        if (cp < minimum)
            return false;  // overlong form

        bool replaced = cp > 0xFFFF || (cp >= 0xD800 && cp <= 0xDFFF);
        output[written++] = replaced ? kReplacementCharacter : static_cast<uint16_t>(cp);
        p += extra + 1;
    }

    lengthOut = written;
    return true;
}
