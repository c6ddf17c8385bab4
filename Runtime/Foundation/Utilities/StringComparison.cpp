/*
 * Walks texts byte by byte and decides at the first difference. The case-insensitive forms share
 * one folding helper, and the suffix tests compare the tail of a text whose length the caller
 * supplies.
 */
#include "Runtime/Foundation/Utilities/StringComparison.h"
#include <cstring>

namespace
{
// The unsigned cast orders bytes from 128 up after ASCII, even where char is signed.
inline int Folded(char c) { return static_cast<unsigned char>(ToLowerAscii(c)); }
}  // namespace

bool StartsWith(const char* text, const char* prefix)
{
    // The end of text needs no test of its own: its zero differs from the remaining prefix
    // character, so the loop returns there. An empty prefix matches.
    for (; *prefix != 0; ++text, ++prefix)
        if (*text != *prefix)
            return false;
    return true;
}

bool StartsWithCaseInsensitive(const char* text, const char* prefix)
{
    for (; *prefix != 0; ++text, ++prefix)
        if (Folded(*text) != Folded(*prefix))
            return false;
    return true;
}

bool EndsWith(const char* text, size_t length, const char* suffix, size_t suffixLength)
{
    // The length test must come first, or the subtraction would point before the text.
    return length >= suffixLength && memcmp(text + length - suffixLength, suffix, suffixLength) == 0;
}

bool EndsWithCaseInsensitive(const char* text, size_t length, const char* suffix, size_t suffixLength)
{
    return length >= suffixLength && CompareCaseInsensitiveN(text + length - suffixLength, suffix, suffixLength) == 0;
}

int CompareStrings(const char* a, const char* b)
{
    const unsigned char* x = reinterpret_cast<const unsigned char*>(a);
    const unsigned char* y = reinterpret_cast<const unsigned char*>(b);
    while (*x != 0 && *x == *y)
    {
        ++x;
        ++y;
    }
    return static_cast<int>(*x) - static_cast<int>(*y);
}

int CompareCaseInsensitive(const char* a, const char* b)
{
    while (*a != 0 && Folded(*a) == Folded(*b))
    {
        ++a;
        ++b;
    }
    return Folded(*a) - Folded(*b);
}

int CompareCaseInsensitiveN(const char* a, const char* b, size_t n)
{
    for (size_t i = 0; i < n; ++i)
    {
        int d = Folded(a[i]) - Folded(b[i]);
        if (d != 0 || a[i] == 0)
            return d;
    }
    return 0;
}
