#include "Runtime/Audio/AudioEffectPlugins.h"
#include <algorithm>
#include <cstring>

namespace
{
std::vector<EffectPluginLibrary>& Libraries()
{
    static std::vector<EffectPluginLibrary> libraries;
    return libraries;
}

std::vector<EffectPluginEntry>& Entries()
{
    static std::vector<EffectPluginEntry> entries;
    return entries;
}

// A name is at most its 32 bytes: one that fills them without a terminator is still compared only that far.
bool SameName(const char* a, const char* b)
{
    return std::strncmp(a, b, kEffectPluginNameBytes) == 0;
}
}  // namespace

void RegisterEffectPluginLibrary(EffectPluginLibrary library)
{
    std::vector<EffectPluginLibrary>& libraries = Libraries();
    if (library != nullptr && std::find(libraries.begin(), libraries.end(), library) == libraries.end())
        libraries.push_back(library);
}

void UnregisterEffectPluginLibrary(EffectPluginLibrary library)
{
    std::vector<EffectPluginLibrary>& libraries = Libraries();
    libraries.erase(std::remove(libraries.begin(), libraries.end(), library), libraries.end());
}

const std::vector<EffectPluginEntry>& GetEffectPlugins()
{
    std::vector<EffectPluginEntry>& entries = Entries();
    for (EffectPluginEntry& entry : entries)
        entry.seen = false;
    for (EffectPluginLibrary library : Libraries())
    {
        size_t count = 0;
        const EffectPluginDefinition* definitions = library(&count);
        for (size_t i = 0; definitions != nullptr && i < count; ++i)
        {
            auto found = std::find_if(entries.begin(), entries.end(), [&](const EffectPluginEntry& e) { return SameName(e.definition.name, definitions[i].name); });
            if (found != entries.end())
            {
                found->seen = true;
                continue;
            }
            EffectPluginEntry entry{definitions[i], true};
            entries.push_back(entry);
        }
    }
    for (size_t i = 0; i < entries.size();)
        if (!entries[i].seen)
        {
            entries[i] = entries.back();
            entries.pop_back();
        }
        else
            ++i;
    return entries;
}

const EffectPluginDefinition* FindEffectDefinitionByName(const char* name)
{
    if (name == nullptr)
        return nullptr;
    for (const EffectPluginEntry& entry : GetEffectPlugins())
        if (SameName(entry.definition.name, name))
            return &entry.definition;
    return nullptr;
}
