#include "Tools/CultureTables/LocaleDefinitions.h"

#include "Tools/CultureTables/TextUtilities.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace culturetables
{
namespace
{
constexpr int kMaximumCopyDepth = 8;

struct Syntax
{
    char comment = '#';
    char escape = '\\';
};

// `<Uxxxx>` at `text[i]`: appends the code point and answers the characters read, 0 when it is no such name.
size_t ReadUnicodeName(const std::string& text, size_t i, std::string* out)
{
    if (i + 2 >= text.size() || text[i] != '<' || text[i + 1] != 'U')
        return 0;
    size_t end = i + 2;
    uint32_t value = 0;
    while (end < text.size() && IsHexDigit(text[end]) && end - i < 10)
        value = value * 16 + static_cast<uint32_t>(HexDigitValue(text[end++]));
    if (end == i + 2 || end >= text.size() || text[end] != '>')
        return 0;
    AppendUtf8(out, value);
    return end + 1 - i;
}

LocaleValues ParseValues(const std::string& text, const Syntax& syntax)
{
    LocaleValues values;
    size_t i = 0;
    while (i < text.size())
    {
        while (i < text.size() && IsSpace(text[i]))
            ++i;
        if (i >= text.size())
            break;
        std::string item;
        if (text[i] == '"')
        {
            for (++i; i < text.size() && text[i] != '"';)
            {
                if (text[i] == syntax.escape && i + 1 < text.size())
                {
                    item += text[i + 1];
                    i += 2;
                }
                else if (const size_t used = ReadUnicodeName(text, i, &item))
                    i += used;
                else
                    item += text[i++];
            }
            ++i;  // the closing quote
        }
        else
        {
            while (i < text.size() && text[i] != ';' && !IsSpace(text[i]))
            {
                if (const size_t used = ReadUnicodeName(text, i, &item))
                    i += used;
                else
                    item += text[i++];
            }
        }
        values.push_back(item);
        while (i < text.size() && IsSpace(text[i]))
            ++i;
        if (i < text.size() && text[i] == ';')
            ++i;
        else if (i < text.size())
            break;  // not a value list; what was read is all there is
    }
    return values;
}

bool IsBlankFrom(const std::string& line, size_t i)
{
    for (; i < line.size(); ++i)
        if (!IsSpace(line[i]))
            return false;
    return true;
}

// Joins continued lines (an escape character ends them) into logical lines. Comment lines are dropped; a comment
// character outside a string comments out the rest of its physical line only, so a continuation after it still
// holds. Escapes other than the continuation are kept for the value parser; strings may span lines.
std::vector<std::string> LogicalLines(const std::string& text, Syntax* syntax)
{
    std::vector<std::string> lines;
    std::istringstream stream(text);
    std::string physical;
    std::string pending;
    bool continuing = false;
    bool inString = false;
    while (std::getline(stream, physical))
    {
        if (!continuing)
        {
            const std::string trimmed = Trimmed(physical);
            if (trimmed.empty() || trimmed[0] == syntax->comment)
                continue;
            // The two directives change how the rest of the file reads.
            const std::vector<std::string> words = SplitWords(trimmed);
            if (words.size() == 2 && words[1].size() == 1 && (words[0] == "comment_char" || words[0] == "escape_char"))
            {
                (words[0] == "comment_char" ? syntax->comment : syntax->escape) = words[1][0];
                continue;
            }
        }
        bool continued = false;
        for (size_t i = 0; i < physical.size();)
        {
            const char c = physical[i];
            if (c == syntax->escape)
            {
                if (IsBlankFrom(physical, i + 1))
                {
                    continued = true;
                    break;
                }
                pending += physical.substr(i, 2);
                i += 2;
                continue;
            }
            if (c == '"')
                inString = !inString;
            else if (c == syntax->comment && !inString)
            {
                const std::string rest = Trimmed(physical.substr(i));
                continued = rest.size() > 1 && rest.back() == syntax->escape;
                break;
            }
            pending += c;
            ++i;
        }
        if (continued)
        {
            continuing = true;
            continue;
        }
        lines.push_back(Trimmed(pending));
        pending.clear();
        continuing = false;
        inString = false;
    }
    if (!pending.empty())
        lines.push_back(Trimmed(pending));
    return lines;
}
} // namespace

std::map<std::string, ParsedCategory> ParseLocaleDefinition(const std::string& text)
{
    Syntax syntax;
    std::map<std::string, ParsedCategory> categories;
    ParsedCategory* current = nullptr;
    std::string currentName;
    for (const std::string& line : LogicalLines(text, &syntax))
    {
        size_t split = 0;
        while (split < line.size() && !IsSpace(line[split]))
            ++split;
        const std::string keyword = line.substr(0, split);
        const std::string rest = Trimmed(line.substr(split));
        if (current == nullptr)
        {
            if (keyword.rfind("LC_", 0) == 0 && rest.empty())
            {
                currentName = keyword;
                current = &categories[keyword];
            }
            continue;
        }
        if (keyword == "END")
        {
            current = nullptr;
            continue;
        }
        if (keyword == "copy")
        {
            const LocaleValues values = ParseValues(rest, syntax);
            if (!values.empty())
                current->copyOf = values[0];
            continue;
        }
        current->values[keyword] = ParseValues(rest, syntax);
    }
    return categories;
}

LocaleDefinitions::LocaleDefinitions(std::string directory) : m_Directory(std::move(directory))
{
}

const std::map<std::string, ParsedCategory>* LocaleDefinitions::File(const std::string& locale,
                                                                      metagen::Diagnostics* diagnostics)
{
    auto found = m_Files.find(locale);
    if (found != m_Files.end())
        return found->second.get();
    const std::string path = m_Directory + "/" + locale;
    std::ifstream file(path, std::ios::binary);
    if (!file)
    {
        diagnostics->Error(path, "cannot be read");
        m_Files[locale] = nullptr;
        return nullptr;
    }
    std::ostringstream text;
    text << file.rdbuf();
    auto parsed = std::make_unique<std::map<std::string, ParsedCategory>>(ParseLocaleDefinition(text.str()));
    return (m_Files[locale] = std::move(parsed)).get();
}

const LocaleCategory* LocaleDefinitions::Resolve(const std::string& locale, const std::string& category, int depth,
                                                 metagen::Diagnostics* diagnostics)
{
    const std::string key = locale + "/" + category;
    if (auto found = m_Resolved.find(key); found != m_Resolved.end())
        return found->second.get();
    if (depth > kMaximumCopyDepth)
    {
        diagnostics->Error(key, "copies go deeper than " + std::to_string(kMaximumCopyDepth) + " files");
        return nullptr;
    }
    const std::map<std::string, ParsedCategory>* file = File(locale, diagnostics);
    if (file == nullptr)
        return nullptr;
    auto parsed = file->find(category);
    if (parsed == file->end())
    {
        diagnostics->Error(key, "the locale definition has no such category");
        return nullptr;
    }
    auto resolved = std::make_unique<LocaleCategory>();
    if (!parsed->second.copyOf.empty())
    {
        const LocaleCategory* copied = Resolve(parsed->second.copyOf, category, depth + 1, diagnostics);
        if (copied == nullptr)
            return nullptr;
        *resolved = *copied;
    }
    for (const auto& [keyword, values] : parsed->second.values)
        (*resolved)[keyword] = values;
    return (m_Resolved[key] = std::move(resolved)).get();
}

const LocaleCategory* LocaleDefinitions::Category(const std::string& locale, const std::string& category,
                                                  metagen::Diagnostics* diagnostics)
{
    return Resolve(locale, category, 0, diagnostics);
}

std::string FirstValue(const LocaleCategory& category, const std::string& keyword, const std::string& fallback)
{
    auto found = category.find(keyword);
    if (found == category.end() || found->second.empty())
        return fallback;
    return found->second[0];
}

int FirstInteger(const LocaleCategory& category, const std::string& keyword, int fallback)
{
    const std::string text = FirstValue(category, keyword);
    if (text.empty())
        return fallback;
    char* end = nullptr;
    const long value = strtol(text.c_str(), &end, 10);
    return *end == '\0' ? static_cast<int>(value) : fallback;
}
} // namespace culturetables
