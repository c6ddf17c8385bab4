/*
 * Numbers shader keywords and converts between keyword sets and text. Names live in a map whose
 * keys are heap copies owned by the registry; an index is the map's size at insertion, so indices
 * run from 0 without gaps. Initialize() adds the built-in names first, which fixes their indices,
 * and any later name is added the first time IndexForName() sees it. Lookups share the lock and
 * only an insertion takes it exclusively. ParseNames and ToNames go through the registry, so they
 * need it initialised.
 */
#include "Runtime/GfxDevice/ShaderData/ShaderKeywords.h"
#include <algorithm>
#include <cstring>
#include <map>
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/Foundation/Utilities/RuntimeInitializeAndCleanup.h"
#include "Runtime/GfxDevice/ShaderData/RegistrySpinLock.h"

namespace
{
// Compares text, not addresses, so a caller's own string finds the registry's copy.
struct ByteLess
{
    bool operator()(const char* a, const char* b) const { return std::strcmp(a, b) < 0; }
};
typedef std::map<const char*, int32_t, ByteLess> KeywordMap;

KeywordMap* s_Keywords = nullptr;
RegistrySpinLock s_Lock;

// Position is index: SPOT gets 0 and EDITOR_VISUALIZATION 31. Reordering renumbers the keywords,
// and a duplicate would shift all that follow.
const char* const kBuiltinNames[kBuiltinShaderKeywordCount] = {
    "SPOT", "DIRECTIONAL", "DIRECTIONAL_COOKIE", "POINT", "POINT_COOKIE", "SHADOWS_DEPTH", "SHADOWS_SCREEN",
    "SHADOWS_CUBE", "SHADOWS_SOFT", "SHADOWS_SPLIT_SPHERES", "SHADOWS_SINGLE_CASCADE", "LIGHTMAP_ON",
    "DIRLIGHTMAP_COMBINED", "DYNAMICLIGHTMAP_ON", "LIGHTMAP_SHADOW_MIXING", "SHADOWS_SHADOWMASK", "FOG_LINEAR",
    "FOG_EXP", "FOG_EXP2", "_EMISSION", "VERTEXLIGHT_ON", "SOFTPARTICLES_ON", "VELMO_HDR_ON", "LOD_FADE_PERCENTAGE",
    "LOD_FADE_CROSSFADE", "INSTANCING_ON", "PROCEDURAL_INSTANCING_ON", "VELMO_SINGLE_PASS_STEREO",
    "ETC1_EXTERNAL_ALPHA", "STEREO_INSTANCING_ON", "STEREO_MULTIVIEW_ON", "EDITOR_VISUALIZATION",
};

// Called with the write lock held and the registry full.
void ReportRegistryFull(const char* name)
{
    core::string text(kMemString);
    char head[160];
    snprintf(head, sizeof(head), "Maximum number (%i) of shader keywords exceeded, keyword ", int(kMaxShaderKeywords));
    text += head;
    text += name;
    text += " will be ignored.\nYou will have to delete some shaders or make them use less keywords.\nKeywords used in project now:";
    // Walks the map without locking, because the caller is the writer; LockShared() here would
    // never return.
    for (const auto& entry : *s_Keywords)
    {
        text += " ";
        text += entry.first;
    }
    LogMessageOnce(text.c_str(), kLogModeScriptError, 0);
}
}  // namespace

namespace ShaderKeywordNames
{
// Finds or registers a name. Null, empty or unregistrable names give kInvalidShaderKeyword.
int32_t IndexForName(const char* name)
{
    if (name == nullptr || name[0] == '\0' || s_Keywords == nullptr)
        return kInvalidShaderKeyword;
    {
        RegistrySpinLock::SharedScope read(s_Lock);
        auto found = s_Keywords->find(name);
        if (found != s_Keywords->end())
            return found->second;
    }
    // The copy is made before the exclusive lock is taken, so other threads don't spin through an
    // allocation.
    const size_t length = std::strlen(name);
    char* copy = static_cast<char*>(VELMO_MALLOC_ALIGNED(kMemShader, length + 1, 16));
    std::memcpy(copy, name, length + 1);
    RegistrySpinLock::ExclusiveScope write(s_Lock);
    // Searched again because another thread may have added the name between the two locks; its
    // index wins and the copy is dropped.
    auto found = s_Keywords->find(copy);
    if (found != s_Keywords->end())
    {
        VELMO_FREE(kMemShader, copy);
        return found->second;
    }
    if (s_Keywords->size() >= kMaxShaderKeywords)
    {
        VELMO_FREE(kMemShader, copy);
        ReportRegistryFull(name);
        return kInvalidShaderKeyword;
    }
    // Single entries are never removed, so the size is always the next unused index.
    const int32_t index = static_cast<int32_t>(s_Keywords->size());
    s_Keywords->emplace(copy, index);
    return index;
}

// The map is ordered by name, so this scans it linearly. An unknown index gives an empty string.
core::string NameForIndex(int32_t index)
{
    if (s_Keywords != nullptr && index >= 0)
    {
        RegistrySpinLock::SharedScope read(s_Lock);
        for (const auto& entry : *s_Keywords)
            if (entry.second == index)
                return core::string(entry.first, kMemString);
    }
    return core::string(kMemString);
}

int32_t Count()
{
    if (s_Keywords == nullptr)
        return 0;
    RegistrySpinLock::SharedScope read(s_Lock);
    return static_cast<int32_t>(s_Keywords->size());
}

void Initialize()
{
    if (s_Keywords != nullptr)
        return;
    s_Keywords = VELMO_NEW(KeywordMap, kMemShader)();
    for (const char* name : kBuiltinNames)
        IndexForName(name);
}

void Cleanup()
{
    if (s_Keywords == nullptr)
        return;
    // The map holds bare pointers and would not free the texts itself.
    for (const auto& entry : *s_Keywords)
        VELMO_FREE(kMemShader, const_cast<char*>(entry.first));
    VELMO_DELETE(s_Keywords, kMemShader);
    s_Keywords = nullptr;
}

const char* BuiltinName(int32_t index)
{
    return index >= 0 && index < kBuiltinShaderKeywordCount ? kBuiltinNames[index] : "";
}
}  // namespace ShaderKeywordNames

// Replaces the set's contents; null text leaves it empty. Names not seen before are registered as
// a side effect.
void ShaderKeywordSet::ParseNames(const char* text, ShaderKeywordSet& set)
{
    set.Clear();
    if (text == nullptr)
        return;
    const size_t length = std::strlen(text);
    char stackBuffer[2000];
    // Scratch must hold the longest possible word, which is the whole text, plus its terminator.
    // Up to 1998 characters fit the stack buffer's limit.
    char* scratch = length + 1 <= sizeof(stackBuffer) - 1 ? stackBuffer
                                                          : static_cast<char*>(VELMO_MALLOC(kMemTempAlloc, length + 1));
    size_t start = 0;
    while (start < length)
    {
        size_t end = start;
        while (end < length && text[end] != ' ')
            ++end;
        // Skips the empty words that repeated spaces produce: "FOG_EXP  SPOT" enables indices 17
        // and 0 and nothing for the gap.
        if (end > start)
        {
            std::memcpy(scratch, text + start, end - start);
            scratch[end - start] = '\0';
            set.Enable(ShaderKeywordNames::IndexForName(scratch));
        }
        start = end + 1;
    }
    if (scratch != stackBuffer)
        VELMO_FREE(kMemTempAlloc, scratch);
}

void ShaderKeywordSet::ToNames(const ShaderKeywordSet& set, std::vector<core::string>& names)
{
    names.clear();
    for (int32_t i = 0; i < kMaxShaderKeywords; ++i)
        if (set.IsEnabled(i))
            names.push_back(ShaderKeywordNames::NameForIndex(i));
    // Sorting by bytes makes the result independent of the order in which keywords were
    // registered.
    std::sort(names.begin(), names.end(),
              [](const core::string& a, const core::string& b) { return std::strcmp(a.c_str(), b.c_str()) < 0; });
}

void ShaderKeywordSet::ToString(const ShaderKeywordSet& set, core::string& text)
{
    std::vector<core::string> names;
    ToNames(set, names);
    JoinWithSpaces(names, text);
}

void JoinWithSpaces(const std::vector<core::string>& names, core::string& text)
{
    text.clear();
    // Counts one separator per name, one more than is written, so the appends fit the reserved
    // space.
    size_t total = 0;
    for (const core::string& name : names)
        total += name.size() + 1;
    text.reserve(total);
    for (size_t i = 0; i < names.size(); ++i)
    {
        if (i != 0)
            text += ' ';
        text += names[i];
    }
}

namespace
{
// Ties the registry to the runtime's start and clean-up; outside that span lookups return the
// invalid index.
RegisterRuntimeInitializeAndCleanup s_ShaderKeywordsRegistration([](void*) { ShaderKeywordNames::Initialize(); },
                                                                 [](void*) { ShaderKeywordNames::Cleanup(); });
}
