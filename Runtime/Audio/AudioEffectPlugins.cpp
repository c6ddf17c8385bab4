/*
 * Keeps one process-wide list of effect plug-ins and turns its entries into kit units.
 * GetEffectPlugins rebuilds the list from the registered library functions on every query made
 * while audio is enabled, and the lookups by flag and by name both go through it, so a pointer to
 * an entry holds only until a later refresh drops it. A wrapper is counted: its entry holds one
 * reference and each unit another, so a unit can outlive its entry. The lists and counts take no
 * lock.
 */
#include "Runtime/Audio/AudioEffectPlugins.h"
#include <algorithm>
#include <cstring>
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"

namespace
{
dynamic_array<EffectPluginLibrary>& Libraries()
{
    static dynamic_array<EffectPluginLibrary> libraries(kMemAudio);
    return libraries;
}

dynamic_array<EffectPluginRef*>& Entries()
{
    static dynamic_array<EffectPluginRef*> entries(kMemAudio);
    return entries;
}

// A name is at most its 32 bytes: one that fills them without a terminator is still compared only that far.
bool SameName(const char* a, const char* b)
{
    return std::strncmp(a, b, kEffectPluginNameBytes) == 0;
}

// Copies at most size - 1 bytes and always terminates.
void CopyText(char* to, const char* from, size_t size)
{
    // The size must be at least 1, since size - 1 would wrap at 0. A 20-character text going into
    // 16 bytes keeps 15 and the terminator.
    const size_t length = strnlen(from, size - 1);
    std::memcpy(to, from, length);
    to[length] = '\0';
}

bool AudioDisabled()
{
    // Without a manager audio counts as enabled, so the list can be built before one is loaded.
    const AudioManager* manager = GetAudioManagerIfExists();
    return manager != nullptr && manager->Settings().disableAudio;
}
}  // namespace

void EffectPluginWrapper::Release()
{
    // The count starts at 0 and the entry's constructor takes the first reference. Nothing may
    // touch the wrapper after its last release.
    if (--refCount <= 0)
        VELMO_DELETE(this, kMemAudio);
}

EffectPluginRef::EffectPluginRef(const EffectPluginDefinition& definition)
{
    EffectPluginWrapper* wrapper = VELMO_NEW(EffectPluginWrapper, kMemAudio)();
    wrapper->definition = definition;
    // A null array or a negative count becomes 0 parameters, and the copy's count is corrected to
    // match, so a loop over it never reads a missing array.
    const int32_t count = definition.parameters != nullptr && definition.parameterCount > 0 ? definition.parameterCount : 0;
    wrapper->definition.parameterCount = count;
    // Every array is sized before any pointer into it is taken.
    wrapper->parameters.resize_uninitialized(static_cast<size_t>(count));
    wrapper->kitParameters.resize_uninitialized(static_cast<size_t>(count));
    wrapper->parameterTexts.resize_initialized(static_cast<size_t>(count), core::string());
    for (int32_t i = 0; i < count; ++i)
    {
        const EffectPluginParameterDefinition& from = definition.parameters[i];
        wrapper->parameters[i] = from;
        wrapper->parameterTexts[i] = from.description != nullptr ? from.description : "";
        AudioKit::DSPParameterDescription& kit = wrapper->kitParameters[i];
        kit = AudioKit::DSPParameterDescription{};
        kit.minimum = from.minimum;
        kit.maximum = from.maximum;
        kit.defaultValue = from.defaultValue;
        CopyText(kit.name, from.name, sizeof(kit.name));
        CopyText(kit.label, from.unit, sizeof(kit.label));
        // The kit gets a bare pointer into the wrapper's own text, which stays put because the
        // array is not resized again.
        kit.description = wrapper->parameterTexts[i].c_str();
    }
    // The copied definition still points at the plug-in's array here; from now on it points at the
    // wrapper's copy.
    wrapper->definition.parameters = count > 0 ? wrapper->parameters.data() : nullptr;
    CopyText(wrapper->description.name, definition.name, sizeof(wrapper->description.name));
    wrapper->description.numParameters = count;
    wrapper->description.parameters = count > 0 ? wrapper->kitParameters.data() : nullptr;
    FillEffectPluginCallbacks(wrapper->description);
    wrapper->Retain();
    m_Wrapper = wrapper;
}

EffectPluginRef::EffectPluginRef(int32_t builtInType) : m_BuiltInType(builtInType) {}

EffectPluginRef::~EffectPluginRef()
{
    if (m_Wrapper != nullptr)
        m_Wrapper->Release();
}

AudioKit::DSP* CreateEffectDSP(EffectPluginRef& plugin, AudioKit::System* system, void* ownerData, float* sideChain, void* ownerParameters,
                               SpatializerData** spatializerDataOut)
{
    if (system == nullptr)
        return nullptr;
    EffectPluginWrapper* wrapper = plugin.Wrapper();
    // The kit makes no units by type.
    if (plugin.BuiltInType() != 0 || wrapper == nullptr)
        return nullptr;
    EffectPluginState* state = static_cast<EffectPluginState*>(VELMO_MALLOC_NULL(kMemAudio, sizeof(EffectPluginState)));
    if (state == nullptr)
        return nullptr;
    // Zeroing matters later: flags is only or-ed into, and a null spatializerData means that
    // create allocated none.
    std::memset(state, 0, sizeof(EffectPluginState));
    state->structSize = kEffectPluginStatePublicSize;
    state->ownerData = ownerData;
    wrapper->Retain();
    state->wrapper = wrapper;
    state->sideChainBuffer = sideChain;
    state->ownerParameters = ownerParameters;
    state->clockRecord = &GetAudioClockRecord();
    state->hostVersion = kEffectPluginHostVersion;
    if ((wrapper->definition.flags & EffectPluginDefinition::kSideChainTarget) != 0)
        state->flags |= EffectPluginState::kSideChainTargetFlag;
    // The description is shared by all units of this wrapper, so the state is lent to it just for
    // the create callback and taken back right after. Two creations from one wrapper must not
    // overlap.
    wrapper->description.userData = state;
    AudioKit::DSP* unit = nullptr;
    const AudioKit::Result result = system->createDSP(&wrapper->description, &unit);
    wrapper->description.userData = nullptr;
    if (result != AudioKit::kOk || unit == nullptr)
    {
        // The kit ran no release for a unit it did not make: what create may have allocated goes here.
        if (state->spatializerData != nullptr)
            VELMO_FREE(kMemAudio, state->spatializerData);
        wrapper->Release();
        VELMO_FREE(kMemAudio, state);
        return nullptr;
    }
    // Set only now, so the plug-in's create callback runs with a null unit.
    state->unit = unit;
    // Left unwritten when there is no such data: the caller must set its variable beforehand.
    if (spatializerDataOut != nullptr && state->spatializerData != nullptr)
        *spatializerDataOut = state->spatializerData;
    return unit;
}

EffectPluginState* EffectPluginStateOf(AudioKit::DSP* unit)
{
    void* data = nullptr;
    if (unit == nullptr || unit->getUserData(&data) != AudioKit::kOk)
        return nullptr;
    return static_cast<EffectPluginState*>(data);
}

void RegisterEffectPluginLibrary(EffectPluginLibrary library)
{
    dynamic_array<EffectPluginLibrary>& libraries = Libraries();
    if (library != nullptr && std::find(libraries.begin(), libraries.end(), library) == libraries.end())
        libraries.push_back(library);
}

void UnregisterEffectPluginLibrary(EffectPluginLibrary library)
{
    // Entries made from the library stay listed until the next GetEffectPlugins finds nothing that
    // defines them.
    dynamic_array<EffectPluginLibrary>& libraries = Libraries();
    for (size_t i = 0; i < libraries.size();)
        if (libraries[i] == library)
            libraries.erase(libraries.begin() + i);
        else
            ++i;
}

EffectPluginRef** GetEffectPlugins(size_t* count)
{
    *count = 0;
    if (AudioDisabled())
        return nullptr;
    dynamic_array<EffectPluginRef*>& entries = Entries();
    if (entries.capacity() == 0)
        entries.reserve(1024);
    // Mark and sweep: entries of a kit type count as seen, plug-in entries must be found again
    // below.
    for (EffectPluginRef* entry : entries)
        entry->m_Seen = entry->BuiltInType() != 0;
    for (EffectPluginLibrary library : Libraries())
    {
        size_t defined = 0;
        const EffectPluginDefinition* definitions = library(&defined);
        for (size_t i = 0; definitions != nullptr && i < defined; ++i)
        {
            // An entry already there is kept as it is, even when the definition now carries other
            // values under the same name.
            auto found = std::find_if(entries.begin(), entries.end(), [&](const EffectPluginRef* e) {
                return e->Definition() != nullptr && SameName(e->Definition()->name, definitions[i].name);
            });
            if (found != entries.end())
                (*found)->m_Seen = true;
            else
                entries.push_back(VELMO_NEW(EffectPluginRef, kMemAudio)(definitions[i]));
        }
    }
    for (size_t i = 0; i < entries.size();)
        if (!entries[i]->m_Seen)
        {
            // The last entry fills the gap and i stays, so that it is checked too: with A unseen,
            // A B C becomes C B.
            VELMO_DELETE(entries[i], kMemAudio);
            entries[i] = entries.back();
            entries.pop_back();
        }
        else
            ++i;
    *count = entries.size();
    return entries.empty() ? nullptr : entries.data();
}

void GetEffectPluginsWithFlags(dynamic_array<EffectPluginRef*>& list, uint32_t flags)
{
    size_t count = 0;
    EffectPluginRef** entries = GetEffectPlugins(&count);
    for (size_t i = 0; i < count; ++i)
        if (entries[i]->Definition() != nullptr && (entries[i]->Definition()->flags & flags) != 0)
            list.push_back(entries[i]);
}

EffectPluginRef* FindEffectPluginByName(const char* name)
{
    if (name == nullptr)
        return nullptr;
    size_t count = 0;
    EffectPluginRef** entries = GetEffectPlugins(&count);
    for (size_t i = 0; i < count; ++i)
        if (entries[i]->Definition() != nullptr && SameName(entries[i]->Definition()->name, name))
            return entries[i];
    return nullptr;
}

void ClearEffectPlugins()
{
    for (EffectPluginRef* entry : Entries())
        VELMO_DELETE(entry, kMemAudio);
    Entries().clear();
}
