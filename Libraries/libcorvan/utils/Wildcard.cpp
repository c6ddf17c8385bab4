#include "Libraries/libcorvan/utils/Wildcard.h"

namespace corvan::utils
{
bool MatchWildcard(const char* text, const char* pattern)
{
    // Backtracking only to the latest "*" gives the same answers as trying every position for every
    // "*", in time linear in text × pattern even for patterns with many stars.
    const char* starPattern = nullptr;
    const char* starText = nullptr;
    while (*text != '\0')
    {
        if (*pattern == '*')
        {
            while (*pattern == '*')
                ++pattern;
            if (*pattern == '\0')
                return true;
            starPattern = pattern;
            starText = text;
        }
        else if (*pattern == '?' || *pattern == *text)
        {
            ++pattern;
            ++text;
        }
        else if (starPattern != nullptr)
        {
            pattern = starPattern;
            text = ++starText;
        }
        else
            return false;
    }
    while (*pattern == '*')
        ++pattern;
    return *pattern == '\0';
}

std::string CollapseWildcards(const std::string& pattern)
{
    std::string collapsed;
    collapsed.reserve(pattern.size());
    for (char c : pattern)
    {
        if (c == '*' && !collapsed.empty() && collapsed.back() == '*')
            continue;
        collapsed.push_back(c);
    }
    return collapsed;
}
} // namespace corvan::utils
