// A whole number of a touch-script line: all of the word, from low to high. The script's line kinds read their
// frames, counts and indexes through it, so that every kind refuses the same words.
#pragma once
#include <cstdlib>
#include <string>

inline bool ScriptWholeNumber(const std::string& word, long low, long high, long& value)
{
    char* end = nullptr;
    value = std::strtol(word.c_str(), &end, 10);
    return !word.empty() && *end == 0 && value >= low && value <= high;
}
