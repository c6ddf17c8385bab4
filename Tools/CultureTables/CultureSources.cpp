/*
 * Reads line-based text files into records and decodes the value texts in them. The three readers
 * share one line loop and append to the caller's vector. A malformed line is reported and dropped
 * while reading goes on, and the result is false just when the file cannot be opened, so a caller
 * must look at the diagnostics too. Value lines keep their raw text, quotes included, until
 * ValueText or ValueItems decodes it.
 */
#include "Tools/CultureTables/CultureSources.h"

#include "Tools/CultureTables/TextUtilities.h"

#include <fstream>
#include <functional>

namespace culturetables
{
namespace
{
// Calls `line` with every line that is neither blank nor a comment, and the line's place for messages.
bool ForEachDataLine(const std::string& path, metagen::Diagnostics* diagnostics,
                     const std::function<void(const std::string& line, const std::string& where)>& line)
{
    std::ifstream file(path);
    if (!file)
    {
        diagnostics->Error(path, "cannot be read");
        return false;
    }
    std::string text;
    // Skipped lines count too, so the number in a message is the line's true place in the file.
    for (int number = 1; std::getline(file, text); ++number)
    {
        const std::string trimmed = Trimmed(text);
        if (!trimmed.empty() && trimmed[0] != '#')
            line(trimmed, path + ":" + std::to_string(number));
    }
    return true;
}

// Accepts 0 to 7FFF: "7F" gives 127, "8000" is an error. On failure `value` keeps what it held.
bool ReadHex(const std::string& text, const std::string& where, const char* what, int32_t* value,
             metagen::Diagnostics* diagnostics)
{
    long parsed = 0;
    if (!ParseInteger(text, 16, &parsed) || parsed < 0 || parsed > 0x7FFF)
    {
        diagnostics->Error(where, std::string("bad ") + what + " '" + text + "'");
        return false;
    }
    *value = static_cast<int32_t>(parsed);
    return true;
}
} // namespace

bool ReadCultureSources(const std::string& path, std::vector<CultureSource>* cultures,
                        metagen::Diagnostics* diagnostics)
{
    return ForEachDataLine(path, diagnostics, [&](const std::string& line, const std::string& where) {
        const std::vector<std::string> fields = SplitFields(line, "|");
        if (fields.size() != 9)
        {
            diagnostics->Error(where, "expected 9 fields, found " + std::to_string(fields.size()));
            return;
        }
        CultureSource culture;
        culture.where = where;
        culture.name = fields[0];
        culture.locale = fields[4];
        culture.windowsName = fields[5];
        culture.listSeparator = fields[7];
        culture.englishName = fields[8];
        // The chain stops at the first bad number, so these three fields give at most one message;
        // the later checks of page count, name and separator still run.
        bool good = ReadHex(fields[1], where, "identifier", &culture.identifier, diagnostics) &&
                    ReadHex(fields[2], where, "parent", &culture.parent, diagnostics) &&
                    ReadHex(fields[3], where, "specific culture", &culture.specific, diagnostics);
        const std::vector<std::string> pages = SplitWords(fields[6]);
        if (pages.size() != culture.codePages.size())
        {
            diagnostics->Error(where, "expected four code pages");
            good = false;
        }
        // Testing `good` also guards the array: after a wrong count, say five pages for four
        // slots, the loop must not run, or codePages[4] would be written past the end.
        for (size_t i = 0; good && i < pages.size(); ++i)
        {
            long page = 0;
            if (!ParseInteger(pages[i], 10, &page) || page < 0 || page > 65535)
            {
                diagnostics->Error(where, "bad code page '" + pages[i] + "'");
                good = false;
            }
            culture.codePages[i] = static_cast<int32_t>(page);
        }
        if (culture.name.empty() || culture.locale.empty())
        {
            diagnostics->Error(where, "the name and the locale must be given");
            good = false;
        }
        // char may be signed, and a byte such as 0xE9 would then be negative and pass a plain
        // comparison with 0x80; the cast makes it 233.
        if (culture.listSeparator.size() != 1 || static_cast<unsigned char>(culture.listSeparator[0]) >= 0x80)
        {
            diagnostics->Error(where, "the list separator must be one ASCII character");
            good = false;
        }
        if (good)
            cultures->push_back(culture);
    });
}

bool ReadRegionSources(const std::string& path, std::vector<RegionSource>* regions, metagen::Diagnostics* diagnostics)
{
    return ForEachDataLine(path, diagnostics, [&](const std::string& line, const std::string& where) {
        const std::vector<std::string> fields = SplitFields(line, "|");
        if (fields.size() != 4 || fields[0].size() != 2 || fields[2].size() != 3)
        {
            diagnostics->Error(where, "expected: code | English name | currency code | currency name");
            return;
        }
        regions->push_back({fields[0], fields[1], fields[2], fields[3]});
    });
}

bool ReadValueSources(const std::string& path, std::vector<ValueSource>* values, metagen::Diagnostics* diagnostics)
{
    return ForEachDataLine(path, diagnostics, [&](const std::string& line, const std::string& where) {
        const size_t blank = line.find_first_of(" \t");
        const size_t equals = line.find('=');
        // The first blank ends the culture and the first '=' ends the key: "en-US key = a=b" has
        // them at 5 and 10, giving "key" and "a=b". In "en-US=a b" the '=' comes first, so the
        // line is refused.
        if (blank == std::string::npos || equals == std::string::npos || equals < blank)
        {
            diagnostics->Error(where, "expected: <culture> <key> = <value>");
            return;
        }
        values->push_back({line.substr(0, blank), Trimmed(line.substr(blank, equals - blank)),
                           Trimmed(line.substr(equals + 1)), where});
    });
}

bool ValueAppliesTo(const ValueSource& value, const std::string& cultureName)
{
    if (value.culture.empty() || value.culture.back() != '*')
        return value.culture == cultureName;
    const std::string stem = value.culture.substr(0, value.culture.size() - 1);
    // The hyphen keeps "ar*" off unrelated longer names: "ar-EG" matches, "arn" does not. Case
    // counts.
    return cultureName == stem || cultureName.rfind(stem + "-", 0) == 0;
}

std::string ValueText(const std::string& value)
{
    const std::string trimmed = Trimmed(value);
    if (trimmed.size() < 2 || trimmed.front() != '"' || trimmed.back() != '"')
        return trimmed;
    // Inside quotes "\uXXXX" writes a character one cannot see (a no-break space, a directional mark).
    const std::string quoted = trimmed.substr(1, trimmed.size() - 2);
    std::string text;
    for (size_t i = 0; i < quoted.size(); ++i)
    {
        long codePoint = 0;
        if (quoted.compare(i, 2, "\\u") == 0 && i + 6 <= quoted.size() &&
            ParseInteger(quoted.substr(i + 2, 4), 16, &codePoint))
        {
            AppendUtf8(&text, static_cast<uint32_t>(codePoint));
            i += 5;
            continue;
        }
        text += quoted[i];
    }
    return text;
}

std::vector<std::string> ValueItems(const std::string& value)
{
    std::vector<std::string> items;
    // Quotes are resolved item by item after the split, so one list can mix bare and quoted items.
    for (const std::string& item : SplitFields(value, " | "))
        items.push_back(ValueText(item));
    return items;
}
} // namespace culturetables
