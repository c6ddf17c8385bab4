/*
 * Keeps the tables that translate tags and layers between name and number, and the ordered list of
 * sorting layers. RestoreDefaults fills in the built-in entries; a read starts from them and adds
 * the project's own. A sorting layer has a lasting unique identifier and a value, which is its
 * position relative to the default layer. That makes m_DefaultSortingLayerPosition depend on the
 * list, so FinishSortingLayers has to run after the list is read.
 */
#include "Runtime/BaseClasses/TagManager.h"
#include <cstdio>
#include "Runtime/BaseClasses/GameManagerTable.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Utilities/FormatString.h"
#include "Runtime/Serialize/TransferField.h"

VELMO_DEFINE_NATIVE_CLASS(TagManager, 78, &ProduceNativeObject<TagManager>, nullptr, nullptr, nullptr)

namespace
{
const core::string& EmptyText()
{
    // The name getters return references, so the "not found" answer needs a string that outlives
    // the call.
    static const core::string s_Empty;
    return s_Empty;
}

void LogPlain(const core::string& message, int32_t instanceID)
{
    ReportLogMessage(message.c_str(), 0, __FILE__, __LINE__, kLogModeLog, instanceID);
}
}  // namespace

TagManager::TagManager(MemoryLabel label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), m_DefaultSortingLayerPosition(0)
{
    RestoreDefaults();
}

void TagManager::RegisterTag(int32_t number, const core::string& name)
{
    // emplace keeps the first entry, and the two maps are filled independently. Registering
    // "Player" again as 100 logs a message and leaves TagFromName("Player") at 6, yet
    // TagToName(100) gives "Player". Repeated empty names are not reported.
    if (!m_TagNumbersByName.emplace(name, number).second && !name.empty())
        LogPlain(core::string("Default GameObject Tag: ") + name + " already registered", GetInstanceID());
    if (!m_TagNamesByNumber.emplace(number, name).second)
        LogPlain(core::string("Default GameObject Tag for name: ") + name + " already registered", GetInstanceID());
}

void TagManager::RegisterLayer(int32_t number, const core::string& name)
{
    if (!m_LayerNumbersByName.emplace(name, number).second && !name.empty())
        LogPlain(core::string("Default GameObject BitMask: ") + name + " already registered", GetInstanceID());
    // Keeps the index below inside the fixed array of names.
    if (number < 0 || number >= kLayerCount)
        return;
    // An empty string marks a free slot; a slot that has a name keeps it.
    if (!m_LayerNames[number].empty())
        LogPlain(core::string("Default GameObject BitMask for name: ") + name + " already registered", GetInstanceID());
    else
        m_LayerNames[number] = name;
}

void TagManager::RestoreDefaults()
{
    // Everything is emptied first, since registering over old entries would keep the old ones and
    // log each default as a duplicate.
    m_TagNumbersByName.clear();
    m_TagNamesByNumber.clear();
    m_LayerNumbersByName.clear();
    for (core::string& name : m_LayerNames)
        name.clear();
    m_SortingLayers.clear();
    SortingLayerEntry defaultLayer;
    defaultLayer.name = "Default";
    defaultLayer.uniqueID = 0;
    m_SortingLayers.push_back(defaultLayer);
    m_DefaultSortingLayerPosition = 0;

    // Tag 4 is left without a name here, as are layers 3, 6 and 7 below.
    const std::pair<int32_t, const char*> tags[] = {{0, "Untagged"},   {1, "Respawn"},        {2, "Finish"}, {3, "EditorOnly"},
                                                    {5, "MainCamera"}, {7, "GameController"}, {6, "Player"}};
    for (const auto& tag : tags)
        RegisterTag(tag.first, tag.second);
    const std::pair<int32_t, const char*> layers[] = {{0, "Default"}, {1, "TransparentFX"}, {2, "Ignore Raycast"}, {4, "Water"}, {5, "UI"}};
    for (const auto& layer : layers)
        RegisterLayer(layer.first, layer.second);
}

int32_t TagManager::TagFromName(const core::string& name) const
{
    auto found = m_TagNumbersByName.find(name);
    return found != m_TagNumbersByName.end() ? found->second : -1;
}

const core::string& TagManager::TagToName(int32_t number) const
{
    auto found = m_TagNamesByNumber.find(number);
    return found != m_TagNamesByNumber.end() ? found->second : EmptyText();
}

const core::string& TagManager::LayerToName(uint32_t number) const
{
    // The unsigned parameter lets one comparison cover negative numbers too: -1 arrives as
    // 4294967295 and is refused.
    if (number >= uint32_t(kLayerCount))
    {
        VELMO_LOG_ERROR("Layer index out of bounds");
        return EmptyText();
    }
    return m_LayerNames[number];
}

uint32_t TagManager::SortingLayerUniqueIDFromValue(int32_t value) const
{
    // Added in 64 bits so that an extreme value cannot overflow. With three layers and the default
    // at position 1, value -1 gives position 0, value 1 gives position 2, and value 2 gives
    // position 3, which is out of range and answers 0, the default layer.
    int64_t position = int64_t(value) + m_DefaultSortingLayerPosition;
    if (position < 0 || position >= int64_t(m_SortingLayers.size()))
        return 0;
    return m_SortingLayers[size_t(position)].uniqueID;
}

uint32_t TagManager::SortingLayerUniqueIDFromName(const core::string& name) const
{
    if (name.empty())
        return 0;
    // When names repeat, the first in list order wins.
    for (const SortingLayerEntry& entry : m_SortingLayers)
        if (entry.name == name)
            return entry.uniqueID;
    return 0;
}

int32_t TagManager::SortingLayerValueFromUniqueID(uint32_t uniqueID) const
{
    if (uniqueID == 0)
        return 0;
    for (size_t i = 0; i < m_SortingLayers.size(); ++i)
        if (m_SortingLayers[i].uniqueID == uniqueID)
            return static_cast<int32_t>(i) - m_DefaultSortingLayerPosition;
    // An unknown identifier gets the same value as the default layer; IsSortingLayerUniqueIDValid
    // tells the two apart.
    return 0;
}

bool TagManager::IsSortingLayerUniqueIDValid(uint32_t uniqueID) const
{
    if (uniqueID == 0)
        return true;
    for (const SortingLayerEntry& entry : m_SortingLayers)
        if (entry.uniqueID == uniqueID)
            return true;
    return false;
}

void TagManager::EnsureDefaultSortingLayer()
{
    for (const SortingLayerEntry& entry : m_SortingLayers)
        if (entry.uniqueID == 0)
            return;
    SortingLayerEntry defaultLayer;
    defaultLayer.name = "Default";
    defaultLayer.uniqueID = 0;
    // Goes in front, which moves the other layers up by one and gives them values from 1.
    m_SortingLayers.insert(m_SortingLayers.begin(), defaultLayer);
}

void TagManager::FinishSortingLayers()
{
    // Runs before the search, so the loop finds an entry with identifier 0. Stored identifiers {7,
    // 0, 9} set the position to 1, which gives the layers the values -1, 0 and 1.
    EnsureDefaultSortingLayer();
    for (size_t i = 0; i < m_SortingLayers.size(); ++i)
        if (m_SortingLayers[i].uniqueID == 0)
        {
            m_DefaultSortingLayerPosition = static_cast<int32_t>(i);
            break;
        }
}

template<class TransferFunction>
void TagManager::ReadLayers(TransferFunction& transfer)
{
    if constexpr (TransferFunction::kReadsByName)
    {
        // The stored version can be asked only of transfers that read by name, hence the
        // compile-time test around it.
        if (transfer.IsStoredVersion(1))
        {
            // Version 1 stored one string field per layer.
            for (int32_t i = 8; i < kLayerCount; ++i)
            {
                char name[32];
                snprintf(name, sizeof(name), "User Layer %d", i);
                core::string layer;
                TransferField(transfer, name, layer);
                // A layer whose field is absent is skipped and stays unnamed.
                if (transfer.DidReadLastField())
                    RegisterLayer(i, layer);
            }
            return;
        }
    }
    dynamic_array<core::string> layers(kMemTempAlloc);
    for (const core::string& name : m_LayerNames)
        layers.push_back(name);
    TransferField(transfer, "layers", layers);
    bool found = true;
    if constexpr (TransferFunction::kReadsByName)
        found = transfer.DidReadLastField();
    if (!found)
        return;
    const size_t count = layers.size() < size_t(kLayerCount) ? layers.size() : size_t(kLayerCount);
    // Layers 0 to 7 come from RestoreDefaults, so stored names for them are ignored. A list of 8
    // names or fewer registers nothing, and names beyond kLayerCount are dropped.
    for (size_t i = 8; i < count; ++i)
        RegisterLayer(static_cast<int32_t>(i), layers[i]);
}

template<class TransferFunction>
void TagManager::Transfer(TransferFunction& transfer)
{
    GlobalGameManager::Transfer(transfer);
    transfer.SetVersion(2);
    if constexpr (TransferFunction::kIsReading)
    {
        // Reading into a manager that already holds data must not mix the old project entries with
        // the new ones.
        RestoreDefaults();
        dynamic_array<core::string> tags(kMemTempAlloc);
        TransferField(transfer, "tags", tags);
        // A tag's number is not stored but follows from its place: the third in the list becomes
        // kFirstProjectTag + 2.
        for (size_t i = 0; i < tags.size(); ++i)
            RegisterTag(kFirstProjectTag + static_cast<int32_t>(i), tags[i]);
        ReadLayers(transfer);
        dynamic_array<SortingLayerEntry> sorting(kMemTempAlloc);
        TransferField(transfer, "m_SortingLayers", sorting);
        bool found = true;
        if constexpr (TransferFunction::kReadsByName)
            found = transfer.DidReadLastField();
        if (found)
            m_SortingLayers.assign(sorting.begin(), sorting.end());
        // Needed whether or not the field was found, because a stored list may lack the default
        // layer or hold it anywhere.
        FinishSortingLayers();
    }
    else if constexpr (TransferFunction::kIsWriting)
    {
        dynamic_array<core::string> tags(kMemTempAlloc);
        const bool serializedFile = (transfer.GetFlags() & kTransferReadWriteFromSerializedFile) != 0;
        // The map is ordered by number, so the walk starts past the built-in tags and stops after
        // the last project tag. Serialized files leave out empty tags; other writes keep them, so
        // the tags after them hold their place in the list.
        for (auto it = m_TagNamesByNumber.lower_bound(kFirstProjectTag); it != m_TagNamesByNumber.end() && it->first <= kLastProjectTag; ++it)
            if (!serializedFile || !it->second.empty())
                tags.push_back(it->second);
        TransferField(transfer, "tags", tags);
        dynamic_array<core::string> layers(kMemTempAlloc);
        // All layers are written, built-in and empty ones included, because a read takes the index
        // as the layer number.
        for (const core::string& name : m_LayerNames)
            layers.push_back(name);
        TransferField(transfer, "layers", layers);
        dynamic_array<SortingLayerEntry> sorting(kMemTempAlloc);
        for (const SortingLayerEntry& entry : m_SortingLayers)
            sorting.push_back(entry);
        TransferField(transfer, "m_SortingLayers", sorting);
    }
    else
    {
        // The type tree and the remapper: the three fields with an empty tag list.
        dynamic_array<core::string> tags(kMemTempAlloc);
        TransferField(transfer, "tags", tags);
        dynamic_array<core::string> layers(kMemTempAlloc);
        TransferField(transfer, "layers", layers);
        dynamic_array<SortingLayerEntry> sorting(kMemTempAlloc);
        TransferField(transfer, "m_SortingLayers", sorting);
    }
}
VELMO_IMPLEMENT_OBJECT_TRANSFERS(TagManager)

TagManager* TagManagerInstance()
{
    return static_cast<TagManager*>(GameManagerInSlot(kTagManagerSlot));
}

int32_t TagFromScriptString(const char* name, const Object* context)
{
    const int32_t contextID = context != nullptr ? context->GetInstanceID() : 0;
    // Turned away before the lookup: an empty project tag puts "" into the name map, so an empty
    // name could otherwise match.
    if (name == nullptr || name[0] == '\0')
    {
        VELMO_LOG_ERROR_OBJECT("Tag: tag name is null or empty.", contextID);
        return -1;
    }
    const TagManager* manager = TagManagerInstance();
    // Without a manager the name counts as undefined and gets the same error and -1.
    int32_t tag = manager != nullptr ? manager->TagFromName(name) : -1;
    if (tag == -1)
        ReportLogMessage(FormatString("Tag: %s is not defined.", name).c_str(), 0, __FILE__, __LINE__, kLogModeError, contextID);
    return tag;
}
