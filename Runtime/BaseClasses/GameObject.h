// GameObject: a named scene object that owns an ordered list of components, the first of which is
// its Transform. It keeps its own active switch and a cached active-in-hierarchy state, walks
// its sub-tree when that state changes, and is a member of one of the two process-wide lists of
// active game objects (tagged, untagged) while it is active in the hierarchy. Main thread only.
#pragma once
#include <cstddef>
#include <cstdint>
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/Foundation/Utilities/EngineString.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"

struct MessageKey;
struct MessageData;
class GameObject;

// One component of a game object with the runtime type index it is tested by.
struct ComponentEntry
{
    int32_t typeIndex;
    Velmo::Component* component;
};
// {runtime type index, component}, or {-1, null} for null.
ComponentEntry ComponentEntryFor(Velmo::Component* component);

// A link in a circular doubly-linked list with a sentinel head; linked while previous is set.
struct GameObjectListLink
{
    GameObjectListLink* previous = nullptr;
    GameObjectListLink* next = nullptr;
    GameObject* owner = nullptr;

    bool IsLinked() const { return previous != nullptr; }
};

// The active game objects: those with a tag, then those without; new members at the end.
struct GameObjectActiveLists
{
    GameObjectActiveLists();
    GameObjectListLink tagged;
    GameObjectListLink untagged;
};
// Made by the class initialisation (or on first use), freed by the class clean-up.
GameObjectActiveLists& GetGameObjectActiveLists();

// The registered Transform record and its rect-transform subclass (never null).
const TypeRecord* TransformKindType();
const TypeRecord* RectTransformKindType();

class GameObject : public EditorExtension
{
    VELMO_NATIVE_CLASS(GameObject)

    enum : uint32_t
    {
        kActivatingChildren = 1,
        kActivatingComponents = 2,
        kDeactivatingChildren = 4,
        kDeactivatingComponents = 8,
        kActivationChanging = 15,
        kBeingDestroyed = 16
    };
    enum : uint8_t { kActiveInHierarchyUnknown = 255 };
    static constexpr uint64_t kDefaultSceneCullingMask = uint64_t(1) << 63;
    typedef dynamic_array<ComponentEntry> Container;
    // Components listed in the game object itself before its list takes a block of its own.
    enum { kInlineComponentCount = 3 };

    GameObject(MemoryLabel label, ObjectCreationMode mode);
    VELMO_DECLARE_OBJECT_TRANSFERS
    // Releases the name and the list; the components are not touched.
    ~GameObject() override;

    // Mode 3 forgets the active-in-hierarchy state; every mode refreshes the supported-messages
    // mask and the active-list membership.
    void PostLoad(int mode) override;
    void CheckConsistency() override;
    void RestoreDefaults() override;
    const char* GetObjectName() const override { return m_Name.c_str(); }
    void SetObjectName(const char* name) override;
    // The same hide flags go to every component.
    void ApplyHideFlags(uint32_t value) override;

    static void InitializeClass();
    static void CleanupClass();

    // Components ------------------------------------------------------------------------------
    size_t GetComponentCount() const { return m_Components.size(); }
    Velmo::Component* GetComponentAtIndex(size_t index) const { return m_Components[index].component; }
    const ComponentEntry& GetComponentEntry(size_t index) const { return m_Components[index]; }
    // For loading and cloning, which fill the list directly.
    Container& GetComponentContainerInternal() { return m_Components; }

    // The first component whose class is the type or derives from it (list order).
    Velmo::Component* FindComponentByType(const TypeRecord* type) const;
    Velmo::Component* FindComponentExactType(const TypeRecord* type) const;
    template<class T>
    T* FindComponent() const { return static_cast<T*>(FindComponentByType(T::GetTypeRecordStatic())); }
    // Position in the list, -1 when absent.
    int IndexOfComponent(const Velmo::Component* component) const;
    // The first Transform-kind component, or null.
    Velmo::Component* GetTransformComponent() const;
    // The first component of the type here, else on the parents' game objects, nearest first.
    Velmo::Component* FindComponentInSelfOrParents(const TypeRecord* type) const;

    // Append (or insert at the front), then FinishComponentAddition.
    void AddComponentInternal(Velmo::Component* component);
    void AddComponentAtFront(Velmo::Component* component);
    // Appends and sets the component's game object, nothing else.
    void AttachComponentQuiet(Velmo::Component* component);
    // Game object, hide flags, supported-messages mask, then the component's PostLoad (8 when
    // active in the hierarchy, else 0).
    void FinishComponentAddition(Velmo::Component* component);
    // Detaches the entry's component and sends "OnDidRemoveComponent" with it.
    void RemoveComponentAtIndex(size_t index);
    // The new Transform-kind component takes the place of the current first one, which is deleted.
    void ReplaceTransform(Velmo::Component* newTransform);
    // Merges extra Transform-kind components into one kept at position 0 (adding one when none);
    // true when exactly one was found.
    bool EnsureSingleTransform(bool preferLaterKind, bool allowOnAssets);

    // Layer and tag ---------------------------------------------------------------------------
    // A layer above 31 is refused with an error.
    void SetLayer(uint32_t layer);
    uint32_t GetLayer() const { return m_Layer; }
    void SetTag(uint16_t tag);
    uint16_t GetTag() const { return m_Tag; }

    // Activation ------------------------------------------------------------------------------
    bool ComputeActiveInHierarchy();
    bool IsSelfActive() const { return m_IsActive != 0; }
    void SetActive(bool active);
    void Activate();
    void Deactivate(int mode);
    // Runs the activation walk when the active-in-hierarchy state is known (after a reparent).
    void RefreshActivation();
    uint32_t GetActivationState() const { return m_ActivationState; }
    bool IsBeingDestroyed() const { return (m_ActivationState & kBeingDestroyed) != 0; }
    // State 16, then WillDestroyGameObject on every component in list order.
    void MarkBeingDestroyed();

    // Layer, tag and active switch of the source, its name, and an unknown active state.
    void CopyStateFrom(const GameObject& source);
    uint64_t GetSceneCullingMask() const;

    // Messages --------------------------------------------------------------------------------
    // To every component whose class handles the key, in list order.
    void SendMessageAny(const MessageKey& key, MessageData& data);
    void SendMessage(const MessageKey& key);
    bool CanHandleMessage(const MessageKey& key);
    uint32_t GetSupportedMessages() const { return m_SupportedMessages; }
    // Gathers the components' tracked messages again; a component whose own set changed after it joined (a script
    // that gets its instance later) calls it.
    void RefreshSupportedMessages();

    const GameObjectListLink& GetActiveListLink() const { return m_ActiveLink; }

private:
    class ActivationQueue;
    void RefreshActiveListMembership();
    void UnlinkFromActiveList();
    void ActivateRecursively(int mode, ActivationQueue& queue);
    static void ActivateAwakeRecursively(GameObject& gameObject, int mode);
    // -1: refused on a persistent game object; otherwise the number of Transform-kind components found.
    int MergeTransforms(bool preferLaterKind, bool allowOnAssets);
    void MergeTransformInto(Velmo::Component& keeper, Velmo::Component& merged, bool copyPose);
    bool RefuseWhileChangingActivation();

    Container m_Components;
    // The list's first room: most game objects have a Transform and one or two more components, and a clone or a load
    // makes thousands of them at once.
    ComponentEntry m_InlineComponents[kInlineComponentCount];
    uint64_t m_SceneCullingMask;
    uint32_t m_Layer;
    uint16_t m_Tag;
    uint8_t m_IsActive;
    uint8_t m_ActiveInHierarchy;
    uint32_t m_ActivationState;
    uint32_t m_SupportedMessages;
    core::string m_Name;
    GameObjectListLink m_ActiveLink;
};

// Makes a component of the type, appends it, then RestoreDefaults, RestoreContextDefaults and
// PostLoad(4); no add rules and no message. Null when the type yields no component.
Velmo::Component* AddComponentDirect(GameObject& gameObject, const TypeRecord* type);
