// Case-sensitive wildcard matching: "*" any run (also none), "?" exactly one byte.
#pragma once

#include <string>

namespace corvan::utils
{
bool MatchWildcard(const char* text, const char* pattern);
// Every run of "*" becomes one "*".
std::string CollapseWildcards(const std::string& pattern);
} // namespace corvan::utils
