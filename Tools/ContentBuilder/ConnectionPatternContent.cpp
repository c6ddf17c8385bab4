/*
 * Checks that a pattern asset covers each way a hex tile can be connected exactly once, turns
 * aside. PatternClass reduces a pattern to one name shared by all its turns.
 * CheckConnectionPatternBlock compares the names it collects with those NonEmptyPatternClasses
 * derives by trying every bit set.
 */
#include "Tools/ContentBuilder/ConnectionPatternContent.h"

#include <algorithm>
#include <map>
#include <set>

bool IsPatternText(const std::string& text)
{
    return text.size() == size_t(kHexDirectionCount) && text.find_first_not_of("01") == std::string::npos;
}

std::string RotatePatternText(const std::string& pattern)
{
    std::string turned(pattern.size(), '0');
    // The modulo carries the last direction round to the first: "000001" becomes "100000".
    for (size_t k = 0; k < pattern.size(); ++k)
        if (pattern[k] == '1')
            turned[(k + 1) % pattern.size()] = '1';
    return turned;
}

std::string PatternClass(const std::string& pattern)
{
    // The pattern itself and five turns make up all six. "110000" passes through "011000",
    // "001100" and "000110" to "000011", its class name, and then "100001".
    std::string smallest = pattern, turned = pattern;
    for (int i = 1; i < kHexDirectionCount; ++i)
        smallest = std::min(smallest, turned = RotatePatternText(turned));
    return smallest;
}

std::vector<std::string> NonEmptyPatternClasses()
{
    std::set<std::string> classes;
    // Starts at 1 to leave out the empty pattern and runs through the other 63. The set drops
    // repeated classes and keeps the names sorted.
    for (int bits = 1; bits < (1 << kHexDirectionCount); ++bits)
    {
        std::string text;
        for (int k = 0; k < kHexDirectionCount; ++k)
            text += (bits >> k) & 1 ? '1' : '0';
        classes.insert(PatternClass(text));
    }
    return std::vector<std::string>(classes.begin(), classes.end());
}

bool CheckConnectionPatternBlock(const TextBlock& block, int& line, std::string& error)
{
    const TextField* patterns = nullptr;
    for (const TextField& field : block.fields)
        if (field.name == "patterns")
            patterns = &field;
    // `line` is moved ahead of each check, so that an error returned at any point names the
    // nearest place in the source.
    line = block.line;
    if (patterns == nullptr || patterns->value.kind != TextValue::kList)
    {
        line = patterns != nullptr ? patterns->line : block.line;
        error = "the pattern asset needs its 'patterns' list";
        return false;
    }
    std::map<std::string, int> seen;  // class -> line of its pattern
    for (const TextValue& item : patterns->value.items)
    {
        line = item.line;
        const TextValue* text = nullptr;
        if (item.kind == TextValue::kRecord)
            for (const auto& [name, value] : item.fields)
                if (name == "pattern")
                    text = &value;
        if (text == nullptr || text->kind != TextValue::kText)
        {
            error = "each pattern is a record with a 'pattern' text";
            return false;
        }
        line = text->line;
        if (!IsPatternText(text->text))
        {
            error = "the pattern \"" + text->text + "\" is not six characters '0' or '1'";
            return false;
        }
        if (text->text.find('1') == std::string::npos)
        {
            error = "the pattern \"000000\" has no connection: no tile is drawn with it";
            return false;
        }
        // emplace leaves an existing entry alone, so `at` holds the line of the earlier pattern
        // when the class is taken.
        const auto [at, added] = seen.emplace(PatternClass(text->text), text->line);
        if (!added)
        {
            error = "the pattern \"" + text->text + "\" is a turn of the one on line " + std::to_string(at->second) +
                    ": a class has one pattern";
            return false;
        }
    }
    std::string missing;
    // Only a full pass over the list can show what is absent; all missing classes are gathered
    // into one error at the list's line.
    for (const std::string& klass : NonEmptyPatternClasses())
        if (seen.count(klass) == 0)
            missing += (missing.empty() ? "" : ", ") + klass;
    if (!missing.empty())
    {
        line = patterns->line;
        error = "levels use connection classes the patterns lack: " + missing;
        return false;
    }
    return true;
}
