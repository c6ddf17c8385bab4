#include "Tools/CultureTables/NumberPatterns.h"

#include <array>
#include <cstdio>
#include <string_view>

namespace culturetables
{
namespace
{
// The next code point of UTF-8 text; a broken sequence reads as U+FFFD, one byte at a time.
uint32_t NextCodePoint(const std::string& text, size_t* at)
{
    const unsigned char lead = static_cast<unsigned char>(text[*at]);
    const int length = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 0;
    if (length == 0 || *at + static_cast<size_t>(length) > text.size())
    {
        ++*at;
        return 0xFFFD;
    }
    uint32_t codePoint = length == 1 ? lead : lead & (0x7F >> length);
    for (int i = 1; i < length; ++i)
    {
        const unsigned char next = static_cast<unsigned char>(text[*at + static_cast<size_t>(i)]);
        if ((next >> 6) != 2)
        {
            ++*at;
            return 0xFFFD;
        }
        codePoint = (codePoint << 6) | (next & 0x3F);
    }
    *at += static_cast<size_t>(length);
    return codePoint;
}

bool IsBidiMark(uint32_t c)
{
    return c == 0x200E || c == 0x200F || c == 0x061C;
}

bool IsSpaceLike(uint32_t c)
{
    return c == ' ' || c == 0xA0 || c == 0x202F || c == 0x2009;
}

bool IsDigitRule(uint32_t c)
{
    return c == '#' || c == '0' || c == ',' || c == '.' || (c >= '1' && c <= '9');
}

// One form ("¤ #,##0.00") as a shape and its digit rules; false for a character outside the shapes.
bool ReadForm(const std::string& form, std::string* shape, std::string* digits, std::string* error)
{
    bool inNumber = false;
    bool numberDone = false;
    size_t at = 0;
    while (at < form.size())
    {
        const uint32_t c = NextCodePoint(form, &at);
        if (IsDigitRule(c) && !numberDone)
        {
            if (!inNumber)
                *shape += 'n';
            inNumber = true;
            *digits += static_cast<char>(c);
            continue;
        }
        if (inNumber)
        {
            inNumber = false;
            numberDone = true;
        }
        if (IsBidiMark(c))
            continue;
        if (IsSpaceLike(c))
        {
            // Runs of spaces count once: the shapes know one space between parts.
            if (shape->empty() || shape->back() != ' ')
                *shape += ' ';
        }
        else if (c == 0xA4)
            *shape += '$';
        else if (c == '%' || c == '-' || c == '(' || c == ')')
            *shape += static_cast<char>(c);
        else
        {
            char name[16];
            snprintf(name, sizeof(name), "U+%04X", static_cast<unsigned>(c));
            *error = "the pattern '" + form + "' holds a character no number shape has (" + name + ")";
            return false;
        }
    }
    if (digits->empty())
    {
        *error = "the pattern '" + form + "' has no digits";
        return false;
    }
    return true;
}

template <size_t N>
int32_t IndexOf(const std::array<std::string_view, N>& shapes, const std::string& shape)
{
    for (size_t i = 0; i < N; ++i)
        if (shapes[i] == shape)
            return static_cast<int32_t>(i);
    return -1;
}
} // namespace

bool ParseNumberPattern(const std::string& pattern, NumberPattern* out, std::string* error)
{
    *out = NumberPattern{};
    const size_t split = pattern.find(';');
    const std::string positive = pattern.substr(0, split);
    std::string digits;
    if (!ReadForm(positive, &out->positive, &digits, error))
        return false;
    if (split != std::string::npos)
    {
        std::string negativeDigits;
        if (!ReadForm(pattern.substr(split + 1), &out->negative, &negativeDigits, error))
            return false;
    }
    else
    {
        out->negative = "-" + out->positive;
    }

    const size_t point = digits.find('.');
    const std::string integer = digits.substr(0, point);
    out->maximumFractionDigits = point == std::string::npos ? 0 : static_cast<int32_t>(digits.size() - point - 1);
    // Grouping marks: the last group is the primary size, the one before it (if any) the secondary.
    std::vector<size_t> marks;
    for (size_t i = 0; i < integer.size(); ++i)
        if (integer[i] == ',')
            marks.push_back(i);
    if (marks.empty())
    {
        out->groupSizes = {3};
        return true;
    }
    const int32_t primary = static_cast<int32_t>(integer.size() - marks.back() - 1);
    out->groupSizes = {primary};
    if (marks.size() >= 2)
    {
        const int32_t secondary = static_cast<int32_t>(marks.back() - marks[marks.size() - 2] - 1);
        if (secondary != primary)
            out->groupSizes.push_back(secondary);
    }
    return true;
}

int32_t NumberNegativePatternIndex(const std::string& shape)
{
    static constexpr std::array<std::string_view, 5> kShapes = {"(n)", "-n", "- n", "n-", "n -"};
    return IndexOf(kShapes, shape);
}

int32_t PercentPositivePatternIndex(const std::string& shape)
{
    static constexpr std::array<std::string_view, 4> kShapes = {"n %", "n%", "%n", "% n"};
    return IndexOf(kShapes, shape);
}

int32_t PercentNegativePatternIndex(const std::string& shape)
{
    static constexpr std::array<std::string_view, 12> kShapes = {"-n %", "-n%", "-%n", "%-n", "%n-", "n-%",
                                                                 "n%-", "-% n", "n %-", "% n-", "% -n", "n- %"};
    return IndexOf(kShapes, shape);
}

int32_t CurrencyPositivePatternIndex(const std::string& shape)
{
    static constexpr std::array<std::string_view, 4> kShapes = {"$n", "n$", "$ n", "n $"};
    return IndexOf(kShapes, shape);
}

int32_t CurrencyNegativePatternIndex(const std::string& shape)
{
    static constexpr std::array<std::string_view, 16> kShapes = {"($n)", "-$n",  "$-n",  "$n-", "(n$)", "-n$",
                                                                 "n-$",  "n$-",  "-n $", "-$ n", "n $-", "$ n-",
                                                                 "$ -n", "n- $", "($ n)", "(n $)"};
    return IndexOf(kShapes, shape);
}
} // namespace culturetables
