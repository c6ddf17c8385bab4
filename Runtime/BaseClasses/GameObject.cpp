/*
 * Keeps a game object's component list, its cached active state and its place in the process-wide
 * lists of active objects in step with one another. Activation runs as a walk over the sub-tree:
 * components going inactive are told during the walk, while those becoming active are queued and
 * woken only after it ends. Adding or removing a component ends in a refresh of the
 * supported-messages mask, except in the quiet attach. Methods that edit the list or reset the
 * cached active state also call g_GameObjectStructureChanges.Note(), and the cached state must be
 * reset before anything computes it again.
 */
#include "Runtime/BaseClasses/GameObject.h"
#include <algorithm>
#include <functional>
#include "Runtime/BaseClasses/GameObjectHierarchy.h"
#include "Runtime/BaseClasses/GameObjectStructureChanges.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"

VELMO_DEFINE_NATIVE_CLASS(GameObject, 1, &ProduceNativeObject<GameObject>, &GameObject::InitializeClass, nullptr, &GameObject::CleanupClass)

namespace
{
// Null before InitializeClass and again after CleanupClass; GetGameObjectActiveLists makes the
// lists anew when it finds null.
GameObjectActiveLists* s_ActiveLists = nullptr;

// The registered record of a ClassID, looked up again only while it is unregistered (the list's
// records are static, so the pointer stays valid across registry rebuilds).
const TypeRecord* ListedRecord(const TypeRecord*& cache, int32_t classID)
{
    // Handed out instead of null, so that callers can read the result without a check of their
    // own.
    static const TypeRecord s_Unregistered;
    if (cache == nullptr || cache->runtimeTypeIndex == kUndefinedRuntimeTypeIndex)
    {
        // A failed lookup leaves the cache null, so the next call asks the registry again and
        // picks the class up once it is registered.
        const TypeRecord* found = FindTypeByClassID(classID);
        cache = found;
        return found != nullptr ? found : &s_Unregistered;
    }
    return cache;
}

// Compares runtime type indices, so derived classes do not match; an unregistered record matches
// nothing, not even another unregistered one.
bool IsExactly(const TypeRecord* type, const TypeRecord* other)
{
    return other != nullptr && other->runtimeTypeIndex != kUndefinedRuntimeTypeIndex &&
           type->runtimeTypeIndex == other->runtimeTypeIndex;
}

// The link must not be in a list already. With an empty list head.previous is the head itself, so
// the third assignment sets head.next and no special case is needed.
void LinkAtEnd(GameObjectListLink& head, GameObjectListLink& link)
{
    link.previous = head.previous;
    link.next = &head;
    head.previous->next = &link;
    head.previous = &link;
}

// The link must be linked, since both neighbours are dereferenced. Clearing previous is what makes
// IsLinked() false afterwards.
void Unlink(GameObjectListLink& link)
{
    link.previous->next = link.next;
    link.next->previous = link.previous;
    link.previous = nullptr;
    link.next = nullptr;
}
}  // namespace

ComponentEntry ComponentEntryFor(Velmo::Component* component)
{
    if (component == nullptr)
        return ComponentEntry{-1, nullptr};
    return ComponentEntry{static_cast<int32_t>(component->GetTypeRecord()->runtimeTypeIndex), component};
}

GameObjectActiveLists::GameObjectActiveLists()
{
    // An empty list is a head that points at itself; CleanupClass stops its loop on that condition
    // and LinkAtEnd relies on it.
    tagged.previous = tagged.next = &tagged;
    untagged.previous = untagged.next = &untagged;
}

GameObjectActiveLists& GetGameObjectActiveLists()
{
    if (s_ActiveLists == nullptr)
        GameObject::InitializeClass();
    return *s_ActiveLists;
}

const TypeRecord* TransformKindType()
{
    static const TypeRecord* s_Cache = nullptr;
    return ListedRecord(s_Cache, 4);
}

const TypeRecord* RectTransformKindType()
{
    static const TypeRecord* s_Cache = nullptr;
    return ListedRecord(s_Cache, 224);
}

// Components of a sub-tree being activated, woken in class groups once the walk is over:
// transforms, canvases, rigid bodies, 2D colliders, other components, animators, then script
// behaviours. Each group keeps the walk's order (children first); script behaviours come in
// descending identifier order.
class GameObject::ActivationQueue
{
public:
    ActivationQueue()
    {
        for (dynamic_array<int32_t>& group : m_Groups)
            group.set_memory_label(kMemTempAlloc);
        // The caches outlive the queue, so later queues normally skip the registry lookup.
        static const TypeRecord* s_Script = nullptr;
        static const TypeRecord* s_Animator = nullptr;
        static const TypeRecord* s_Rigidbody = nullptr;
        static const TypeRecord* s_Collider2D = nullptr;
        static const TypeRecord* s_Canvas = nullptr;
        m_Script = ListedRecord(s_Script, 114);
        m_Animator = ListedRecord(s_Animator, 95);
        m_Rigidbody = ListedRecord(s_Rigidbody, 54);
        m_Collider2D = ListedRecord(s_Collider2D, 53);
        m_Canvas = ListedRecord(s_Canvas, 223);
    }

    void Add(Velmo::Component& component)
    {
        // Instance IDs are stored rather than pointers, because waking one component may delete
        // another that is still waiting in the queue.
        m_Groups[GroupOf(*component.GetTypeRecord())].push_back(component.GetInstanceID());
    }

    void PostLoadAll(int mode)
    {
        // Only the script group is sorted, for example IDs 12, -4, 30 become 30, 12, -4; the other
        // groups keep the order in which the walk added them.
        std::sort(m_Groups[kScriptGroup].begin(), m_Groups[kScriptGroup].end(), std::greater<int32_t>());
        // The group index is the wake order, so transforms (2) come first and scripts (15) last.
        // An ID that no longer resolves to an object is skipped.
        for (dynamic_array<int32_t>& group : m_Groups)
            for (size_t i = 0; i < group.size(); ++i)
                if (Object* object = ResolveInstanceID(group[i], false))
                    object->PostLoad(mode);
    }

private:
    enum { kGroupCount = 16, kScriptGroup = 15 };

    // The returned numbers matter only by their relative order, and unused ones are just empty
    // groups. Transforms and 2D colliders match by derivation, while the exact matches send a
    // subclass of, say, the animator class on to the general group 12.
    int GroupOf(const TypeRecord& type) const
    {
        if (type.IsDerivedFrom(TransformKindType()))
            return 2;
        if (IsExactly(&type, m_Script))
            return kScriptGroup;
        if (IsExactly(&type, m_Animator))
            return 13;
        if (IsExactly(&type, m_Rigidbody))
            return 9;
        if (type.IsDerivedFrom(m_Collider2D))
            return 11;
        if (IsExactly(&type, m_Canvas))
            return 8;
        return 12;
    }

    dynamic_array<int32_t> m_Groups[kGroupCount];
    const TypeRecord* m_Script;
    const TypeRecord* m_Animator;
    const TypeRecord* m_Rigidbody;
    const TypeRecord* m_Collider2D;
    const TypeRecord* m_Canvas;
};

GameObject::GameObject(MemoryLabel label, ObjectCreationMode mode)
    : EditorExtension(label, mode),
      m_Components(label),
      m_SceneCullingMask(kDefaultSceneCullingMask),
      m_Layer(0),
      m_Tag(0),
      m_IsActive(0),
      m_ActiveInHierarchy(kActiveInHierarchyUnknown),
      m_ActivationState(0),
      m_SupportedMessages(0),
      m_Name(label)
{
    // Placed over the room and emptied: the room is its capacity, which it leaves once it outgrows it.
    m_Components.assign_external(m_InlineComponents, kInlineComponentCount);
    // Without this the list would start with three entries instead of none. The inline array is a
    // member of this object, so it lives as long as the list that uses it.
    m_Components.clear_elements();
    m_ActiveLink.owner = this;
}

GameObject::~GameObject()
{
    // A game object deleted while active must not leave a dangling link in the process-wide list.
    if (m_ActiveLink.IsLinked())
        Unlink(m_ActiveLink);
    m_Components.free_storage();
}

void GameObject::InitializeClass()
{
    if (s_ActiveLists == nullptr)
        s_ActiveLists = VELMO_NEW(GameObjectActiveLists, kMemBaseObject)();
}

void GameObject::CleanupClass()
{
    if (s_ActiveLists == nullptr)
        return;
    // Members are left unlinked so that their destructors do not touch the freed heads.
    for (GameObjectListLink* head : {&s_ActiveLists->tagged, &s_ActiveLists->untagged})
        while (head->next != head)
            Unlink(*head->next);
    // Clearing the pointer after the delete lets a later InitializeClass build new lists.
    VELMO_DELETE(s_ActiveLists, kMemBaseObject);
    s_ActiveLists = nullptr;
}

void GameObject::PostLoad(int mode)
{
    if (mode == 3)
    {
        // Has to come before RefreshActiveListMembership below, which computes the state again
        // from the switch and the parents; a stale cached value would be used as it is.
        m_ActiveInHierarchy = kActiveInHierarchyUnknown;
        g_GameObjectStructureChanges.Note();
    }
    RefreshSupportedMessages();
    RefreshActiveListMembership();
}

void GameObject::RestoreDefaults()
{
    m_Layer = 0;
    m_Tag = 0;
    m_SceneCullingMask = kDefaultSceneCullingMask;
}

void GameObject::SetObjectName(const char* name)
{
    m_Name.assign(name != nullptr ? name : "");
}

void GameObject::ApplyHideFlags(uint32_t value)
{
    EditorExtension::ApplyHideFlags(value);
    for (size_t i = 0; i < m_Components.size(); ++i)
        if (m_Components[i].component != nullptr)
            m_Components[i].component->ApplyHideFlags(value);
}

// Components ----------------------------------------------------------------------------------

Velmo::Component* GameObject::FindComponentByType(const TypeRecord* type) const
{
    if (type == nullptr)
        return nullptr;
    // Relies on a class and its descendants having consecutive indices. The unsigned subtraction
    // tests both ends at once: with base 10 and count 3, index 12 gives 2 and matches, index 9
    // wraps to 4294967295 and fails, and so does the -1 of an empty entry.
    const uint32_t base = type->runtimeTypeIndex, count = type->descendantCount;
    for (const ComponentEntry& entry : m_Components)
        if (static_cast<uint32_t>(entry.typeIndex) - base < count)
            return entry.component;
    return nullptr;
}

Velmo::Component* GameObject::FindComponentExactType(const TypeRecord* type) const
{
    if (type == nullptr || type->runtimeTypeIndex == kUndefinedRuntimeTypeIndex)
        return nullptr;
    for (const ComponentEntry& entry : m_Components)
        if (static_cast<uint32_t>(entry.typeIndex) == type->runtimeTypeIndex)
            return entry.component;
    return nullptr;
}

int GameObject::IndexOfComponent(const Velmo::Component* component) const
{
    for (size_t i = 0; i < m_Components.size(); ++i)
        if (m_Components[i].component == component)
            return static_cast<int>(i);
    return -1;
}

Velmo::Component* GameObject::GetTransformComponent() const
{
    return FindComponentByType(TransformKindType());
}

void GameObject::AddComponentInternal(Velmo::Component* component)
{
    if (component == nullptr)
        return;
    // The entry must be in the list before FinishComponentAddition, because the message mask is
    // gathered from the list.
    m_Components.push_back(ComponentEntryFor(component));
    g_GameObjectStructureChanges.Note();
    FinishComponentAddition(component);
}

void GameObject::AddComponentAtFront(Velmo::Component* component)
{
    if (component == nullptr)
        return;
    m_Components.insert(m_Components.begin(), ComponentEntryFor(component));
    g_GameObjectStructureChanges.Note();
    FinishComponentAddition(component);
}

void GameObject::AttachComponentQuiet(Velmo::Component* component)
{
    if (component == nullptr)
        return;
    // The mask, hide flags and PostLoad are left out, so the component's messages are missing from
    // the mask until RefreshSupportedMessages runs, for instance through this object's PostLoad.
    m_Components.push_back(ComponentEntryFor(component));
    g_GameObjectStructureChanges.Note();
    component->SetGameObjectInternal(this);
}

void GameObject::FinishComponentAddition(Velmo::Component* component)
{
    // The component learns its owner first, so that its hide-flag and PostLoad code can already
    // reach the game object. Mode 8 is also what the activation queue passes, so a component added
    // to an active object is woken as if it had just been activated.
    component->SetGameObjectInternal(this);
    component->ApplyHideFlags(GetHideFlags());
    RefreshSupportedMessages();
    component->PostLoad(ComputeActiveInHierarchy() ? 8 : 0);
}

void GameObject::RemoveComponentAtIndex(size_t index)
{
    if (index >= m_Components.size())
        return;
    // The pointer is read before the erase, because the entry at this index is then replaced by
    // the next one or is gone.
    Velmo::Component* component = m_Components[index].component;
    m_Components.erase(m_Components.begin() + index);
    g_GameObjectStructureChanges.Note();
    if (component != nullptr)
    {
        component->SetGameObjectInternal(nullptr);
        // Sent after the erase, so the remaining components are told and the removed one is not.
        // The component still exists here; deleting it is up to the caller.
        MessageData data = MessageData::WithObject(Velmo::Component::GetTypeRecordStatic(), component);
        SendMessageAny(kOnDidRemoveComponent, data);
    }
    RefreshSupportedMessages();
}

// Layer and tag ---------------------------------------------------------------------------------

void GameObject::SetLayer(uint32_t layer)
{
    if (layer > 31)
    {
        VELMO_LOG_ERROR_OBJECT("A game object can only be in one layer. The layer needs to be in the range [0...31]", GetInstanceID());
        return;
    }
    // Reached for 0 to 31 only; a refused value keeps the old layer and sends no message.
    m_Layer = layer;
    SendMessage(kOnLayersChanged);
}

void GameObject::SetTag(uint16_t tag)
{
    m_Tag = tag;
    // The tag decides between the tagged and untagged lists, so an active object has to be linked
    // again. Even with an unchanged tag it moves to the end of its list.
    RefreshActiveListMembership();
    SendMessage(kOnLayersChanged);
}

// Activation ------------------------------------------------------------------------------------

bool GameObject::ComputeActiveInHierarchy()
{
    // The cache holds 0, 1 or 255 for unknown, so a value up to 1 is a known answer and ends the
    // recursion.
    if (m_ActiveInHierarchy <= 1)
        return m_ActiveInHierarchy != 0;
    // An asset (persistent) game object is never active.
    bool active = m_IsActive != 0 && !IsPersistent();
    // The object's own answer is stored first and holds if there is no parent. With the switch on
    // and an inactive parent, 1 is stored here and then replaced by 0 below. With the switch off,
    // the parents are not asked at all.
    m_ActiveInHierarchy = active ? 1 : 0;
    if (!active)
        return false;
    if (Velmo::Component* transform = GetTransformComponent())
        if (Velmo::Component* parent = TransformParentOf(*transform))
            if (GameObject* parentObject = parent->GetGameObject())
            {
                // Climbs until an ancestor has a known state or is inactive by itself, and each
                // object passed on the way caches its result.
                active = parentObject->ComputeActiveInHierarchy();
                m_ActiveInHierarchy = active ? 1 : 0;
            }
    return active;
}

bool GameObject::RefuseWhileChangingActivation()
{
    // Any of the four walk bits counts as changing; the destruction mark, 16, lies outside the
    // mask 15.
    if ((m_ActivationState & kActivationChanging) == 0)
        return false;
    VELMO_LOG_ERROR_OBJECT("GameObject is already being activated or deactivated.", GetInstanceID());
    return true;
}

void GameObject::SetActive(bool active)
{
    if (active)
        Activate();
    else
        Deactivate(0);
}

void GameObject::Activate()
{
    if (ComputeActiveInHierarchy())
        return;
    if (IsBeingDestroyed())
    {
        VELMO_LOG_ERROR_OBJECT("GameObjects can not be made active when they are being destroyed.", GetInstanceID());
        return;
    }
    // Refused before the switch changes, so that a refused request leaves the game object as it was.
    if (RefuseWhileChangingActivation())
        return;
    // With an inactive parent only the switch changes in effect: the walk computes inactive as
    // before, so no component here is woken.
    m_IsActive = 1;
    ActivateAwakeRecursively(*this, 0);
}

void GameObject::Deactivate(int mode)
{
    // Already inactive, perhaps only through a parent: the components were told earlier, so
    // clearing the switch is enough and the cached 0 stays right.
    if (!ComputeActiveInHierarchy())
    {
        m_IsActive = 0;
        return;
    }
    if (RefuseWhileChangingActivation())
        return;
    m_IsActive = 0;
    ActivateAwakeRecursively(*this, mode);
}

void GameObject::RefreshActivation()
{
    // An unknown state needs no walk here, as the next ComputeActiveInHierarchy reads the current
    // parents anyway.
    if (m_ActiveInHierarchy != kActiveInHierarchyUnknown)
        ActivateAwakeRecursively(*this, 0);
}

void GameObject::ActivateAwakeRecursively(GameObject& gameObject, int mode)
{
    ActivationQueue queue;
    // The whole sub-tree has its new state before the first component wakes, so a PostLoad that
    // looks at other objects in it does not see a half-finished walk.
    gameObject.ActivateRecursively(mode, queue);
    queue.PostLoadAll(8);
}

void GameObject::ActivateRecursively(int mode, ActivationQueue& queue)
{
    if (RefuseWhileChangingActivation())
        return;
    // The old value is saved before the reset; without the reset, ComputeActiveInHierarchy would
    // just return the cached state.
    const uint8_t old = m_ActiveInHierarchy;
    m_ActiveInHierarchy = kActiveInHierarchyUnknown;
    g_GameObjectStructureChanges.Note();
    const bool active = ComputeActiveInHierarchy();
    // An unknown old state counts as a change, so components are told on the first walk. Going
    // from 1 to active, or from 0 to inactive, is no change, but the children are still visited.
    const bool changed = old == kActiveInHierarchyUnknown || (old != 0) != active;
    // The destruction mark survives the walk.
    const uint32_t kept = m_ActivationState & kBeingDestroyed;
    m_ActivationState = kept | (active ? kActivatingChildren : kDeactivatingChildren);

    // This object's state is already settled, so each child reads the fresh value through its
    // parent. Children finish before this object's own components, which gives the queue its
    // children-first order. The count is read again on each pass because callbacks may alter the
    // hierarchy.
    if (Velmo::Component* transform = GetTransformComponent())
        for (size_t i = 0; i < TransformChildCount(*transform); ++i)
            if (Velmo::Component* child = TransformChildAt(*transform, i))
                if (GameObject* childObject = child->GetGameObject())
                    childObject->ActivateRecursively(mode, queue);

    if (changed)
    {
        m_ActivationState = kept | (active ? kActivatingComponents : kDeactivatingComponents);
        for (size_t i = 0; i < m_Components.size(); ++i)
        {
            Velmo::Component* component = m_Components[i].component;
            if (component == nullptr)
                continue;
            if (active)
            {
                component->SetGameObjectInternal(this);
                // Only queued here; PostLoad follows in PostLoadAll. Deactivation below is not
                // deferred and reaches the component during the walk.
                queue.Add(*component);
            }
            else
            {
                component->OnDeactivated(mode);
            }
        }
        if (active)
            RefreshActiveListMembership();
        else
            UnlinkFromActiveList();
    }
    m_ActivationState = kept;
}

void GameObject::MarkBeingDestroyed()
{
    // Set before the components are called, so that they already see IsBeingDestroyed() as true
    // and Activate refuses from now on.
    m_ActivationState = kBeingDestroyed;
    g_GameObjectStructureChanges.Note();
    for (size_t i = 0; i < m_Components.size(); ++i)
        if (m_Components[i].component != nullptr)
            m_Components[i].component->WillDestroyGameObject();
}

void GameObject::CopyStateFrom(const GameObject& source)
{
    m_Layer = source.m_Layer;
    m_Tag = source.m_Tag;
    m_IsActive = source.m_IsActive;
    // The source's cached state depends on its own parents, so it is not taken over but computed
    // for this object on demand. Components, hide flags and the culling mask are not copied
    // either.
    m_ActiveInHierarchy = kActiveInHierarchyUnknown;
    g_GameObjectStructureChanges.Note();
    m_Name = source.m_Name;
}

uint64_t GameObject::GetSceneCullingMask() const
{
    Velmo::Component* transform = GetTransformComponent();
    // Without a transform or without the hook every bit is set, so the object is masked out of no
    // scene.
    if (transform == nullptr || GetGameObjectHierarchyHooks().sceneCullingMask == nullptr)
        return ~uint64_t(0);
    return GetGameObjectHierarchyHooks().sceneCullingMask(*transform);
}

void GameObject::RefreshSupportedMessages()
{
    const uint32_t old = m_SupportedMessages;
    // An object being destroyed stops here with an empty mask, and its components are not
    // notified.
    m_SupportedMessages = 0;
    if (IsBeingDestroyed())
        return;
    // The mask is the union of the components' masks: 1 and 4 give 5. Components are told only
    // when the union differs from before, so adding another component with mask 4 notifies no one.
    for (size_t i = 0; i < m_Components.size(); ++i)
        if (m_Components[i].component != nullptr)
            m_SupportedMessages |= m_Components[i].component->GetSupportedMessages();
    if (m_SupportedMessages == old)
        return;
    for (size_t i = 0; i < m_Components.size(); ++i)
        if (m_Components[i].component != nullptr)
            m_Components[i].component->SupportedMessagesDidChange(m_SupportedMessages);
}

void GameObject::UnlinkFromActiveList()
{
    if (m_ActiveLink.IsLinked())
        Unlink(m_ActiveLink);
}

void GameObject::RefreshActiveListMembership()
{
    // Unlinking first keeps the link from being inserted twice and also covers an object that has
    // become inactive.
    UnlinkFromActiveList();
    if (!ComputeActiveInHierarchy())
        return;
    GameObjectActiveLists& lists = GetGameObjectActiveLists();
    LinkAtEnd(m_Tag != 0 ? lists.tagged : lists.untagged, m_ActiveLink);
}
