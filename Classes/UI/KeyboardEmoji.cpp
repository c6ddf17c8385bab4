/*
 * Decides whether typed UTF-16 text holds an emoji. ReplacementHoldsEmoji cuts the text into
 * composed sequences with ComposedSequenceLength and hands each to SequenceIsEmoji, stopping at
 * the first hit. The cutting goes by code point; the judging looks at the start of a sequence, so
 * parts joined on behind it need no test of their own. Nothing is kept between calls.
 */
#include "Classes/UI/KeyboardEmoji.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace
{
bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// Marks that stay with the character before them: combining marks, the enclosing keycap, variation selectors and
// the emoji skin tones.
bool Extends(uint32_t code)
{
    return (code >= 0x0300 && code <= 0x036F) || (code >= 0x1AB0 && code <= 0x1AFF) || (code >= 0x1DC0 && code <= 0x1DFF) ||
           (code >= 0x20D0 && code <= 0x20FF) || (code >= 0xFE00 && code <= 0xFE0F) || (code >= 0xFE20 && code <= 0xFE2F) ||
           (code >= 0x1F3FB && code <= 0x1F3FF) || (code >= 0xE0100 && code <= 0xE01EF);
}

constexpr uint32_t kZeroWidthJoiner = 0x200D;

// One code point at `at`: a surrogate pair, or one unit (an unpaired surrogate stands alone).
size_t CodePointAt(const char16_t* units, size_t count, size_t at, uint32_t& code)
{
    // The bound is tested before the second unit is read. D83D DE00 gives 0x10000 + (0x3D << 10) +
    // 0x200 = 0x1F600 and a step of 2.
    if (IsHighSurrogate(units[at]) && at + 1 < count && IsLowSurrogate(units[at + 1]))
    {
        code = 0x10000 + ((uint32_t(units[at]) - 0xD800) << 10) + (uint32_t(units[at + 1]) - 0xDC00);
        return 2;
    }
    code = units[at];
    return 1;
}

// Both ends are inclusive. The binary search below needs the ranges sorted and free of overlaps.
struct CodeRange
{
    char16_t first;
    char16_t last;
};

// Single units that show as emoji, sorted.
constexpr CodeRange kEmojiUnits[] = {
    {0x00A9, 0x00A9}, {0x00AE, 0x00AE}, {0x203C, 0x203C}, {0x2049, 0x2049}, {0x2122, 0x2122}, {0x2139, 0x2139}, {0x2194, 0x2199},
    {0x21A9, 0x21AA}, {0x231A, 0x231B}, {0x2328, 0x2328}, {0x23CF, 0x23CF}, {0x23E9, 0x23F3}, {0x23F8, 0x23FA}, {0x25AA, 0x25AB},
    {0x25B6, 0x25B6}, {0x25C0, 0x25C0}, {0x25FB, 0x25FE}, {0x2600, 0x2604}, {0x260E, 0x260E}, {0x2611, 0x2611}, {0x2614, 0x2615},
    {0x2618, 0x2618}, {0x261D, 0x261D}, {0x2620, 0x2620}, {0x2622, 0x2623}, {0x2626, 0x2626}, {0x262A, 0x262A}, {0x262E, 0x262F},
    {0x2638, 0x263A}, {0x2648, 0x2653}, {0x2660, 0x2660}, {0x2663, 0x2663}, {0x2665, 0x2666}, {0x2668, 0x2668}, {0x267B, 0x267B},
    {0x267F, 0x267F}, {0x2692, 0x2694}, {0x2696, 0x2697}, {0x2699, 0x2699}, {0x269B, 0x269C}, {0x26A0, 0x26A1}, {0x26AA, 0x26AB},
    {0x26B0, 0x26B1}, {0x26BD, 0x26BE}, {0x26C4, 0x26C5}, {0x26C8, 0x26C8}, {0x26CE, 0x26CF}, {0x26D1, 0x26D1}, {0x26D3, 0x26D4},
    {0x26E9, 0x26EA}, {0x26F0, 0x26F5}, {0x26F7, 0x26FA}, {0x26FD, 0x26FD}, {0x2702, 0x2702}, {0x2705, 0x2705}, {0x2708, 0x270D},
    {0x270F, 0x270F}, {0x2712, 0x2712}, {0x2714, 0x2714}, {0x2716, 0x2716}, {0x271D, 0x271D}, {0x2721, 0x2721}, {0x2728, 0x2728},
    {0x2733, 0x2734}, {0x2744, 0x2744}, {0x2747, 0x2747}, {0x274C, 0x274C}, {0x274E, 0x274E}, {0x2753, 0x2755}, {0x2757, 0x2757},
    {0x2763, 0x2764}, {0x2795, 0x2797}, {0x27A1, 0x27A1}, {0x27B0, 0x27B0}, {0x27BF, 0x27BF}, {0x2934, 0x2935}, {0x2B05, 0x2B07},
    {0x2B1B, 0x2B1C}, {0x2B50, 0x2B50}, {0x2B55, 0x2B55}, {0x3030, 0x3030}, {0x303D, 0x303D}, {0x3297, 0x3297}, {0x3299, 0x3299},
};

bool IsEmojiUnit(char16_t unit)
{
    const CodeRange* end = std::end(kEmojiUnits);
    // Finds the first range that ends at or after the unit; it matches if it also starts at or
    // before it. 0x2603 falls in 2600..2604, while 0x2605 lands on 260E, which starts too late.
    const CodeRange* at = std::lower_bound(std::begin(kEmojiUnits), end, unit, [](const CodeRange& r, char16_t u) { return r.last < u; });
    return at != end && at->first <= unit;
}
} // namespace

size_t ComposedSequenceLength(const char16_t* units, size_t count, size_t start)
{
    uint32_t code = 0;
    size_t at = start + CodePointAt(units, count, start, code);
    bool joined = code == kZeroWidthJoiner;
    while (at < count)
    {
        const size_t step = CodePointAt(units, count, at, code);
        // After a joiner the next code point belongs to the sequence whatever it is. D83D DC69
        // 200D D83D DC67 is therefore one sequence of 5 units, while "ab" breaks after 1.
        if (!joined && !Extends(code) && code != kZeroWidthJoiner)
            break;
        joined = code == kZeroWidthJoiner;
        at += step;
    }
    return at - start;
}

bool SequenceIsEmoji(const char16_t* units, size_t length)
{
    if (length == 0)
        return false;
    if (IsHighSurrogate(units[0]))
    {
        // An unpaired high surrogate is not an emoji; for a pair, its code point alone decides.
        if (length < 2 || !IsLowSurrogate(units[1]))
            return false;
        const uint32_t code = 0x10000 + ((uint32_t(units[0]) - 0xD800) << 10) + (uint32_t(units[1]) - 0xDC00);
        return code >= 0x1D000 && code <= 0x1F9FF;
    }
    // A keycap: the enclosing mark right after the character, or after its emoji presentation selector (the form
    // keyboards type: digit, U+FE0F, U+20E3).
    if (length >= 2 && (units[1] == 0x20E3 || (units[1] == 0xFE0F && length >= 3 && units[2] == 0x20E3)))
        return true;
    // A bare digit gets this far and is not in the table, so typing numbers is still allowed.
    return IsEmojiUnit(units[0]);
}

bool ReplacementHoldsEmoji(const char16_t* units, size_t count)
{
    if (units == nullptr)
        return false;
    for (size_t at = 0; at < count;)
    {
        const size_t length = ComposedSequenceLength(units, count, at);
        if (SequenceIsEmoji(units + at, length))
            return true;
        // The length is at least 1, so the loop ends. Stepping by whole sequences keeps a mark or
        // joined part from being judged as a start.
        at += length;
    }
    return false;
}
