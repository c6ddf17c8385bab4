/*
 * Converts a generator parameter set to and from "key = value" text. One table ties each key to
 * the struct member it fills, and both directions run off it, so reading and writing agree on the
 * names. The reader goes line by line into a local set, then looks for missing keys, and last
 * checks ranges and the rules between fields; the caller's set is assigned once all of that has
 * passed. The table's index also marks which keys have been seen.
 */
#include "Managed/Game/Native/GeneratorParameterText.h"

#include <charconv>
#include <cmath>
#include <cstddef>
#include <limits>
#include <system_error>

namespace game_content
{
namespace
{
using Values = GeneratorParameterValues;

// Exactly one of the two member pointers is set in each table entry, and a null integer means the
// field is a float. A new field needs an entry in the table and, if it has limits, a rule in
// Check.
struct Field
{
    const char* key;
    int32_t Values::*integer;
    float Values::*number;
};

// In the order the text form writes them.
constexpr Field kFields[] = {
    {"id", &Values::id, nullptr},
    {"minWidth", &Values::minWidth, nullptr},
    {"maxWidth", &Values::maxWidth, nullptr},
    {"maxHeight", &Values::maxHeight, nullptr},
    {"minPaths", &Values::minPaths, nullptr},
    {"maxPaths", &Values::maxPaths, nullptr},
    {"maxDepth", &Values::maxDepth, nullptr},
    {"branchChance", nullptr, &Values::branchChance},
    {"maxBranches", &Values::maxBranches, nullptr},
    {"minExtraBranches", &Values::minExtraBranches, nullptr},
    {"maxExtraBranches", &Values::maxExtraBranches, nullptr},
    {"newTileChance", nullptr, &Values::newTileChance},
    {"maxVisits", &Values::maxVisits, nullptr},
    {"mirrorChance", nullptr, &Values::mirrorChance},
    {"verticalMirrorChance", nullptr, &Values::verticalMirrorChance},
    {"maxEmptyCells", &Values::maxEmptyCells, nullptr},
    {"attemptsPerLevel", &Values::attemptsPerLevel, nullptr},
};
constexpr size_t kFieldCount = sizeof(kFields) / sizeof(kFields[0]);

// Dropping '\r' lets text with CRLF line ends read the same as text with plain newlines.
std::string_view Trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

bool ParseInteger(std::string_view s, int32_t& out)
{
    // std::from_chars takes no leading plus sign, so it is dropped first and "+5" reads as 5.
    if (!s.empty() && s.front() == '+')
        s.remove_prefix(1);
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    // The end test refuses trailing characters such as the "x" in "12x", and ec is set for a
    // number outside int32_t.
    return !s.empty() && ec == std::errc() && end == s.data() + s.size();
}

bool ParseNumber(std::string_view s, float& out)
{
    // The fixed format takes no exponent: for "1e-3" parsing stops after the 1 and the end test
    // fails. from_chars does accept "inf" and "nan", which isfinite then turns away.
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out, std::chars_format::fixed);
    return !s.empty() && ec == std::errc() && end == s.data() + s.size() && std::isfinite(out);
}

std::string Range(const char* key, int64_t low, int64_t high)
{
    return std::string(key) + " must be from " + std::to_string(low) + " to " + std::to_string(high);
}

// The first rule the set breaks, or empty.
std::string Check(const Values& v)
{
    struct IntRule
    {
        const char* key;
        int32_t value, low, high;
    };
    // The order of this table decides which out-of-range value is reported, since the first one
    // found is returned.
    const IntRule ints[] = {
        {"id", v.id, 0, std::numeric_limits<int32_t>::max()},
        {"minWidth", v.minWidth, 1, kMaxGridSide},
        {"maxWidth", v.maxWidth, 1, kMaxGridSide},
        {"maxHeight", v.maxHeight, 1, kMaxGridSide},
        {"minPaths", v.minPaths, 0, kMaxPaths},
        {"maxPaths", v.maxPaths, 0, kMaxPaths},
        {"maxDepth", v.maxDepth, 0, kMaxDepth},
        {"maxBranches", v.maxBranches, 0, kMaxBranchCount},
        {"minExtraBranches", v.minExtraBranches, 0, kMaxBranchCount},
        {"maxExtraBranches", v.maxExtraBranches, 0, kMaxBranchCount},
        {"maxVisits", v.maxVisits, 1, kMaxBranchCount},
        {"maxEmptyCells", v.maxEmptyCells, 0, kMaxGridSide * kMaxGridSide},
        {"attemptsPerLevel", v.attemptsPerLevel, 1, kMaxAttemptsPerLevel},
    };
    for (const IntRule& r : ints)
        if (r.value < r.low || r.value > r.high)
            return Range(r.key, r.low, r.high);
    struct Chance
    {
        const char* key;
        float value;
    };
    // The range test is negated so that NaN, for which both comparisons are false, is refused too.
    for (const Chance& c : {Chance{"branchChance", v.branchChance}, Chance{"newTileChance", v.newTileChance},
                            Chance{"mirrorChance", v.mirrorChance}, Chance{"verticalMirrorChance", v.verticalMirrorChance}})
        if (!(c.value >= 0.0f && c.value <= 1.0f))
            return std::string(c.key) + " must be from 0 to 1";
    if (v.minWidth > v.maxWidth)
        return "minWidth must not be above maxWidth";
    if (v.maxWidth > v.maxHeight)
        return "maxWidth must not be above maxHeight (maps are at least as tall as wide)";
    if (v.minPaths > v.maxPaths)
        return "minPaths must not be above maxPaths";
    if (v.minExtraBranches > v.maxExtraBranches)
        return "minExtraBranches must not be above maxExtraBranches";
    return {};
}
} // namespace

bool ReadGeneratorParameters(std::string_view text, Values& out, std::string& error)
{
    Values values;
    bool seen[kFieldCount] = {};
    size_t lineNumber = 0;
    while (!text.empty())
    {
        ++lineNumber;
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        const std::string where = "line " + std::to_string(lineNumber) + ": ";
        // Tested before comments are skipped, so a zero byte is refused even inside a comment.
        if (line.find('\0') != std::string_view::npos)
        {
            error = where + "the text holds a zero byte";
            return false;
        }
        line = Trim(line);
        // A '#' starts a comment only at the front of a line; in "id = 5 # first" it stays in the
        // value, which then fails to parse.
        if (line.empty() || line.front() == '#')
            continue;
        const size_t equals = line.find('=');
        if (equals == std::string_view::npos)
        {
            error = where + "expected \"key = value\"";
            return false;
        }
        const std::string_view key = Trim(line.substr(0, equals));
        const std::string_view value = Trim(line.substr(equals + 1));
        size_t index = 0;
        while (index < kFieldCount && key != kFields[index].key)
            ++index;
        if (index == kFieldCount)
        {
            error = where + "unknown key \"" + std::string(key) + "\"";
            return false;
        }
        if (seen[index])
        {
            error = where + std::string(key) + " is given twice";
            return false;
        }
        seen[index] = true;
        const Field& field = kFields[index];
        const bool parsed = field.integer != nullptr ? ParseInteger(value, values.*field.integer) : ParseNumber(value, values.*field.number);
        if (!parsed)
        {
            error = where + std::string(key) + " needs " + (field.integer != nullptr ? "a whole number" : "a decimal number") +
                    ", not \"" + std::string(value) + "\"";
            return false;
        }
    }
    for (size_t i = 0; i < kFieldCount; ++i)
        if (!seen[i])
        {
            error = std::string("missing ") + kFields[i].key;
            return false;
        }
    // A rule may span two lines of the text, as the one for minWidth and maxWidth does, so this
    // message names the fields and no line.
    if (std::string broken = Check(values); !broken.empty())
    {
        error = broken;
        return false;
    }
    out = values;
    return true;
}

// The set must keep to Check's rules to be readable again; they are not tested here, and the
// reader refuses text that breaks one.
std::string WriteGeneratorParameters(const Values& values)
{
    std::string text;
    for (const Field& field : kFields)
    {
        // 64 bytes hold any int32_t and any finite float in its shortest fixed form. Fixed is also
        // the one notation ParseNumber accepts, so small values must not come out with an
        // exponent.
        char buffer[64];
        const auto result = field.integer != nullptr
                                ? std::to_chars(buffer, buffer + sizeof(buffer), values.*field.integer)
                                : std::to_chars(buffer, buffer + sizeof(buffer), values.*field.number, std::chars_format::fixed);
        text += field.key;
        text += " = ";
        text.append(buffer, result.ptr);
        text += '\n';
    }
    return text;
}
} // namespace game_content
