/*
 * Gives shader property names 32-bit ids and finds names again by id or by hash. IdForName hands a
 * name to Register, which looks it up under a shared lock and adds a new one under an exclusive
 * lock. Until Initialize has created the registry, requests wait in a fixed queue that Initialize
 * replays. Dense ids index the names array directly, while built-in ids carry their kind in the
 * top two bits and are resolved through the built-in tables. Cleanup frees the copied names and
 * ends the numbering.
 */
#include "Runtime/GfxDevice/ShaderData/ShaderPropertyNames.h"
#include <cstring>
#include <map>
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/Foundation/Utilities/RuntimeInitializeAndCleanup.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"
#include "Runtime/GfxDevice/ShaderData/BuiltinShaderValueNames.h"
#include "Runtime/GfxDevice/ShaderData/CachedShaderPropertyId.h"
#include "Runtime/GfxDevice/ShaderData/RegistrySpinLock.h"

namespace
{
const char* const kNoName = "<noninit>";

// Orders by text rather than by address, so a caller's own string finds the registry's copy.
struct StrcmpLess
{
    bool operator()(const char* a, const char* b) const { return std::strcmp(a, b) < 0; }
};

struct PropertyNameRegistry
{
    // Owns the copied strings that serve as keys, built-in names included; Cleanup frees them
    // through this map.
    std::map<const char*, int32_t, StrcmpLess> ids;
    // Shares the key pointers of the dense names: names[id] is the name of dense id, so
    // nextDenseId must equal the array's size after each registration.
    dynamic_array<const char*> names{kMemDynamicArray};
    int32_t nextDenseId = 0;
};

struct PendingRequest
{
    // The caller's variable, which must still exist when Initialize writes through it; the name is
    // also kept only as a pointer.
    int32_t* id;
    const char* name;
};

PropertyNameRegistry* s_Registry = nullptr;
RegistrySpinLock s_Lock;
PendingRequest s_Pending[kShaderPropertyMaxPending];
int s_PendingCount = 0;

char* CopyName(const char* name)
{
    size_t length = std::strlen(name);
    char* copy = static_cast<char*>(VELMO_MALLOC(kMemShader, length + 1));
    std::memcpy(copy, name, length + 1);
    return copy;
}

bool FindBuiltin(const char* name, int32_t& id)
{
    int32_t index = -1;
    if (FindBuiltinVectorName(name, index))
        id = MakeBuiltinPropertyId(kPropertyIdBuiltinVector, index);
    else if (FindBuiltinMatrixName(name, index))
        id = MakeBuiltinPropertyId(kPropertyIdBuiltinMatrix, index);
    else if (FindBuiltinTextureName(name, index))
        id = MakeBuiltinPropertyId(kPropertyIdBuiltinTexture, index);
    else
        return false;
    return true;
}

void Register(int32_t& id, const char* name)
{
    // Mirrors NameForId, which returns this text for -1, so the placeholder never takes a dense
    // id.
    if (std::strcmp(name, kNoName) == 0)
    {
        id = -1;
        return;
    }
    {
        RegistrySpinLock::SharedScope read(s_Lock);
        auto found = s_Registry->ids.find(name);
        if (found != s_Registry->ids.end())
        {
            id = found->second;
            return;
        }
    }
    int32_t newId = -1;
    bool builtin = FindBuiltin(name, newId);
    char* copy = CopyName(name);
    RegistrySpinLock::ExclusiveScope write(s_Lock);
    if (!builtin)
        newId = s_Registry->nextDenseId++;
    auto inserted = s_Registry->ids.emplace(copy, newId);
    if (!inserted.second)
    {
        // Another thread registered the name since the lookup above.
        VELMO_FREE(kMemShader, copy);
        // Gives the unused number back. The exclusive lock is still held, so no other thread has
        // taken a later one and the ids stay free of gaps.
        if (!builtin)
            --s_Registry->nextDenseId;
        id = inserted.first->second;
        return;
    }
    // Built-in names stay out of the array, since pushing one would shift later dense ids off
    // their index.
    if (!builtin)
        s_Registry->names.push_back(copy);
    id = newId;
}
}  // namespace

namespace ShaderPropertyNames
{
void IdForName(int32_t& id, const char* name)
{
    if (name == nullptr)
        name = "";
    if (s_Registry == nullptr)
    {
        if (s_PendingCount < kShaderPropertyMaxPending)
            s_Pending[s_PendingCount++] = PendingRequest{&id, name};
        return;
    }
    Register(id, name);
}

const char* NameForId(int32_t id)
{
    // Must come before the switch: -1 has both top bits set and would pass for a built-in texture.
    if (id == -1)
        return kNoName;
    int32_t index = ShaderPropertyIdIndex(id);
    switch (ShaderPropertyIdKindOf(id))
    {
        case kPropertyIdBuiltinVector: return GetBuiltinVectorName(index);
        case kPropertyIdBuiltinMatrix: return GetBuiltinMatrixName(index);
        case kPropertyIdBuiltinTexture: return GetBuiltinTextureName(index);
        case kPropertyIdDense: break;
    }
    if (s_Registry == nullptr)
        return kNoName;
    RegistrySpinLock::SharedScope read(s_Lock);
    // Later registrations may reallocate the array, but the strings stay in place, so the returned
    // pointer outlives the lock.
    if (id >= 0 && size_t(id) < s_Registry->names.size())
        return s_Registry->names[id];
    return kNoName;
}

uint32_t HashName(const char* name)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(name); *p != 0; ++p)
    {
        crc ^= *p;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    // An empty name gives 0, because the complement of the all-ones start value has no bits set.
    return ~crc & 0x0FFFFFFFu;
}

void IdForNameHash(int32_t& id, uint32_t hash)
{
    id = -1;
    if (s_Registry == nullptr)
        return;
    RegistrySpinLock::SharedScope read(s_Lock);
    for (const auto& entry : s_Registry->ids)
        if (HashName(entry.first) == hash)
            id = entry.second;
}

void Initialize()
{
    if (s_Registry != nullptr)
        return;
    s_Registry = VELMO_NEW(PropertyNameRegistry, kMemShader)();
    int32_t emptyId = -1;
    Register(emptyId, "");
    CachedShaderPropertyId::ResolveRecordsAtRegistryStart();
    // Replays in request order through the normal path, so two queued requests for one name
    // receive the same id.
    for (int i = 0; i < s_PendingCount; ++i)
        Register(*s_Pending[i].id, s_Pending[i].name);
    s_PendingCount = 0;
}

void Cleanup()
{
    if (s_Registry == nullptr)
        return;
    // Ids kept in code would name other properties once the next start numbers the names again.
    CachedShaderPropertyId::ForgetAllIds();
    for (const auto& entry : s_Registry->ids)
        VELMO_FREE(kMemShader, const_cast<char*>(entry.first));
    VELMO_DELETE(s_Registry, kMemShader);
    s_Registry = nullptr;
    ReleaseBuiltinShaderValueNames();
}

bool IsInitialized()
{
    return s_Registry != nullptr;
}
}  // namespace ShaderPropertyNames

int32_t ShaderPropertyIdForName(const char* name)
{
    if (!ShaderPropertyNames::IsInitialized())
        ShaderPropertyNames::Initialize();
    int32_t id = -1;
    ShaderPropertyNames::IdForName(id, name);
    return id;
}

namespace
{
// The registry starts with the engine's runtime initialise pass and stops at its clean-up.
RegisterRuntimeInitializeAndCleanup s_ShaderPropertyNamesRegistration([](void*) { ShaderPropertyNames::Initialize(); },
                                                                      [](void*) { ShaderPropertyNames::Cleanup(); });
}
