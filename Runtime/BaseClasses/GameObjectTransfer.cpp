// The serialized forms of game objects (version 5: component list, layer, name, tag, active
// switch; older "pair" component lists and active states read) and of components (their game
// object).
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectStructureChanges.h"
#include "Runtime/BaseClasses/ObjectPointerTransfer.h"
#include "Runtime/Serialize/TransferMacros.h"

namespace
{
// One entry of the version-5 list: only the component pointer is stored.
struct ComponentPair
{
    PPtr<Velmo::Component> component;
    static const char* GetTypeString() { return "ComponentPair"; }
    template<class TF>
    void Transfer(TF& transfer)
    {
        TransferField(transfer, "component", component);
    }
};

// One entry of the version-4 list: a class number (ignored) and the component.
struct ComponentPairWithClass
{
    int32_t first = 0;
    PPtr<Velmo::Component> second;
    static const char* GetTypeString() { return "pair"; }
    template<class TF>
    void Transfer(TF& transfer)
    {
        TransferField(transfer, "first", first);
        TransferField(transfer, "second", second);
    }
};

// Rebuilds the component list from the transferred pairs, dropping whatever it held. For pairs A,
// unresolved, B the result is A, B with skipNulls, and A, null, B without it, which keeps the
// positions of the later entries.
template<class TF, class Pair>
void ReadComponentList(TF& transfer, dynamic_array<ComponentEntry>& components, dynamic_array<Pair>& pairs, bool skipNulls)
{
    components.clear_elements();
    components.reserve(pairs.size());
    for (Pair& pair : pairs)
    {
        // The two pair types name their pointer differently, so the field is chosen at compile
        // time and the rest of the loop serves both.
        PPtr<Velmo::Component>& reference = [&]() -> PPtr<Velmo::Component>& {
            if constexpr (std::is_same_v<Pair, ComponentPair>)
                return pair.component;
            else
                return pair.second;
        }();
        Velmo::Component* component = static_cast<Velmo::Component*>(
            ResolveTransferredReference(transfer, reference.GetInstanceID(), Velmo::Component::GetTypeRecordStatic()));
        if (component == nullptr && skipNulls)
            continue;
        // The type index is taken from the resolved component, not from stored data. A null entry
        // gets index 0, which is no proof of a type: readers must test the component pointer
        // first.
        components.push_back(ComponentEntry{component != nullptr ? static_cast<int32_t>(component->GetTypeRecord()->runtimeTypeIndex) : 0, component});
    }
}
}  // namespace

template<class TransferFunction>
void Velmo::Component::Transfer(TransferFunction& transfer)
{
    EditorExtension::Transfer(transfer);
    // The base class part has been transferred by now; only the link to the owning game object is
    // left out.
    if (transfer.SkipsOwnerBoundFields())
        return;
    TransferObjectPointer(transfer, "m_GameObject", m_GameObject, kTransferMetaCollectReferences, GameObject::GetTypeRecordStatic());
}
VELMO_IMPLEMENT_OBJECT_TRANSFERS(Velmo::Component)

template<class TransferFunction>
void GameObject::Transfer(TransferFunction& transfer)
{
    EditorExtension::Transfer(transfer);
    transfer.SetVersion(5);
    // Both flags stay false for transfers that do not read by name, so those use the version 5
    // layout throughout.
    bool storedOlderList = false;
    bool storedWithoutActiveState = false;
    if constexpr (TransferFunction::kReadsByName)
    {
        // Stored version 4 sets only the first flag, version 3 or lower sets both, and version 5
        // sets neither.
        storedOlderList = transfer.IsStoredVersionAtMost(4);
        storedWithoutActiveState = transfer.IsStoredVersionAtMost(3);
    }

    if (storedOlderList)
    {
        // The flag above is a run-time value, so this branch is compiled for every transfer type;
        // the compile-time test limits its body to those that read by name.
        if constexpr (TransferFunction::kReadsByName)
        {
            dynamic_array<ComponentPairWithClass> pairs(kMemTempAlloc);
            TransferField(transfer, "m_Component", pairs, kTransferMetaCollectReferences);
            // When the stored data has no such field, the current component list is left alone
            // instead of being emptied.
            if (transfer.DidReadLastField())
                ReadComponentList(transfer, m_Components, pairs, true);
        }
    }
    else if (!transfer.SkipsOwnerBoundFields())
    {
        dynamic_array<ComponentPair> pairs(kMemTempAlloc);
        // Transfers that do not read start from the present list, null entries included; reading
        // ones start from an empty array that the field fills.
        if constexpr (!TransferFunction::kIsReading)
        {
            pairs.reserve(m_Components.size());
            for (const ComponentEntry& entry : m_Components)
                pairs.push_back(ComponentPair{PPtr<Velmo::Component>(entry.component)});
        }
        TransferField(transfer, "m_Component", pairs, kTransferMetaCollectReferences);
        transfer.Align();
        // Decides whether the pairs go back into the list. They are a temporary copy, so pointers
        // changed in them would be lost without this step. The question is put to the transfer
        // instead of testing kIsReading, so the answer need not depend on reading alone.
        bool rewrite = TransferRewritesPointers(transfer);
        // Reading by name also needs the field to have been found; otherwise the empty pairs would
        // wipe the existing list.
        if constexpr (TransferFunction::kReadsByName)
            rewrite = rewrite && transfer.DidReadLastField();
        if (rewrite)
            ReadComponentList(transfer, m_Components, pairs, false);
    }

    TransferField(transfer, "m_Layer", m_Layer);
    if constexpr (TransferFunction::kIsReading)
    {
        // The name is read through a temporary string seeded with the current one, so if the
        // transfer leaves the field untouched, the same name is written back.
        core::string name(kMemString);
        name.assign(m_Name.c_str(), m_Name.size());
        TransferField(transfer, "m_Name", name);
        m_Name.assign(name.c_str(), name.size());
    }
    else
        TransferField(transfer, "m_Name", m_Name);
    TransferField(transfer, "m_Tag", m_Tag);
    // Goes through a bool in both directions: any nonzero value is transferred as true, and what
    // is read is stored as exactly 0 or 1.
    bool active = m_IsActive != 0;
    TransferField(transfer, "m_IsActive", active);
    if constexpr (TransferFunction::kIsReading)
    {
        // A list or activity read in place.
        g_GameObjectStructureChanges.Note();
        m_IsActive = active ? 1 : 0;
        // For data of version 3 or lower, a persistent object becomes active whatever was read
        // above; one that is not persistent keeps the value just assigned.
        if (storedWithoutActiveState && IsPersistent())
            m_IsActive = 1;
    }
}
VELMO_IMPLEMENT_OBJECT_TRANSFERS(GameObject)
