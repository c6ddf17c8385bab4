/*
 * Maps tag text to numbers through one heap-allocated map whose keys are copies it owns. A lookup
 * first searches under the shared lock and takes the exclusive lock only to insert a name it did
 * not find. Initialize creates the map, reserves id 0 and then registers the built-in names
 * through the same lookup, filling the two id tables that the accessors hand out. Cleanup frees
 * the keys and the map; the runtime's initialise and clean-up passes call both.
 */
#include "Runtime/GfxDevice/ShaderData/ShaderTagNames.h"
#include <cstring>
#include <map>
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/Foundation/Utilities/RuntimeInitializeAndCleanup.h"
#include "Runtime/Foundation/Utilities/StringComparison.h"
#include "Runtime/GfxDevice/ShaderData/RegistrySpinLock.h"

namespace
{
// The keys are raw pointers, so without this comparator the map would order them by address and
// miss equal text stored elsewhere.
struct CaseInsensitiveLess
{
    bool operator()(const char* a, const char* b) const { return CompareCaseInsensitive(a, b) < 0; }
};

typedef std::map<const char*, int32_t, CaseInsensitiveLess> TagMap;

TagMap* s_Tags = nullptr;
RegistrySpinLock s_Lock;
ShaderBuiltinTagIds s_Builtin{};
int32_t s_LightModes[kLightModeCount] = {};
}  // namespace

namespace ShaderTagNames
{
// The name is copied between the two locks, so the caller's buffer need not outlive the call.
// Without a registry the result is 0, the same as for an empty name.
int32_t IdForName(const char* name)
{
    if (name == nullptr || name[0] == 0 || s_Tags == nullptr)
        return 0;
    {
        RegistrySpinLock::SharedScope read(s_Lock);
        auto found = s_Tags->find(name);
        if (found != s_Tags->end())
            return found->second;
    }
    size_t length = std::strlen(name);
    char* copy = static_cast<char*>(VELMO_MALLOC(kMemShader, length + 1));
    std::memcpy(copy, name, length + 1);
    RegistrySpinLock::ExclusiveScope write(s_Lock);
    // The size is read before the insertion, so with 27 entries a new name gets id 27. If another
    // thread registered the name after the shared search, emplace keeps that entry, the spare copy
    // is freed and the existing id is returned.
    auto inserted = s_Tags->emplace(copy, int32_t(s_Tags->size()));
    if (!inserted.second)
        VELMO_FREE(kMemShader, copy);
    return inserted.first->second;
}

// The map is ordered by name, so finding an id walks every entry in the worst case.
core::string NameForId(int32_t id)
{
    if (id == 0)
        return core::string();
    if (s_Tags != nullptr)
    {
        RegistrySpinLock::SharedScope read(s_Lock);
        for (const auto& entry : *s_Tags)
            if (entry.second == id)
                return core::string(entry.first, kMemString);
    }
    return core::string("<unknown tag>", kMemString);
}

void Initialize()
{
    if (s_Tags != nullptr)
        return;
    s_Tags = VELMO_NEW(TagMap, kMemShader)();
    // The first registered name takes id 0 as the number of names before it.
    {
        char* invalid = static_cast<char*>(VELMO_MALLOC(kMemShader, 10));
        std::memcpy(invalid, "<invalid>", 10);
        s_Tags->emplace(invalid, 0);
    }
    // Pointers and names pair up by position, so both lists must change together.
    int32_t* const builtin[] = {&s_Builtin.lightMode, &s_Builtin.shadowCaster, &s_Builtin.shadowCollector, &s_Builtin.vertex, &s_Builtin.vertexLM,
                                &s_Builtin.vertexLMRGBM, &s_Builtin.trueValue, &s_Builtin.queue, &s_Builtin.requireOptions,
                                &s_Builtin.forceNoShadowCasting, &s_Builtin.ignoreProjector, &s_Builtin.shadowSupport, &s_Builtin.passFlags,
                                &s_Builtin.renderType, &s_Builtin.disableBatching, &s_Builtin.lodFading, &s_Builtin.renderPipeline};
    const char* const names[] = {"LIGHTMODE", "SHADOWCASTER", "SHADOWCOLLECTOR", "Vertex", "VertexLM", "VertexLMRGBM", "true", "QUEUE",
                                 "REQUIREOPTIONS", "FORCENOSHADOWCASTING", "IGNOREPROJECTOR", "SHADOWSUPPORT", "PASSFLAGS", "RenderType",
                                 "DisableBatching", "LodFading", "RenderPipeline"};
    for (size_t i = 0; i < sizeof(names) / sizeof(names[0]); ++i)
        *builtin[i] = IdForName(names[i]);
    // Names already registered above keep their ids: "VERTEX" matches "Vertex" and gets 4, while
    // "ALWAYS" is new.
    const char* const lightModes[kLightModeCount] = {"ALWAYS", "VERTEX", "VERTEXLM", "VERTEXLMRGBM", "FORWARDBASE", "FORWARDADD", "PREPASSBASE",
                                                     "PREPASSFINAL", "SHADOWCASTER", "SHADOWCOLLECTOR", "DEFERRED", "META", "MOTIONVECTORS",
                                                     "NEVEREXECUTED"};
    for (int i = 0; i < kLightModeCount; ++i)
        s_LightModes[i] = IdForName(lightModes[i]);
}

void Cleanup()
{
    if (s_Tags == nullptr)
        return;
    for (const auto& entry : *s_Tags)
        VELMO_FREE(kMemShader, const_cast<char*>(entry.first));
    VELMO_DELETE(s_Tags, kMemShader);
    s_Tags = nullptr;
}

const ShaderBuiltinTagIds& BuiltinTags() { return s_Builtin; }
const int32_t* LightModeTagIds() { return s_LightModes; }
}  // namespace ShaderTagNames

namespace
{
RegisterRuntimeInitializeAndCleanup s_ShaderTagNamesRegistration([](void*) { ShaderTagNames::Initialize(); }, [](void*) { ShaderTagNames::Cleanup(); });
}
