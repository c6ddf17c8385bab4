/*
 * Maintains the parent and child links of Transforms and lets GameObject code reach them through
 * hooks that InitializeClass installs. A pose is held in the local fields and, once a hierarchy
 * exists, in the node named by m_Hierarchy and m_NodeIndex; code that changes or drops the storage
 * has to keep the two in step. The walks over parents and children follow the links alone, so they
 * work without a hierarchy.
 */
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectHierarchy.h"
#include "Runtime/BaseClasses/GameObjectStructureChanges.h"
#include "Runtime/BaseClasses/Transform/TransformChangeDispatch.h"
#include "Runtime/BaseClasses/Transform/TransformMessages.h"
#include "Runtime/BaseClasses/Transform/TransformObjectHooks.h"

VELMO_DEFINE_NATIVE_CLASS(Transform, 4, &ProduceNativeObject<Transform>, &Transform::InitializeClass, nullptr, &Transform::CleanupClass)

namespace
{
Velmo::Component* ParentOfTransform(Velmo::Component& t)
{
    return static_cast<Transform&>(t).GetParent();
}

size_t ChildCountOfTransform(Velmo::Component& t)
{
    return static_cast<Transform&>(t).GetChildCount();
}

Velmo::Component* ChildOfTransform(Velmo::Component& t, size_t index)
{
    Transform& transform = static_cast<Transform&>(t);
    // An index past the end gives null instead of reading outside the list.
    return index < transform.GetChildCount() ? transform.GetChild(index) : nullptr;
}

void TakeOverTransformPlace(Velmo::Component& keeper, Velmo::Component& replaced, bool copyPose)
{
    Transform::TakeOverPlace(static_cast<Transform&>(keeper), static_cast<Transform&>(replaced), copyPose);
}
}

Transform::Transform(MemoryLabel label, ObjectCreationMode mode)
    : Velmo::Component(label, mode),
      m_Hierarchy(nullptr),
      m_NodeIndex(-1),
      m_LocalRotation(0.0f, 0.0f, 0.0f, 1.0f),
      m_LocalPosition(0.0f, 0.0f, 0.0f),
      m_LocalScale(1.0f, 1.0f, 1.0f),
      m_Children(label),
      m_Father(nullptr),
      m_RootLink()
{
    m_RootLink.owner = this;
}

Transform::~Transform()
{
    m_Children.free_storage();
}

void Transform::InitializeClass()
{
    // The hooks are installed even when there is no dispatcher; only the registration is skipped.
    if (TransformChangeDispatch* dispatch = TransformChangeDispatch::Get())
        dispatch->RegisterHasChangedSystem();
    GameObjectHierarchyHooks hooks = {};
    hooks.parent = &ParentOfTransform;
    hooks.childCount = &ChildCountOfTransform;
    hooks.childAt = &ChildOfTransform;
    hooks.takeOverPlace = &TakeOverTransformPlace;
    hooks.detachForDestroy = [](Velmo::Component& transform) { static_cast<Transform&>(transform).DetachForDestroy(); };
    SetGameObjectHierarchyHooks(&hooks);
}

void Transform::CleanupClass()
{
    if (TransformChangeDispatch* dispatch = TransformChangeDispatch::Get())
        dispatch->UnregisterHasChangedSystem();
    // Clears the hooks only if they are still the ones installed here, so a set installed later by
    // other code survives.
    if (GetGameObjectHierarchyHooks().parent == &ParentOfTransform)
        SetGameObjectHierarchyHooks(nullptr);
}

// Returns a mask with at most the one bit for kOnTransformChanged: index 3 gives 8. The range
// check comes first because shifting a 32-bit value by 32 or more is undefined.
uint32_t Transform::GetSupportedMessages()
{
    const int32_t index = kOnTransformChanged.index;
    if (GetGameObject() == nullptr || index < 0 || index >= 32 || (kOnTransformChanged.options & kMessageTracked) == 0)
        return 0;
    return TransformHandlesTransformChanged(*this) ? 1u << index : 0u;
}

void Transform::SupportedMessagesDidChange(uint32_t mask)
{
    if (m_Hierarchy == nullptr)
        return;
    const int32_t index = kOnTransformChanged.index;
    const bool tracked = (kOnTransformChanged.options & kMessageTracked) != 0 && index >= 0 && index < 32;
    // The receiver flag lives in the hierarchy node, so without a hierarchy there is nothing to
    // update.
    m_Hierarchy->SetMessageReceiver(m_NodeIndex, tracked && (mask & (1u << index)) != 0);
}

// Puts keeper where replaced was: children, slot in the father, root link and hierarchy node.
// Afterwards replaced has no children, father or hierarchy. With copyPose keeper takes over the
// pose found there; without it keeper brings its own.
void Transform::TakeOverPlace(Transform& keeper, Transform& replaced, bool copyPose)
{
    if (&keeper == &replaced)
        return;
    g_GameObjectStructureChanges.Note();
    for (Transform* child : replaced.m_Children)
    {
        child->m_Father = &keeper;
        keeper.m_Children.push_back(child);
    }
    replaced.m_Children.clear_elements();
    if (Transform* father = replaced.m_Father)
    {
        Transform** entry = father->FindChildEntry(&replaced);
        // Overwriting the slot in place leaves the order of siblings unchanged.
        if (entry != father->m_Children.end())
            *entry = &keeper;
        keeper.m_Father = father;
        replaced.m_Father = nullptr;
    }
    // A root keeps its place in its scene's root list.
    keeper.m_RootLink.TakePlaceOf(replaced.m_RootLink);

    TransformHierarchy* h = replaced.m_Hierarchy;
    if (h == nullptr)
    {
        if (copyPose)
        {
            keeper.m_LocalPosition = replaced.m_LocalPosition;
            keeper.m_LocalRotation = replaced.m_LocalRotation;
            keeper.m_LocalScale = replaced.m_LocalScale;
        }
        return;
    }
    // The keeper's own storage, if any, held only itself.
    if (keeper.m_Hierarchy != nullptr && keeper.m_Hierarchy != h && keeper.m_NodeIndex == 0)
    {
        // Saves the pose into the fields before its storage goes. Without copyPose those fields
        // are written into the new node below.
        keeper.CopyNodeToSerialized();
        TransformHierarchy::Destroy(keeper.m_Hierarchy);
    }
    const int32_t node = replaced.m_NodeIndex;
    keeper.SetHierarchyAndIndex(h, node);
    // The node keeps its index, links and subtree, so the nodes of the adopted children need no
    // change; only the back pointer does.
    h->transforms[node] = &keeper;
    replaced.SetHierarchyAndIndex(nullptr, -1);
    if (!copyPose)
    {
        // The node still holds the pose of replaced, so the keeper's fields overwrite it.
        keeper.WriteLocalPositionSilently(keeper.m_LocalPosition);
        keeper.WriteLocalRotationSilently(keeper.m_LocalRotation);
        keeper.WriteLocalScaleSilently(keeper.m_LocalScale);
    }
    else
    {
        // The opposite direction: the node's pose is right and the keeper's fields are stale.
        keeper.CopyNodeToSerialized();
    }
}

// Resets the fields only and leaves a hierarchy node untouched.
void Transform::RestoreDefaults()
{
    m_LocalRotation = Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
    m_LocalPosition = Vector3f(0.0f, 0.0f, 0.0f);
    m_LocalScale = Vector3f(1.0f, 1.0f, 1.0f);
}

Transform* Transform::GetRoot()
{
    Transform* t = this;
    while (t->m_Father != nullptr)
        t = t->m_Father;
    return t;
}

// Following the last child each time ends at the subtree's final node in depth-first order. A leaf
// returns its own index, and without a hierarchy the result is -1.
int32_t Transform::FindLastDescendant() const
{
    const Transform* t = this;
    while (!t->m_Children.empty())
        t = t->m_Children.back();
    return t->m_NodeIndex;
}

// Returns end(), not null, when the child is absent, so callers must compare before writing
// through it.
Transform** Transform::FindChildEntry(Transform* child)
{
    Transform** it = m_Children.begin();
    for (; it != m_Children.end(); ++it)
        if (*it == child)
            break;
    return it;
}

LoadedScene* Transform::GetScene()
{
    // A Transform with its own link or scene answers directly; others take the scene of their
    // root.
    if (m_RootLink.IsLinked() || m_RootLink.scene != nullptr)
        return m_RootLink.scene;
    return GetRoot()->m_RootLink.scene;
}

bool Transform::IsChildOf(const Transform* other) const
{
    for (const Transform* t = this; t != nullptr; t = t->m_Father)
        if (t == other)
            return true;
    return false;
}

int Transform::GetDepth() const
{
    int depth = 0;
    for (const Transform* t = m_Father; t != nullptr; t = t->m_Father)
        ++depth;
    return depth;
}

void Transform::SendMessageToSubtree(const MessageKey& message, int argument)
{
    // The parent hears the message before its children. Both limits on the loop matter: the saved
    // count keeps added children from prolonging it, and the current size keeps the index valid
    // after removals.
    SendTransformMessage(*this, message, argument);
    // A receiver may remove children; the walk stops at the current end.
    const size_t count = m_Children.size();
    for (size_t i = 0; i < count && i < m_Children.size(); ++i)
        m_Children[i]->SendMessageToSubtree(message, argument);
}
