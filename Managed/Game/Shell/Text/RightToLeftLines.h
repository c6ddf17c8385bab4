// The lines of a text the right-to-left shaping gave back: it reverses the whole text for left-to-right drawing, so
// its lines come out last first. Put back in reading order (each line still drawn reversed), the first line is the
// first the player reads.
#pragma once
#include <cstdint>
#include <string>

namespace game
{
// breakAfterEach: every line ends with a line break (the localisation's form); otherwise the lines are joined by one.
inline std::u16string RightToLeftLinesInReadingOrder(const char16_t* shaped, int32_t length, bool breakAfterEach)
{
    std::u16string result;
    result.reserve(static_cast<size_t>(length) + 1);
    int32_t end = length;
    for (int32_t i = length - 1; i >= -1; --i)
    {
        if (i >= 0 && shaped[i] != u'\n')
            continue;
        if (!breakAfterEach && !result.empty())
            result.push_back(u'\n');
        result.append(shaped + i + 1, shaped + end);
        if (breakAfterEach)
            result.push_back(u'\n');
        end = i;
    }
    return result;
}
} // namespace game
