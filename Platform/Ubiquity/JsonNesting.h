// The depth guard of the cloud's JSON readers (the key-value file, the plug-in's payloads): texts nested deeper
// than any stored value needs are refused before they are parsed, so neither the parse nor building values from
// the tree recurses without bound.
//
// Header only: the game's payload reader is compiled into every program of the game's assemblies, and many of those
// link no ubiquity library.
#pragma once

#include <string>

namespace ubiquity
{
inline constexpr int kMaxJsonNesting = 256;

// Whether arrays and objects open deeper than `limit` anywhere in the text; brackets inside strings (escapes
// included) do not count. The text need not be valid JSON.
inline bool JsonNestedDeeperThan(const std::string& text, int limit = kMaxJsonNesting)
{
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i)
    {
        const char c = text[i];
        if (inString)
        {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        }
        else if (c == '"')
            inString = true;
        else if ((c == '[' || c == '{') && ++depth > limit)
            return true;
        else if (c == ']' || c == '}')
            --depth;
    }
    return false;
}
} // namespace ubiquity
