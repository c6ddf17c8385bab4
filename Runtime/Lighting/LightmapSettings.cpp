/*
 * Keeps the lightmaps, realtime atlas mapping and light probes of the loaded scenes, and the table
 * of texture ids built from them. Scenes loaded on top append their lightmaps to one list, with a
 * range per scene, and their renderers' indices are shifted to match; unloading a scene cuts its
 * range out and shifts the later indices back. The table sits in a reference-counted block that
 * others can acquire, and it is copied before a write whenever someone else holds it. After a
 * change to the lightmap list the table must be rebuilt, because it stores ids and not references.
 * Scene callbacks, registered with the class, drive the merging, unloading and handover.
 */
#include "Runtime/Lighting/LightmapSettings.h"
#include <algorithm>
#include "Runtime/BaseClasses/GameManagerTable.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Utilities/EngineCallbacks.h"
#include "Runtime/Graphics/Mesh/Renderer.h"
#include "Runtime/Graphics/Texture/BuiltinTextures.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/SceneManager/LoadedScene.h"
#include "Runtime/Serialize/PostLoadQueue.h"

namespace
{
void InitializeLightmapSettingsClass()
{
    RegisterLightmapSettingsSceneCallbacks();
}

void CleanupLightmapSettingsClass()
{
    UnregisterLightmapSettingsSceneCallbacks();
}

// The settings own the reference of the block made here and give it up in their destructor.
SharedLightmapData* NewSharedData()
{
    SharedLightmapData* data = new SharedLightmapData();
    data->tables.lightmapsMode = kLightmapsDirectional;
    data->tables.secondMode = 1;
    return data;
}

// An unset or unresolvable texture becomes the black texture, so a table entry has a usable id in
// every slot. The flag tells the caller which of the two it got.
int32_t TextureIdOrBlack(const PPtr<Texture2D>& reference, bool& resolved)
{
    const Texture2D* texture = reference.Get();
    resolved = texture != nullptr;
    return texture != nullptr ? texture->GetTextureID() : BuiltinTextures::BlackTextureId();
}

// Adds to the index unless it is one of the markers (0xFFFE, 0xFFFF); the sum stays below them.
uint16_t OffsetIndex(uint16_t index, int32_t offset)
{
    if (index >= kLightmapIndexNotLightmapped)
        return index;
    // The sum is made in 32 bits so that it cannot wrap round to a small valid index. With offset
    // 3, index 2 becomes 5; index 65530 with offset 10 gives 65540, which is past the limit and
    // becomes the "not lightmapped" marker.
    const int32_t moved = int32_t(index) + offset;
    return moved >= 0 && moved < kLightmapIndexNotLightmapped ? uint16_t(moved) : uint16_t(kLightmapIndexNotLightmapped);
}
}  // namespace

VELMO_DEFINE_NATIVE_CLASS(LightmapSettings, 157, &ProduceNativeObject<LightmapSettings>, &InitializeLightmapSettingsClass, nullptr,
                          &CleanupLightmapSettingsClass)

void SharedLightmapData::Release()
{
    // The release order publishes this holder's last accesses, and the fence makes the last holder
    // see them all before it deletes the block.
    if (references.fetch_sub(1, std::memory_order_release) == 1)
    {
        std::atomic_thread_fence(std::memory_order_acquire);
        delete this;
    }
}

const char* LightmapsModeName(int32_t mode)
{
    return mode == kLightmapsNonDirectional ? "Non-Directional" : "Directional";
}

LightmapSettings::LightmapSettings(MemoryLabel label, ObjectCreationMode mode) : LevelGameManager(label, mode), m_SharedData(NewSharedData())
{
}

LightmapSettings::~LightmapSettings()
{
    // Drops just the settings' own reference; a block that someone acquired lives on until they
    // release it.
    m_SharedData->Release();
}

// Null when the slot is empty or holds a manager of another class, so callers must check.
LightmapSettings* LightmapSettings::Instance()
{
    GameManager* manager = GameManagerInSlotIfLoaded(kLightmapSettingsSlot);
    return manager != nullptr && manager->Is<LightmapSettings>() ? static_cast<LightmapSettings*>(manager) : nullptr;
}

// The caller owns the added reference and must call Release. While it is held, the writers here
// work on a copy, so the holder's tables stay as they were.
SharedLightmapData* LightmapSettings::AcquireSharedData()
{
    m_SharedData->Retain();
    return m_SharedData;
}

// Every writer of the shared block calls this first. It must come before a reference to a table is
// taken, since it may replace m_SharedData.
void LightmapSettings::MakeSharedDataUnique()
{
    // With a count of 1 the settings are the sole holder and may write in place. The acquire load
    // pairs with the release in Release, so a former holder's reads are over by then.
    if (m_SharedData->references.load(std::memory_order_acquire) == 1)
        return;
    // The members are copied one at a time, so a member added to the block must be added here too
    // or it is lost at the first copy.
    SharedLightmapData* copy = new SharedLightmapData();
    copy->hasShadowMask = m_SharedData->hasShadowMask;
    copy->tables.lightmapsMode = m_SharedData->tables.lightmapsMode;
    copy->tables.secondMode = m_SharedData->tables.secondMode;
    copy->tables.baked = m_SharedData->tables.baked;
    copy->tables.realtime = m_SharedData->tables.realtime;
    // Released after the copying, because the other holder may have let go meanwhile and this call
    // would then delete the source.
    m_SharedData->Release();
    m_SharedData = copy;
}

void LightmapSettings::SetLightmapsMode(int32_t mode)
{
    MakeSharedDataUnique();
    m_SharedData->tables.lightmapsMode = mode;
}

// Gives null both for an id that resolves to nothing and for an object that is not a LightProbes.
LightProbes* LightmapSettings::GetLightProbes() const
{
    return dynamic_cast<LightProbes*>(PPtrBase::Resolve(m_LightProbes.instanceID));
}

void LightmapSettings::SetLightProbes(LightProbes* probes)
{
    m_LightProbes.instanceID = probes != nullptr ? probes->GetInstanceID() : 0;
}

void LightmapSettings::RestoreDefaults()
{
    LevelGameManager::RestoreDefaults();
    m_UseShadowmask = true;
    m_GISettings = GISettings();
}

// The table is built here and not while reading, because it needs the lightmaps' references
// resolved to textures.
void LightmapSettings::PostLoad(int mode)
{
    LevelGameManager::PostLoad(mode);
    RebuildLightmapTable();
}

// Replaces the whole table. The entries must not point into this object's own realtime table,
// which is emptied before they are read.
void LightmapSettings::SetRealtimeLightmaps(const LightmapTextureSet::Realtime* entries, size_t count)
{
    MakeSharedDataUnique();
    dynamic_array<LightmapTextureSet::Realtime>& table = m_SharedData->tables.realtime;
    table.resize_uninitialized(0);
    for (size_t i = 0; i < count; ++i)
        table.push_back(entries[i]);
}

// Table entry i belongs to m_Lightmaps[i], which is what a renderer's lightmap index counts on.
// Missing textures therefore still get an entry.
void LightmapSettings::RebuildLightmapTable()
{
    MakeSharedDataUnique();
    dynamic_array<LightmapTextureSet::Baked>& table = m_SharedData->tables.baked;
    table.resize_uninitialized(0);
    bool anyShadowMask = false;
    for (const LightmapData& lightmap : m_Lightmaps)
    {
        bool resolved = false;
        LightmapTextureSet::Baked entry;
        entry.color = TextureIdOrBlack(lightmap.m_Lightmap, resolved);
        entry.directional = TextureIdOrBlack(lightmap.m_DirLightmap, resolved);
        // The shadow mask must be looked up last: each call overwrites the flag, and the line
        // below wants the mask's answer. One lightmap with a mask is enough to set hasShadowMask.
        entry.shadowMask = TextureIdOrBlack(lightmap.m_ShadowMask, resolved);
        anyShadowMask = anyShadowMask || resolved;
        table.push_back(entry);
    }
    m_SharedData->hasShadowMask = anyShadowMask;
}

// Adds the lightmaps at the tail and records them as the scene's range, so the indices of the
// earlier scenes stay valid. An empty list adds no range.
void LightmapSettings::AppendLightmaps(int32_t scene, const dynamic_array<LightmapData>& lightmaps)
{
    const int32_t n = int32_t(lightmaps.size());
    const int32_t c = int32_t(m_Lightmaps.size());
    if (n < 1)
        return;
    // Indices must stay below the marker values: with 65533 lightmaps present, even one more is
    // refused. Nothing is appended in that case.
    if (c + n >= kLightmapIndexNotLightmapped)
    {
        VELMO_LOG_ERROR_FORMAT("Can't append %i lightmaps, since that would exceed the %i lightmaps limit. ", n, int(kMaxLightmapCount));
        return;
    }
    for (const LightmapData& lightmap : lightmaps)
        m_Lightmaps.push_back(lightmap);
    m_LightmapRanges.push_back(SceneIndexRange{scene, c, n});
    RebuildLightmapTable();
}

// Cuts the scene's lightmaps out of the list and says which renderer indices must follow. With
// ranges of 3, 2 and 4 lightmaps, removing the second erases entries 3 and 4, moves the third
// range's start from 5 to 3, and gives firstMoved 5 and removed 2. The result is false when no
// range is found or nothing lay behind the removed part.
bool LightmapSettings::RemoveSceneLightmaps(int32_t scene, int32_t& firstMoved, int32_t& removed)
{
    size_t found = m_LightmapRanges.size();
    for (size_t i = 0; i < m_LightmapRanges.size(); ++i)
        if (m_LightmapRanges[i].scene == scene)
        {
            found = i;
            break;
        }
    if (found == m_LightmapRanges.size())
        return false;
    const SceneIndexRange range = m_LightmapRanges[found];
    // The range is clamped to the list, so one that reaches past the end erases what there is.
    const int32_t first = std::clamp(range.first, 0, int32_t(m_Lightmaps.size()));
    const int32_t count = std::clamp(range.count, 0, int32_t(m_Lightmaps.size()) - first);
    m_Lightmaps.erase(m_Lightmaps.begin() + first, m_Lightmaps.begin() + first + count);
    m_LightmapRanges.erase(m_LightmapRanges.begin() + found);
    // After the erase, the entry at found is the range that followed. Ranges are kept in list
    // order, so these are the ones whose lightmaps moved down.
    for (size_t i = found; i < m_LightmapRanges.size(); ++i)
        m_LightmapRanges[i].first -= count;
    RebuildLightmapTable();
    // Given in the numbering from before the removal, which the renderers still use.
    firstMoved = first + count;
    removed = count;
    return first < int32_t(m_Lightmaps.size()) && count > 0;
}

// Gives everything currently held to one scene: four lightmaps become the single range {scene, 0,
// 4}. Without a range a later unload could not find them.
void LightmapSettings::ResetSceneRanges(int32_t scene)
{
    m_EnlightenSceneMapping.ResetDataSets(scene);
    m_LightmapRanges.resize_uninitialized(0);
    if (!m_Lightmaps.empty())
        m_LightmapRanges.push_back(SceneIndexRange{scene, 0, int32_t(m_Lightmaps.size())});
}

// Joins the settings that came with an additively loaded scene into these. The first
// LightmapSettings among the objects is used; without one, or when it is this object, nothing
// changes.
void LightmapSettings::MergeLoadedScene(int32_t scene, Object* const* objects, size_t count)
{
    LightmapSettings* loaded = nullptr;
    for (size_t i = 0; i < count && loaded == nullptr; ++i)
        if (objects[i] != nullptr && objects[i]->Is<LightmapSettings>())
            loaded = static_cast<LightmapSettings*>(objects[i]);
    if (loaded == nullptr || loaded == this)
        return;
    if (!loaded->m_Lightmaps.empty() || loaded->m_EnlightenSceneMapping.GetSystemCount() > 0)
    {
        // A differing mode is only reported; the current one stays in force for all lightmaps.
        if (loaded->GetLightmapsMode() != GetLightmapsMode())
            VELMO_LOG_WARNING_FORMAT("The loaded level has a different lightmaps mode than the current one. Current: %s. Loaded: %s. Will use: %s.",
                                     LightmapsModeName(GetLightmapsMode()), LightmapsModeName(loaded->GetLightmapsMode()),
                                     LightmapsModeName(GetLightmapsMode()));
        // Both offsets are taken before anything is appended, since they are the counts the new
        // scene's entries will start after. With 3 lightmaps present, the loaded scene's index 0
        // becomes 3. When both are zero the indices already fit.
        const int32_t lightmapOffset = int32_t(m_Lightmaps.size());
        const int32_t atlasOffset = int32_t(m_EnlightenSceneMapping.GetAtlasCount());
        if (lightmapOffset != 0 || atlasOffset != 0)
            for (size_t i = 0; i < count; ++i)
                if (objects[i] != nullptr && objects[i]->Is<Renderer>())
                {
                    Renderer& renderer = *static_cast<Renderer*>(objects[i]);
                    renderer.SetLightmapIndex(OffsetIndex(renderer.GetLightmapIndex(), lightmapOffset));
                    renderer.SetLightmapIndexDynamic(OffsetIndex(renderer.GetLightmapIndexDynamic(), atlasOffset));
                }
        AppendLightmaps(scene, loaded->m_Lightmaps);
        EnlightenSceneMapping& mapping = loaded->m_EnlightenSceneMapping;
        if (mapping.GetSystemCount() > 0)
        {
            // Merge is given a mapping with at least its own data set, tied to the scene, so that
            // UnloadScene can look it up by scene later.
            if (mapping.DataSets().empty())
                mapping.ResetDataSets(scene);
            m_EnlightenSceneMapping.Merge(scene, mapping);
        }
    }
    // Probes are replaced and not joined, even when the scene brought no lightmaps. A probe object
    // without probes leaves the current one in place.
    if (LightProbes* probes = loaded->GetLightProbes())
        if (probes->GetProbeCount() != 0)
            m_LightProbes = loaded->m_LightProbes;
}

// Undoes a merge: the scene's atlases and lightmaps are removed first, then the remaining
// renderers are moved to the new numbering in one pass.
void LightmapSettings::UnloadScene(int32_t scene, Renderer* const* renderers, size_t count)
{
    MappingRemoval atlases{-1, 0};
    const int32_t dataSet = m_EnlightenSceneMapping.FindDataSet(scene);
    if (dataSet >= 0)
        atlases = m_EnlightenSceneMapping.RemoveDataSet(dataSet);
    int32_t firstMoved = 0, removed = 0;
    const bool lightmapsMoved = RemoveSceneLightmaps(scene, firstMoved, removed);
    // Removing the tail of the list moves nobody, so the renderers need no visit.
    if (!lightmapsMoved && atlases.shift == 0)
        return;
    for (size_t i = 0; i < count; ++i)
    {
        Renderer* renderer = renderers[i];
        if (renderer == nullptr || renderer->IsPersistent())
            continue;
        const uint16_t index = renderer->GetLightmapIndex();
        // Indices before the removed part stay, and the markers are left alone. With firstMoved 5
        // and removed 2, index 6 becomes 4.
        if (lightmapsMoved && index >= firstMoved && index < kLightmapIndexNotLightmapped)
            renderer->SetLightmapIndex(uint16_t(index - removed));
        const uint16_t dynamicIndex = renderer->GetLightmapIndexDynamic();
        // The same shift for the realtime atlases, with its own bounds: for end 6 and shift 2,
        // index 7 becomes 5 and index 5 stays.
        if (atlases.shift > 0 && atlases.end >= 0 && dynamicIndex >= atlases.end && dynamicIndex < kLightmapIndexNotLightmapped)
            renderer->SetLightmapIndexDynamic(uint16_t(dynamicIndex - atlases.shift));
    }
}

void LightmapSettings::TakeOverFrom(const LightmapSettings& previous)
{
    // Needed for more than speed: on itself, the realtime copy below would empty the table it
    // reads from.
    if (&previous == this)
        return;
    m_LightProbes = previous.m_LightProbes;
    m_Lightmaps = previous.m_Lightmaps;
    m_LightmapRanges = previous.m_LightmapRanges;
    m_EnlightenSceneMapping = previous.m_EnlightenSceneMapping;
    // The baked table can be rebuilt from the copied lightmaps. The realtime table has no such
    // source here, so its entries are copied from the previous settings.
    RebuildLightmapTable();
    const dynamic_array<LightmapTextureSet::Realtime>& realtime = previous.m_SharedData->tables.realtime;
    SetRealtimeLightmaps(realtime.data(), realtime.size());
}

// Reads or writes the stored fields, then upgrades older data. The mode goes through a local
// variable, so the shared block receives it after the upgrades and the check, not as it was
// stored.
template<class TransferFunction>
void LightmapSettings::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(11);
    LevelGameManager::Transfer(transfer);
    // Reading changes the shared block, so anyone holding it must keep the old one.
    if constexpr (TransferFunction::kIsReading)
        MakeSharedDataUnique();
    TransferField(transfer, "m_EnlightenSceneMapping", m_EnlightenSceneMapping, kTransferMetaCollectReferences);
    TransferField(transfer, "m_LightProbes", m_LightProbes, kTransferMetaCollectReferences);
    TransferField(transfer, "m_Lightmaps", m_Lightmaps, kTransferMetaCollectReferences);
    transfer.Align();
    int32_t mode = m_SharedData->tables.lightmapsMode;
    TransferField(transfer, "m_LightmapsMode", mode);
    transfer.Align();
    TransferField(transfer, "m_GISettings", m_GISettings);
    TransferField(transfer, "m_UseShadowmask", m_UseShadowmask);
    if constexpr (TransferFunction::kReadsByName)
    {
        // For versions up to 3 the mode just read is discarded in favour of Directional.
        if (transfer.IsStoredVersionAtMost(3))
            mode = kLightmapsDirectional;
        if (transfer.IsStoredVersionAtMost(1) || m_SharedData->tables.secondMode == 2)
        {
            m_SharedData->tables.secondMode = 1;
            m_GISettings.m_EnableBakedLightmaps = true;
            m_GISettings.m_EnableRealtimeLightmaps = false;
        }
        // Comes before the check for damaged modes, so an old mode of 2 or more turns into
        // Directional without a warning.
        if (transfer.IsStoredVersionAtMost(8) && mode >= 2)
            mode = kLightmapsDirectional;
        if (transfer.IsStoredVersionAtMost(9))
        {
            // The older number becomes a flag: 0 or less is off, 1 or more is on.
            int32_t shadowMaskMode = 0;
            TransferField(transfer, "m_ShadowMaskMode", shadowMaskMode);
            m_UseShadowmask = shadowMaskMode > 0;
        }
        if (transfer.IsStoredVersionAtMost(10))
            TransferField(transfer, "m_UseShadowMask", m_UseShadowmask);
    }
    if constexpr (TransferFunction::kIsReading)
    {
        // A damaged mode is refused: the two modes there are.
        if (mode != kLightmapsNonDirectional && mode != kLightmapsDirectional)
        {
            VELMO_LOG_WARNING_FORMAT("LightmapSettings: lightmaps mode %d is not a mode; Directional is used.", int(mode));
            mode = kLightmapsDirectional;
        }
        m_SharedData->tables.lightmapsMode = mode;
        // Cut while reading, before PostLoad builds the table, so that every index stays below the
        // markers.
        if (m_Lightmaps.size() > size_t(kMaxLightmapCount))
        {
            VELMO_LOG_ERROR_FORMAT("LightmapSettings: %d lightmaps exceed the %d lightmaps limit; the list is cut.", int(m_Lightmaps.size()),
                                   int(kMaxLightmapCount));
            m_Lightmaps.resize_uninitialized(size_t(kMaxLightmapCount));
        }
    }
    // The workflow check every transfer ends with.
    if (m_SharedData->tables.secondMode == 2)
    {
        if constexpr (TransferFunction::kIsReading)
        {
            m_SharedData->tables.secondMode = 1;
            m_GISettings.m_EnableBakedLightmaps = true;
            m_GISettings.m_EnableRealtimeLightmaps = false;
        }
    }
}

VELMO_IMPLEMENT_OBJECT_TRANSFERS(LightmapSettings)

namespace
{
// Load modes 1 and 5 merge the scene into the current settings; the other modes treat what the
// settings hold as that scene's alone.
void OnSceneLoaded(int scene, PostLoadQueue* queue, int loadMode)
{
    LightmapSettings* settings = LightmapSettings::Instance();
    if (settings == nullptr)
        return;
    if (loadMode == 1 || loadMode == 5)
    {
        if (queue == nullptr)
            return;
        // The queue keeps its objects in groups. They are put into one list because the settings
        // and the renderers that need shifting may be in different groups.
        dynamic_array<Object*> objects(kMemTempAlloc);
        for (int group = 0; group < kPostLoadGroupCount; ++group)
            for (const PostLoadQueue::Entry& entry : queue->Group(group))
                objects.push_back(entry.object);
        settings->MergeLoadedScene(scene, objects.data(), objects.size());
    }
    else
        settings->ResetSceneRanges(scene);
}

void OnSceneUnloaded(int scene)
{
    LightmapSettings* settings = LightmapSettings::Instance();
    if (settings == nullptr)
        return;
    const dynamic_array<Renderer*>& renderers = GetRendererList();
    settings->UnloadScene(scene, renderers.data(), renderers.size());
}

// A scene counts its managers from the first scene slot, so the global slot number is reduced by
// that. Null for no scene, no manager or one of another class.
LightmapSettings* ManagerOf(const LoadedScene* scene)
{
    Object* manager = scene != nullptr ? scene->GetManager(int(kLightmapSettingsSlot) - int(kFirstSceneManagerSlot)) : nullptr;
    return manager != nullptr && manager->Is<LightmapSettings>() ? static_cast<LightmapSettings*>(manager) : nullptr;
}

void OnActiveSceneChanged(LoadedScene* previous, LoadedScene* next)
{
    LightmapSettings* from = ManagerOf(previous);
    LightmapSettings* to = ManagerOf(next);
    // Both scenes must have settings; otherwise the next scene keeps its own.
    if (from != nullptr && to != nullptr)
        to->TakeOverFrom(*from);
}
}  // namespace

// Unregisters first, so that calling it twice does not make a callback run twice for one event.
void RegisterLightmapSettingsSceneCallbacks()
{
    UnregisterLightmapSettingsSceneCallbacks();
    EngineCallbacks& callbacks = GetEngineCallbacks();
    callbacks.sceneObjectsAwakened.Register(&OnSceneLoaded);
    callbacks.sceneUnloaded.Register(&OnSceneUnloaded);
    callbacks.activeSceneChanged.Register(&OnActiveSceneChanged);
}

void UnregisterLightmapSettingsSceneCallbacks()
{
    EngineCallbacks& callbacks = GetEngineCallbacks();
    callbacks.sceneObjectsAwakened.Unregister(&OnSceneLoaded);
    callbacks.sceneUnloaded.Unregister(&OnSceneUnloaded);
    callbacks.activeSceneChanged.Unregister(&OnActiveSceneChanged);
}
