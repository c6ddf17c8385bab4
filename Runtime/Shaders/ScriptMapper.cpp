/*
 * Keeps a table of shader references with their names and answers lookups by name. Entries stand
 * in ascending instance id, one per id, while a second array of positions orders them by name.
 * Add, and a reading Transfer that finds its field, both end by rebuilding that second array,
 * because an insertion shifts the positions it holds. FindShaderNamed searches the table and, on a
 * miss, tries once more under a replacement name from LegacyShaderNames. ScriptMapperInstance
 * supplies the mapper or null, and FindShaderNamed accepts either.
 */
#include "Runtime/Shaders/ScriptMapper.h"
#include <algorithm>
#include <cstring>
#include "Runtime/BaseClasses/GameManagerTable.h"
#include "Runtime/Serialize/TransferField.h"
#include "Runtime/Shaders/LegacyShaderNames.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/SerializedShaderTransferHelpers.h"

VELMO_DEFINE_NATIVE_CLASS(ScriptMapper, 94, &ProduceNativeObject<ScriptMapper>, nullptr, nullptr, nullptr)

namespace
{
// Every bit of the hidden-and-unsaved hide flags.
constexpr uint32_t kHiddenUnsavedFlags = 61;
}

void LinkScriptMapperClass()
{
}

template<class TF>
void ShaderNameEntry::Transfer(TF& transfer)
{
    TransferField(transfer, "first", first);
    TransferField(transfer, "second", second);
}

void NameToObjectMap::Add(Shader* shader, const char* name)
{
    // A null shader is entered under id 0, so a second null one is dropped as a duplicate,
    // whatever its name.
    Add(shader != nullptr ? shader->GetInstanceID() : 0, core::string(name));
}

// The first name given to an id stays. With ids 10 and 30 present, adding 20 stops at 30 and
// inserts before it; adding 30 again changes nothing.
void NameToObjectMap::Add(int32_t instanceID, const core::string& name)
{
    ShaderNameEntry* at = m_ObjectToName.begin();
    while (at != m_ObjectToName.end() && at->first.GetInstanceID() < instanceID)
        ++at;
    if (at != m_ObjectToName.end() && at->first.GetInstanceID() == instanceID)
        return;
    ShaderNameEntry entry;
    entry.first.SetInstanceID(instanceID);
    entry.second = name;
    m_ObjectToName.insert(at, entry);
    RebuildNameIndex();
}

void NameToObjectMap::RebuildNameIndex()
{
    m_ByName.clear_elements();
    for (uint32_t i = 0; i < m_ObjectToName.size(); ++i)
        m_ByName.push_back(i);
    EngineStringLess less;
    // Find's choice between entries of the same name depends on entry order, so the sort has to be
    // stable.
    std::stable_sort(m_ByName.begin(), m_ByName.end(),
                     [&](uint32_t a, uint32_t b) { return less(m_ObjectToName[a].second, m_ObjectToName[b].second); });
}

Shader* NameToObjectMap::Find(const core::string& name) const
{
    Shader* choice = nullptr;
    for (uint32_t index : m_ByName)
    {
        const ShaderNameEntry& entry = m_ObjectToName[index];
        // Sizes are compared first, so memcmp never reads past the shorter string.
        if (entry.second.size() != name.size() || memcmp(entry.second.data(), name.data(), name.size()) != 0)
            continue;
        Shader* shader = entry.first.Get();
        if (shader == nullptr)
            continue;
        // The first match that yields a shader is taken as it is; after that, only one lacking
        // some bit of the mask replaces it. So the last such match wins, and a shader with the
        // full mask is returned only when nothing better matches. Flags of 61 count as hidden, 60
        // do not.
        if (choice == nullptr || (shader->GetHideFlags() & kHiddenUnsavedFlags) != kHiddenUnsavedFlags)
            choice = shader;
    }
    return choice;
}

template<class TF>
void NameToObjectMap::Transfer(TF& transfer)
{
    if constexpr (TF::kIsReading)
    {
        // Stored entries arrive in the writer's order: rebuilt sorted, the first of a repeated reference kept.
        dynamic_array<ShaderNameEntry> stored(kMemTempAlloc);
        const int found = transfer.BeginField("m_ObjectToName", "map", &stored, 0);
        if (found != 0)
            TransferArrayBody(transfer, stored);
        transfer.EndField();
        // When the field is not found, the present entries and their index stay untouched.
        if (found != 0)
        {
            m_ObjectToName.clear_elements();
            for (const ShaderNameEntry& entry : stored)
            {
                // Stored ids 30, 10, 30 end up as 10, 30, with the name from the first 30.
                ShaderNameEntry* at = m_ObjectToName.begin();
                while (at != m_ObjectToName.end() && at->first.GetInstanceID() < entry.first.GetInstanceID())
                    ++at;
                if (at == m_ObjectToName.end() || at->first.GetInstanceID() != entry.first.GetInstanceID())
                    m_ObjectToName.insert(at, entry);
            }
            RebuildNameIndex();
        }
    }
    else
    {
        if (transfer.BeginField("m_ObjectToName", "map", &m_ObjectToName, 0) != 0)
            TransferArrayBody(transfer, m_ObjectToName);
        transfer.EndField();
    }
}

ScriptMapper::ScriptMapper(MemoryLabel label, ObjectCreationMode mode) : GlobalGameManager(label, mode), m_PreloadShaders(0) {}

template<class TransferFunction>
void ScriptMapper::Transfer(TransferFunction& transfer)
{
    GlobalGameManager::Transfer(transfer);
    // The unused-asset sweep does not see the mapper's shaders unless they are preloaded.
    if ((transfer.GetFlags() & 0x02000000u) == 0 || m_PreloadShaders != 0)
        TransferField(transfer, "m_Shaders", m_Shaders);
    // The member is a uint8_t but is transferred as a bool, so it goes through a local and is
    // copied back as 0 or 1 only when reading.
    bool preload = m_PreloadShaders != 0;
    TransferField(transfer, "m_PreloadShaders", preload);
    if constexpr (TransferFunction::kIsReading)
        m_PreloadShaders = preload ? 1 : 0;
}
VELMO_IMPLEMENT_OBJECT_TRANSFERS(ScriptMapper)

Shader* ScriptMapper::FindShaderNamed(const ScriptMapper* mapper, const core::string& name)
{
    if (mapper == nullptr)
        return nullptr;
    Shader* found = mapper->m_Shaders.Find(name);
    if (found != nullptr)
        return found;
    // Asked only after the exact name failed, so a shader still listed under an old name wins over
    // its replacement.
    const char* newName = LegacyShaderNames::NewNameFor(name.c_str());
    if (newName == nullptr)
        return nullptr;
    return mapper->m_Shaders.Find(core::string(newName));
}

ScriptMapper* ScriptMapperInstance()
{
    GameManager* manager = GameManagerInSlotIfLoaded(kScriptMapperSlot);
    // The static_cast below checks nothing itself, so the slot's manager must have exactly this
    // type record first.
    if (manager == nullptr || manager->GetTypeRecord() != ScriptMapper::GetTypeRecordStatic())
        return nullptr;
    return static_cast<ScriptMapper*>(manager);
}
