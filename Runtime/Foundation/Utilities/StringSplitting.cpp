/*
 * Trims and splits by searching for positions and copying out the ranges between them. Empty
 * pieces are dropped, so neighbouring separators act as one.
 */
#include "Runtime/Foundation/Utilities/StringSplitting.h"

core::string TrimString(const core::string& text, const char* set)
{
    size_t first = text.find_first_not_of(set);
    if (first == core::string::npos)
        return core::string();
    size_t last = text.find_last_not_of(set);
    return core::string(text, first, last - first + 1);
}

void SplitString(const core::string& text, char separator, StringArray& out, int maxParts)
{
    size_t pos = 0;
    size_t size = text.size();
    if (maxParts != 1)
    {
        for (;;)
        {
            size_t at = text.find(separator, pos);
            if (at == core::string::npos)
                break;
            if (at > pos)
            {
                out.push_back(core::string(text, pos, at - pos));
                // Only stored pieces count towards the limit: "a,,b,c" with a limit of 2 gives "a"
                // and ",b,c". A start of 0 goes negative and so sets no limit.
                --maxParts;
            }
            pos = at + 1;
            if (maxParts == 1)
                break;
        }
    }
    if (pos < size)
        out.push_back(core::string(text, pos));
}

StringArray SplitString(const core::string& text, char separator)
{
    StringArray out;
    SplitString(text, separator, out, 0);
    return out;
}

StringArray SplitBuffer(const char* data, size_t length, char separator)
{
    StringArray out;
    size_t start = 0;
    for (size_t i = 0; i <= length; ++i)
    {
        // The end of the buffer closes the last piece like a separator; testing it first avoids
        // reading data[length].
        if (i == length || data[i] == separator)
        {
            if (i > start)
                out.push_back(core::string(data + start, i - start, kMemString));
            start = i + 1;
        }
    }
    return out;
}
