#include "Runtime/Scripting/AssemblyListCheck.h"

#include "Runtime/Foundation/Utilities/FormatString.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace
{
const size_t kMaxFileNameBytes = 255;
const size_t kShownNameBytes = 64;

// The name the runtime opens the assembly by: without the ".dll" or ".exe" it appends when a name has neither.
std::string_view AssemblyStem(const core::string& name)
{
    std::string_view stem(name.data(), name.size());
    if (stem.size() >= 4)
    {
        const std::string_view suffix = stem.substr(stem.size() - 4);
        if (suffix == ".dll" || suffix == ".exe")
            stem.remove_suffix(4);
    }
    return stem;
}

bool IsPrintable(char c)
{
    const unsigned char byte = static_cast<unsigned char>(c);
    return byte >= 0x20 && byte <= 0x7E;
}

bool IsAssemblyFileName(const core::string& name)
{
    if (name.size() > kMaxFileNameBytes)
        return false;
    for (char c : std::string_view(name.data(), name.size()))
        if (!IsPrintable(c) || c == '/' || c == '\\')
            return false;
    const std::string_view stem = AssemblyStem(name);
    return !stem.empty() && stem != "." && stem != "..";
}

// The name as a log line may show it: damaged bytes as '?', cut after a few dozen characters.
core::string ShownName(const core::string& name)
{
    core::string shown(kMemTempAlloc);
    const size_t count = std::min(name.size(), kShownNameBytes);
    for (size_t i = 0; i < count; ++i)
    {
        const char c = name.data()[i];
        shown.push_back(IsPrintable(c) ? c : '?');
    }
    if (count < name.size())
        shown.append("...");
    return shown;
}
} // namespace

bool AssemblyListNamesAnAssembly(const dynamic_array<core::string>& names)
{
    return std::any_of(names.begin(), names.end(), [](const core::string& name) { return !name.empty(); });
}

core::string AssemblyListFault(const dynamic_array<core::string>& names, bool processHasAssemblies)
{
    dynamic_array<size_t> named(kMemTempAlloc);
    for (size_t i = 0; i < names.size(); ++i)
    {
        if (names[i].empty())
            continue;
        if (!IsAssemblyFileName(names[i]))
            return FormatString("entry %zu, \"%s\", is no assembly file name", i, ShownName(names[i]).c_str());
        named.push_back(i);
    }
    if (named.empty())
        return processHasAssemblies ? core::string("it names no assembly") : core::string();
    // Sorted by stem, so two names of one assembly are neighbours; the earlier entry first among equals.
    std::sort(named.begin(), named.end(), [&names](size_t a, size_t b) {
        const std::string_view stemA = AssemblyStem(names[a]), stemB = AssemblyStem(names[b]);
        return stemA != stemB ? stemA < stemB : a < b;
    });
    for (size_t i = 1; i < named.size(); ++i)
        if (AssemblyStem(names[named[i - 1]]) == AssemblyStem(names[named[i]]))
            return FormatString("entries %zu and %zu both name the assembly \"%s\"", named[i - 1], named[i],
                                ShownName(names[named[i]]).c_str());
    return core::string();
}
