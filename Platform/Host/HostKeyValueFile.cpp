/*
 * Turns "key = value" text into two maps, one for single values and one for lists, with a third
 * remembering where each parsed key stood. Load feeds Parse, which stops at the first bad line and
 * keeps the entries read before it. CheckKeys can then hold the parsed keys against a known list,
 * and the typed getters read single values through Find, giving the fallback for text they cannot
 * use.
 */
#include "Platform/Host/HostKeyValueFile.h"
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace
{
std::string Trim(const std::string& s)
{
    // The carriage return counts as a blank because getline leaves it on each line of a file with
    // CRLF line ends.
    size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos)
        return std::string();
    size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

bool ValidKey(const std::string& key)
{
    if (key.empty())
        return false;
    for (char c : key)
        if (!(isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.' || c == '-'))
            return false;
    return true;
}
}

bool HostKeyValueFile::Parse(const std::string& text, const std::string& origin, std::string& error)
{
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line))
    {
        ++number;
        const std::string trimmed = Trim(line);
        if (trimmed.empty() || trimmed[0] == '#')
            continue;
        // The first equals sign splits the line, so "a = b=c" gives key "a" and value "b=c".
        const size_t equals = trimmed.find('=');
        const std::string where = origin + ":" + std::to_string(number) + ": ";
        if (equals == std::string::npos)
        {
            error = where + "expected \"key = value\"";
            return false;
        }
        const std::string key = Trim(trimmed.substr(0, equals));
        const std::string value = Trim(trimmed.substr(equals + 1));
        if (!ValidKey(key))
        {
            error = where + "bad key \"" + key + "\"";
            return false;
        }
        // Lists are looked up separately because Has sees only single values. Entries from an
        // earlier Parse or Set count too, so a second text that repeats a key of the first is
        // refused.
        if (Has(key) || m_Lists.count(key))
        {
            error = where + "key \"" + key + "\" given twice";
            return false;
        }
        // Set and SetList record no place, so CheckKeys passes over keys that came only through
        // them.
        m_Where[key] = origin + ":" + std::to_string(number);
        if (!value.empty() && value[0] == '[')
        {
            if (value.back() != ']')
            {
                error = where + "list without closing \"]\"";
                return false;
            }
            std::vector<std::string> items;
            std::string inner = value.substr(1, value.size() - 2);
            std::istringstream parts(inner);
            std::string item;
            while (std::getline(parts, item, ','))
            {
                // Blank pieces are dropped: "[a, , b]" gives two items, and "[]" gives an empty
                // list that FindList still finds.
                item = Trim(item);
                if (!item.empty())
                    items.push_back(item);
            }
            m_Lists[key] = items;
        }
        else
            m_Values[key] = value;
    }
    return true;
}

bool HostKeyValueFile::Load(const std::string& path, bool optional, std::string& error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
    {
        if (optional)
            return true;
        error = path + ": cannot be read";
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return Parse(text.str(), path, error);
}

bool HostKeyValueFile::CheckKeys(const char* const* known, std::string& error) const
{
    // The map is sorted by key, so of several unknown keys the one reported is the first in that
    // order, not the first in the file.
    for (const auto& entry : m_Where)
    {
        bool found = false;
        for (const char* const* k = known; *k && !found; ++k)
            found = entry.first == *k;
        if (!found)
        {
            error = entry.second + ": unknown key \"" + entry.first + "\"";
            return false;
        }
    }
    return true;
}

const std::string* HostKeyValueFile::Find(const std::string& key) const
{
    auto it = m_Values.find(key);
    return it != m_Values.end() ? &it->second : nullptr;
}

const std::vector<std::string>* HostKeyValueFile::FindList(const std::string& key) const
{
    auto it = m_Lists.find(key);
    return it != m_Lists.end() ? &it->second : nullptr;
}

long HostKeyValueFile::Integer(const std::string& key, long fallback) const
{
    const std::string* value = Find(key);
    if (!value || value->empty())
        return fallback;
    char* end = nullptr;
    // strtol tells of overflow through errno and does not clear it on success, so an old value
    // must go first. "12" gives 12, while "12px" stops at the "p" and gives the fallback.
    errno = 0;
    long n = strtol(value->c_str(), &end, 10);
    return (*end == 0 && errno == 0) ? n : fallback;
}

bool HostKeyValueFile::Boolean(const std::string& key, bool fallback) const
{
    const std::string* value = Find(key);
    if (!value)
        return fallback;
    if (*value == "true" || *value == "YES" || *value == "1")
        return true;
    if (*value == "false" || *value == "NO" || *value == "0")
        return false;
    // The spellings are matched exactly, so "True" or "yes" ends here with the fallback.
    return fallback;
}

HostKeyValueFile& HostInfoPlist()
{
    static HostKeyValueFile plist;
    return plist;
}
