/*
 * Keeps a growable array of assembly record pointers and searches it from the front, so the first
 * registered of two equal names wins. The array, its count and its capacity change together and
 * have no lock of their own, so registering and clearing must not overlap with lookups. The list
 * view points straight into the array: a later registration that grows it, or a clear, ends the
 * life of an older view.
 */
#include "Libraries/libcorvan/vm/Assembly.h"

#include "Libraries/libcorvan/utils/MemoryHooks.h"
#include "Libraries/libcorvan/vm/MetadataCache.h"

#include <cstdio>
#include <cstring>

namespace corvan::vm
{
namespace
{
const AssemblyRecord** s_Assemblies = nullptr;
size_t s_AssemblyCount = 0;
size_t s_AssemblyCapacity = 0;

bool HasExtension(const char* name, size_t length)
{
    // A shorter name has no room for a suffix, and `length - 4` would wrap round to a huge offset.
    if (length < 4)
        return false;
    const char* suffix = name + length - 4;
    return strcmp(suffix, ".dll") == 0 || strcmp(suffix, ".exe") == 0;
}

const AssemblyRecord* FindByImageName(const char* name)
{
    for (size_t i = 0; i < s_AssemblyCount; ++i)
    {
        const char* imageName = ImageName(ImageOfAssembly(s_Assemblies[i]));
        if (imageName != nullptr && strcmp(imageName, name) == 0)
            return s_Assemblies[i];
    }
    return nullptr;
}
} // namespace

void RegisterAssembly(const AssemblyRecord* assembly)
{
    if (assembly == nullptr)
        return;
    if (s_AssemblyCount == s_AssemblyCapacity)
    {
        // Capacity runs 16, 32, 64: the 17th assembly makes the array grow to 32.
        const size_t capacity = s_AssemblyCapacity == 0 ? 16 : s_AssemblyCapacity * 2;
        // The result goes to a local first, so a failure leaves the list's pointer and capacity as
        // they were; that one assembly is then not listed.
        void* grown = utils::HookRealloc(s_Assemblies, capacity * sizeof(*s_Assemblies));
        if (grown == nullptr)
        {
            fprintf(stderr, "Out of memory registering assembly %zu.\n", s_AssemblyCount);
            return;
        }
        s_Assemblies = static_cast<const AssemblyRecord**>(grown);
        s_AssemblyCapacity = capacity;
    }
    s_Assemblies[s_AssemblyCount++] = assembly;
}

AssemblyListView AssemblyList()
{
    return {s_Assemblies, s_AssemblyCount};
}

void ClearAssemblyList()
{
    utils::HookFree(s_Assemblies);
    s_Assemblies = nullptr;
    s_AssemblyCount = 0;
    s_AssemblyCapacity = 0;
}

const char* AssemblyName(const AssemblyRecord* assembly)
{
    return assembly != nullptr ? StringByIndex(assembly->aname.name_index) : nullptr;
}

const ImageRecord* ImageOfAssembly(const AssemblyRecord* assembly)
{
    return assembly != nullptr ? ImageByIndex(assembly->image_index) : nullptr;
}

const AssemblyRecord* AssemblyByName(const char* name)
{
    if (name == nullptr)
        return nullptr;
    for (size_t i = 0; i < s_AssemblyCount; ++i)
    {
        const char* assemblyName = AssemblyName(s_Assemblies[i]);
        if (assemblyName != nullptr && strcmp(assemblyName, name) == 0)
            return s_Assemblies[i];
    }
    return nullptr;
}

const AssemblyRecord* LoadAssemblyByName(const char* name)
{
    if (name == nullptr)
        return nullptr;
    if (const AssemblyRecord* assembly = AssemblyByName(name))
        return assembly;
    const size_t length = strlen(name);
    // The comparison is case-sensitive: "A.DLL" counts as having no extension and is retried as
    // "A.DLL.dll".
    if (HasExtension(name, length))
        return FindByImageName(name);

    // Retry with each extension; the extended name is found as an assembly name or as an image name.
    char* extended = static_cast<char*>(utils::HookMalloc(length + 5));
    if (extended == nullptr)
        return nullptr;
    memcpy(extended, name, length);
    const AssemblyRecord* found = nullptr;
    for (const char* suffix : {".dll", ".exe"})
    {
        // Five bytes take in the suffix's terminator. "Game" needs 4 + 5 = 9 bytes, and ".exe"
        // later overwrites ".dll" in place.
        memcpy(extended + length, suffix, 5);
        // The recursion is one level deep, since the extended name passes HasExtension and cannot
        // come back to this loop.
        found = LoadAssemblyByName(extended);
        if (found != nullptr)
            break;
    }
    utils::HookFree(extended);
    return found;
}
} // namespace corvan::vm
