/*
 * Turns logical-order Arabic into joined letter forms with ICU, then reverses the result for
 * drawing. Shaping has to come first, since the form of a letter depends on its neighbours in
 * logical order. ICU is called twice, once to learn the length and once to fill the buffer, and a
 * failure of either call returns the input unreversed.
 */
#include "Platform/TextShaping/RightToLeftShaping.h"

#include <unicode/ushape.h>
#include <unicode/utypes.h>

#include <algorithm>

namespace text_shaping
{
namespace
{
// Digits and Latin letters are drawn in their own order inside a reversed line.
bool KeepsOrder(char16_t unit)
{
    return (unit >= u'0' && unit <= u'9') || (unit >= u'A' && unit <= u'Z') || (unit >= u'a' && unit <= u'z') ||
           (unit >= u'\x0660' && unit <= u'\x0669') || (unit >= u'\x06F0' && unit <= u'\x06F9');
}

bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// Reverses everything, then turns the protected runs back: "ok 12" becomes "21 ko", then "12 ok".
// A space ends a run, so words still change places.
std::u16string Reversed(const std::u16string& text)
{
    std::u16string out(text.rbegin(), text.rend());
    // Put back in order what reversal must not turn: runs of digits and Latin letters, and surrogate pairs.
    for (size_t i = 0; i < out.size();)
    {
        if (KeepsOrder(out[i]))
        {
            size_t end = i;
            while (end < out.size() && KeepsOrder(out[end]))
                ++end;
            std::reverse(out.begin() + static_cast<std::ptrdiff_t>(i), out.begin() + static_cast<std::ptrdiff_t>(end));
            i = end;
        }
        else if (IsLowSurrogate(out[i]) && i + 1 < out.size() && IsHighSurrogate(out[i + 1]))
        {
            // Reversal has put the low half first, which is not valid UTF-16.
            std::swap(out[i], out[i + 1]);
            i += 2;
        }
        else
            ++i;
    }
    return out;
}
} // namespace

std::u16string ShapeArabicForDisplay(const std::u16string& text, std::string* error)
{
    if (text.empty())
        return text;
    const uint32_t options = U_SHAPE_LETTERS_SHAPE | U_SHAPE_TEXT_DIRECTION_LOGICAL | U_SHAPE_LENGTH_GROW_SHRINK;
    const auto* source = reinterpret_cast<const UChar*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    UErrorCode status = U_ZERO_ERROR;
    // With no buffer, ICU reports the needed length through an overflow error, which is the
    // expected outcome here.
    const int32_t needed = u_shapeArabic(source, length, nullptr, 0, options, &status);
    if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status))
    {
        if (error != nullptr)
            *error = u_errorName(status);
        return text;
    }
    std::u16string shaped(static_cast<size_t>(needed), u'\0');
    // ICU functions return at once when handed a failed status, so the overflow must be cleared.
    status = U_ZERO_ERROR;
    const int32_t written = u_shapeArabic(source, length, reinterpret_cast<UChar*>(shaped.data()), needed, options, &status);
    if (U_FAILURE(status))
    {
        if (error != nullptr)
            *error = u_errorName(status);
        return text;
    }
    shaped.resize(static_cast<size_t>(written));
    return Reversed(shaped);
}
} // namespace text_shaping
