/*
 * Answers what transforms ask of their game object or scene. Each call tests its own entry in the
 * global table gHooks and falls back to the GameObject when that entry is null, so a table may
 * fill in just some entries. The table is read anew at each call, so an installed change counts
 * from the next call on.
 */
#include "Runtime/BaseClasses/Transform/TransformObjectHooks.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/BaseClasses/Transform/TransformMessages.h"

namespace
{
// Null pointers throughout until a table is installed, so the fallbacks work even during static
// initialisation.
TransformObjectHooks gHooks = {};

bool IsTransformKind(const Velmo::Component* component)
{
    return component != nullptr && component->IsDerivedFrom(Transform::GetTypeRecordStatic());
}
}

// Replaces the whole table: entries left null return to the fallback and do not keep their former
// function. To change one entry, copy the current table, edit the copy and install it.
void SetTransformObjectHooks(const TransformObjectHooks* hooks)
{
    gHooks = hooks != nullptr ? *hooks : TransformObjectHooks{};
}

const TransformObjectHooks& GetTransformObjectHooks()
{
    return gHooks;
}

void SendTransformMessage(Transform& transform, const MessageKey& message, int argument)
{
    if (gHooks.sendMessage != nullptr)
    {
        gHooks.sendMessage(transform, message, argument);
        return;
    }
    GameObject* gameObject = transform.GetGameObject();
    if (gameObject == nullptr)
        return;
    MessageData data;
    // Only this key gets the argument on the game object path; for other messages it is dropped,
    // while a hook receives it every time.
    if (&message == &kOnTransformChanged)
        data = MessageData::WithInt(kOnTransformChanged.parameterType, argument);
    gameObject->SendMessageAny(message, data);
}

bool TransformHandlesTransformChanged(Transform& transform)
{
    if (gHooks.handlesTransformChanged != nullptr)
        return gHooks.handlesTransformChanged(transform);
    GameObject* gameObject = transform.GetGameObject();
    return gameObject != nullptr && gameObject->CanHandleMessage(kOnTransformChanged);
}

uint32_t TransformActivationState(Transform& transform)
{
    if (gHooks.activationState != nullptr)
        return gHooks.activationState(transform);
    GameObject* gameObject = transform.GetGameObject();
    // Without a game object the answer is 0, so neither the changing bits nor
    // kGameObjectBeingDestroyed appear set.
    return gameObject != nullptr ? gameObject->GetActivationState() : 0;
}

void RefreshTransformActivation(Transform& transform)
{
    if (gHooks.refreshActivation != nullptr)
        gHooks.refreshActivation(transform);
    else if (GameObject* gameObject = transform.GetGameObject())
        gameObject->RefreshActivation();
}

int32_t TransformInstanceId(const Transform& transform)
{
    return gHooks.instanceId != nullptr ? gHooks.instanceId(transform) : transform.GetInstanceID();
}

bool TransformIsPersistent(const Transform& transform)
{
    return gHooks.isPersistent != nullptr ? gHooks.isPersistent(transform) : transform.IsPersistent();
}

const char* TransformName(const Transform& transform)
{
    const char* name = nullptr;
    if (gHooks.name != nullptr)
        name = gHooks.name(transform);
    else if (GameObject* gameObject = transform.GetGameObject())
        name = gameObject->GetObjectName();
    // Covers a null from the hook, from the game object or from having none, so callers can use
    // the text unchecked.
    return name != nullptr ? name : "";
}

bool TransformIsActiveInHierarchy(const Transform& transform)
{
    if (gHooks.isActiveInHierarchy != nullptr)
        return gHooks.isActiveInHierarchy(transform);
    GameObject* gameObject = transform.GetGameObject();
    return gameObject != nullptr && gameObject->GetActiveListLink().IsLinked();
}

void VisitActiveTransforms(bool (*visit)(Transform& transform, void* userData), void* userData)
{
    if (gHooks.visitActiveTransforms != nullptr)
    {
        gHooks.visitActiveTransforms(visit, userData);
        return;
    }
    GameObjectActiveLists& lists = GetGameObjectActiveLists();
    // Tagged objects come before untagged ones; a visit that returns true ends both walks.
    for (GameObjectListLink* head : {&lists.tagged, &lists.untagged})
    {
        // The list is circular with head as its end mark. The next link is read after visit
        // returns, so a visitor must leave the current object linked.
        for (GameObjectListLink* link = head->next; link != nullptr && link != head; link = link->next)
        {
            Velmo::Component* component = link->owner != nullptr ? link->owner->GetTransformComponent() : nullptr;
            // The kind test skips a missing transform and makes the cast valid.
            if (IsTransformKind(component) && visit(*static_cast<Transform*>(component), userData))
                return;
        }
    }
}

void RemoveTransformFromSceneRoots(Transform& transform)
{
    if (gHooks.removeFromSceneRoots != nullptr)
        gHooks.removeFromSceneRoots(transform);
}

// Checks nothing about the transform itself; PostLoad first makes sure that it has no father, is
// unlinked, is not persistent and has a game object.
void AddTransformToSceneRoots(Transform& transform, LoadedScene* scene)
{
    if (gHooks.addToSceneRoots != nullptr)
        gHooks.addToSceneRoots(transform, scene);
}
