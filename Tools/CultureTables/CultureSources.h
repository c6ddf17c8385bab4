// The tool's own tables: the culture list (Cultures.txt), the region list (Regions.txt) and the values that take
// the place of what the locale definitions give (CultureValues.txt).
#pragma once

#include "Tools/metagen/Diagnostics.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace culturetables
{
constexpr int32_t kInvariantCultureId = 0x7F;

struct CultureSource
{
    std::string name;  // "en-US"
    int32_t identifier = 0;
    int32_t parent = 0;
    int32_t specific = 0;
    std::string locale;  // the locale definition file: "en_US"
    std::string windowsName;
    std::array<int32_t, 4> codePages{};  // ANSI, EBCDIC, Mac, OEM
    std::string listSeparator;  // one ASCII character
    std::string englishName;  // empty: composed from the parent's and the region's
    std::string where;        // file and line, for messages
};

struct RegionSource
{
    std::string code;  // "US"
    std::string englishName;
    std::string currencyCode;
    std::string currencyName;
};

// One line of CultureValues.txt: `<culture> <key> = <value>`; a culture written "ar*" stands for "ar" and every
// "ar-..." culture.
struct ValueSource
{
    std::string culture;
    std::string key;
    std::string value;
    std::string where;
};

bool ReadCultureSources(const std::string& path, std::vector<CultureSource>* cultures,
                        metagen::Diagnostics* diagnostics);
bool ReadRegionSources(const std::string& path, std::vector<RegionSource>* regions, metagen::Diagnostics* diagnostics);
bool ReadValueSources(const std::string& path, std::vector<ValueSource>* values, metagen::Diagnostics* diagnostics);

// Whether a value line's culture pattern covers the named culture.
bool ValueAppliesTo(const ValueSource& value, const std::string& cultureName);
// A list value's items ("a | b | c"); a value written in double quotes keeps its blanks ("" is the empty text).
std::vector<std::string> ValueItems(const std::string& value);
std::string ValueText(const std::string& value);
} // namespace culturetables
