// TagManager: the project-wide names of game-object tags, the 32 layers and the sorting layers
// (game-manager slot 2). Game objects store only tag and layer numbers; this maps them to names
// and back, and turns sorting-layer unique IDs into ordering values. Main thread only.
#pragma once
#include <cstdint>
#include <map>
#include <vector>
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Foundation/Utilities/EngineString.h"
#include "Runtime/Foundation/Utilities/StlAllocator.h"
#include "Runtime/Serialize/TransferField.h"

struct SortingLayerEntry
{
    core::string name;
    uint32_t uniqueID = 1;
    uint8_t flag = 0;  // not serialized

    static const char* GetTypeString() { return "SortingLayerEntry"; }
    static constexpr bool kMightContainObjectReferences = false;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferField(transfer, "name", name);
        TransferField(transfer, "uniqueID", uniqueID);
    }
};

class TagManager : public GlobalGameManager
{
    VELMO_NATIVE_CLASS(TagManager)

    enum : int32_t { kFirstProjectTag = 20000, kLastProjectTag = 30000, kLayerCount = 32 };

    TagManager(MemoryLabel label, ObjectCreationMode mode);
    void RestoreDefaults() override;
    bool ClassFlagQuery() const override { return true; }
    VELMO_DECLARE_OBJECT_TRANSFERS

    // The first registration of a name or a number stays; repeats are logged.
    void RegisterTag(int32_t number, const core::string& name);
    void RegisterLayer(int32_t number, const core::string& name);
    // -1 when no tag has the name.
    int32_t TagFromName(const core::string& name) const;
    // The shared empty text when the number is not registered.
    const core::string& TagToName(int32_t number) const;
    // Above 31: "Layer index out of bounds" and the empty text.
    const core::string& LayerToName(uint32_t number) const;

    uint32_t SortingLayerUniqueIDFromValue(int32_t value) const;
    uint32_t SortingLayerUniqueIDFromName(const core::string& name) const;
    int32_t SortingLayerValueFromUniqueID(uint32_t uniqueID) const;
    bool IsSortingLayerUniqueIDValid(uint32_t uniqueID) const;
    void EnsureDefaultSortingLayer();
    const std::vector<SortingLayerEntry>& GetSortingLayers() const { return m_SortingLayers; }
    int32_t GetDefaultSortingLayerPosition() const { return m_DefaultSortingLayerPosition; }

private:
    template<class TransferFunction>
    void ReadLayers(TransferFunction& transfer);
    void FinishSortingLayers();

    // The maps' nodes are charged to the label the manager keeps for them.
    static constexpr MemoryLabel kMapLabel = kMemResource;
    template<class Key, class Value>
    using LabelledMap = std::map<Key, Value, std::less<Key>, stl_allocator<std::pair<const Key, Value>, kMapLabel>>;

    LabelledMap<core::string, int32_t> m_TagNumbersByName;
    LabelledMap<int32_t, core::string> m_TagNamesByNumber;
    LabelledMap<core::string, int32_t> m_LayerNumbersByName;
    core::string m_LayerNames[kLayerCount];
    std::vector<SortingLayerEntry> m_SortingLayers;
    int32_t m_DefaultSortingLayerPosition;
};

// The manager of slot 2, null before it is loaded.
TagManager* TagManagerInstance();
// For the scripting bindings: -1 with an error for a null or empty name or an unknown tag.
int32_t TagFromScriptString(const char* name, const Object* context);
