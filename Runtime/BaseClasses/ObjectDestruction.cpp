/*
 * Checks a destroy request against the state of the object and then carries it out.
 * DestroyObjectChecked sends components and game objects down their own paths and deletes anything
 * else directly. A component on a game object passes the refusals first, then gets callbacks that
 * may themselves destroy it, so it is looked up again by instance ID after each one. The path of a
 * game object ends in DestroyGameObjectHierarchy, which walks the sub-tree once to mark and count
 * it and again to fill delete batches. IsDestroyAllowed is a separate question that nothing here
 * asks; it is left to the caller.
 */
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/BaseClasses/ComponentRules.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectHierarchy.h"
#include "Runtime/BaseClasses/ObjectDeleteBatch.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/BaseClasses/ScriptingBridgeHooks.h"
#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Utilities/FormatString.h"

namespace
{
const char kDestroyedTwice[] =
    "Destroying object multiple times. Don't use DestroyImmediate on the same object in OnDisable or OnDestroy.";
const char kGameObjectMidActivation[] = "Cannot destroy GameObject while it is being activated or deactivated.";
const uint32_t kHideFlagDontAllowDestruction = 64;

const TypeRecord* ScriptBehaviourType()
{
    // The lookup runs once and its result is kept, null included, so the class must be registered
    // before the first call.
    static const TypeRecord* type = FindTypeByName("ZiviDozavadod");
    return type;
}

bool IsScriptBehaviour(const Object& object)
{
    const TypeRecord* type = ScriptBehaviourType();
    return type != nullptr && object.IsDerivedFrom(type);
}

bool IsMidActivation(const GameObject& gameObject)
{
    return (gameObject.GetActivationState() & GameObject::kActivationChanging) != 0;
}

bool IsWalkingChildren(const GameObject& gameObject)
{
    return (gameObject.GetActivationState() & (GameObject::kActivatingChildren | GameObject::kDeactivatingChildren)) != 0;
}

// Compares addresses without touching the object, so it can be asked after a callback has freed
// it. The instance ID has to be read before that callback runs.
bool StillResolves(int32_t instanceID, const Object* object)
{
    InstanceIdMap* map = GetInstanceIdMap();
    return map != nullptr && map->Find(instanceID) == object;
}

void DestroyComponentChecked(Velmo::Component& component, bool skipRemovalCheck)
{
    if (IsScriptBehaviour(component) && IsScriptBehaviourDestroying(component))
    {
        VELMO_LOG_ERROR(kDestroyedTwice);
        return;
    }
    GameObject* gameObject = component.GetGameObject();
    // Without a game object there is no activation state, dependency or component list to respect,
    // so the component is notified and deleted at once, even while the guard flag is set.
    if (gameObject == nullptr)
    {
        component.WillDestroyGameObject();
        DeleteObjectNow(&component);
        return;
    }
    if ((ReadObjectGuardFlags() & kObjectGuardForbidImmediateDestroy) != 0)
    {
        VELMO_LOG_ERROR_OBJECT("Destroying components immediately is not permitted during physics trigger/contact, animation event callbacks or OnValidate. You must use Destroy instead.",
                               component.GetInstanceID());
        return;
    }
    if (gameObject->IsBeingDestroyed())
    {
        VELMO_LOG_ERROR(kDestroyedTwice);
        return;
    }
    if (IsMidActivation(*gameObject))
    {
        VELMO_LOG_ERROR_OBJECT("Cannot destroy Component while GameObject is being activated or deactivated.", gameObject->GetInstanceID());
        return;
    }
    if (!skipRemovalCheck)
    {
        core::string text;
        if (!CanRemoveComponent(component, &text))
        {
            VELMO_LOG_ERROR_OBJECT(text.c_str(), component.GetInstanceID());
            return;
        }
    }
    // This refusal also holds when skipRemovalCheck is set, and it covers types derived from the
    // Transform kind, where CanRemoveComponent compares the exact type only.
    if (component.IsDerivedFrom(TransformKindType()))
    {
        const char* className = component.GetTypeRecord()->className;
        VELMO_LOG_ERROR_OBJECT(FormatString("Can't destroy %s component of '%s'. If you want to destroy the game object, please call 'Destroy' on the game object instead. Destroying the %s component is not allowed.",
                                            className, gameObject->GetObjectName(), className).c_str(),
                               component.GetInstanceID());
        return;
    }
    const int32_t instanceID = component.GetInstanceID();
    if (gameObject->ComputeActiveInHierarchy())
    {
        component.OnDeactivated(1);
        if (!StillResolves(instanceID, &component))
            return;
    }
    component.WillDestroyGameObject();
    if (!StillResolves(instanceID, &component))
        return;
    // The index is looked up only now because the callbacks may have changed the component list.
    // When it is missing, the error is logged and the component is deleted all the same.
    const int index = gameObject->IndexOfComponent(&component);
    if (index < 0)
        VELMO_LOG_ERROR("Component Removing internal failure");
    else
        gameObject->RemoveComponentAtIndex(static_cast<size_t>(index));
    DeleteObjectNow(&component);
}

void DestroyGameObjectChecked(GameObject& gameObject)
{
    if ((ReadObjectGuardFlags() & kObjectGuardForbidImmediateDestroy) != 0)
    {
        VELMO_LOG_ERROR_OBJECT("Destroying GameObjects immediately is not permitted during physics trigger/contact, animation event callbacks or OnValidate. You must use Destroy instead.",
                               gameObject.GetInstanceID());
        return;
    }
    if (gameObject.IsBeingDestroyed())
    {
        VELMO_LOG_ERROR(kDestroyedTwice);
        return;
    }
    if (IsMidActivation(gameObject))
    {
        VELMO_LOG_ERROR_OBJECT(kGameObjectMidActivation, gameObject.GetInstanceID());
        return;
    }
    // The game object's own state can be quiet while its parent is still going through its
    // children, so the parent is asked too.
    if (Velmo::Component* transform = gameObject.GetTransformComponent())
    {
        Velmo::Component* parent = TransformParentOf(*transform);
        if (parent != nullptr && parent->GetGameObject() != nullptr && IsWalkingChildren(*parent->GetGameObject()))
        {
            VELMO_LOG_ERROR_OBJECT("Cannot destroy GameObject while it's parent is being activated or deactivated.", gameObject.GetInstanceID());
            return;
        }
    }
    DestroyGameObjectHierarchy(gameObject);
}

template<class Visit>
void ForEachChildGameObject(GameObject& gameObject, Visit visit)
{
    Velmo::Component* transform = gameObject.GetTransformComponent();
    if (transform == nullptr)
        return;
    // The count is taken once, so a visitor must not add or remove children of this Transform.
    const size_t count = TransformChildCount(*transform);
    for (size_t i = 0; i < count; ++i)
    {
        Velmo::Component* child = TransformChildAt(*transform, i);
        if (child != nullptr && child->GetGameObject() != nullptr)
            visit(*child->GetGameObject());
    }
}

// The first game object of the sub-tree that is in the middle of an activation walk, or null.
GameObject* FindMidActivation(GameObject& gameObject)
{
    if (IsMidActivation(gameObject))
        return &gameObject;
    GameObject* found = nullptr;
    ForEachChildGameObject(gameObject, [&](GameObject& child) {
        // The visitor cannot stop the loop; once something is found, the remaining children are
        // passed over without a search.
        if (found == nullptr)
            found = FindMidActivation(child);
    });
    return found;
}

// Marks the whole sub-tree, so that a second request for any part of it is refused, and adds one
// slot per component and one per game object. A root with three components and a child with two
// add 4 + 3 = 7.
void PrepareForDestroy(GameObject& gameObject, size_t& total)
{
    gameObject.MarkBeingDestroyed();
    total += gameObject.GetComponentCount() + 1;
    ForEachChildGameObject(gameObject, [&](GameObject& child) { PrepareForDestroy(child, total); });
}

// Children come first and the game object last. Add may commit a full batch midway, after which
// the objects in it can be destroyed on the other thread at any moment; in this order the walk has
// finished with an object before it is queued.
void QueueForDestroy(GameObject& gameObject, ObjectDeleteBatch& batch)
{
    ForEachChildGameObject(gameObject, [&](GameObject& child) { QueueForDestroy(child, batch); });
    for (size_t i = 0; i < gameObject.GetComponentCount(); ++i)
        batch.Add(gameObject.GetComponentAtIndex(i));
    batch.Add(&gameObject);
}
}

bool IsDestroyAllowed(Object* object)
{
    if (object == nullptr || (object->GetHideFlags() & kHideFlagDontAllowDestruction) == 0)
        return true;
    VELMO_LOG_ERROR_OBJECT(FormatString("Destroying object \"%s\" is not allowed at this time.", object->GetObjectName()).c_str(),
                           object->GetInstanceID());
    return false;
}

void DestroyObjectChecked(Object* object, bool skipRemovalCheck)
{
    if (object == nullptr)
        return;
    if (object->Is<Velmo::Component>())
        DestroyComponentChecked(static_cast<Velmo::Component&>(*object), skipRemovalCheck);
    else if (object->Is<GameObject>())
        DestroyGameObjectChecked(static_cast<GameObject&>(*object));
    else
        DeleteObjectNow(object);
}

bool CanRemoveComponent(Velmo::Component& component, core::string* errorText)
{
    GameObject* gameObject = component.GetGameObject();
    // A component that its game object does not list is refused too, and errorText is left as it
    // was.
    if (gameObject == nullptr || gameObject->IndexOfComponent(&component) < 0)
        return false;
    const TypeRecord* type = component.GetTypeRecord();
    if (type == TransformKindType())
    {
        if (errorText != nullptr)
            *errorText = FormatString("Can't destroy Transform component of '%s'. If you want to destroy the game object, please call 'Destroy' on the game object instead. Destroying the transform component is not allowed.",
                                      gameObject->GetObjectName());
        return false;
    }
    const bool isScript = IsScriptBehaviour(component);
    const void* scriptClass = isScript ? GetScriptClassOf(component) : nullptr;
    core::string dependents;
    // Counts the component itself, so 2 means that another of its kind stays behind. If a
    // dependent needs this type and there is only one, the removal is refused; with two of them,
    // either may go.
    int sameKind = 0;
    for (size_t i = 0; i < gameObject->GetComponentCount(); ++i)
    {
        Velmo::Component* other = gameObject->GetComponentAtIndex(i);
        if (other == nullptr)
            continue;
        if (ComponentClassSetContains(RequiredComponentsOf(other->GetTypeRecord()), type))
        {
            if (!dependents.empty())
                dependents += ", ";
            dependents += other->GetTypeRecord()->className;
        }
        // Script components are told apart by script class, not by type record; one without a
        // class matches nothing, itself included.
        if (isScript ? (scriptClass != nullptr && IsScriptBehaviour(*other) && GetScriptClassOf(*other) == scriptClass)
                     : other->GetTypeRecord() == type)
            ++sameKind;
    }
    if (!dependents.empty() && sameKind < 2)
    {
        if (errorText != nullptr)
        {
            const core::string name = isScript ? core::string(GetScriptClassName(scriptClass)) + " (Script)" : core::string(type->className);
            *errorText = FormatString("Can't remove %s because %s depends on it", name.c_str(), dependents.c_str());
        }
        return false;
    }
    if (errorText != nullptr)
        errorText->clear();
    return true;
}

void DestroyGameObjectHierarchy(GameObject& gameObject)
{
    // A game object of the sub-tree in the middle of an activation walk makes the whole request
    // fail before anything changes: destroying around it would leave it detached but alive.
    if (GameObject* busy = FindMidActivation(gameObject))
    {
        VELMO_LOG_ERROR_OBJECT(kGameObjectMidActivation, busy->GetInstanceID());
        return;
    }
    gameObject.Deactivate(2);
    // Searched again in case the deactivation has left an activation walk running. Nothing is
    // marked yet, so the request can still be dropped, but the deactivation is not undone.
    if (GameObject* busy = FindMidActivation(gameObject))
    {
        VELMO_LOG_ERROR_OBJECT(kGameObjectMidActivation, busy->GetInstanceID());
        return;
    }
    size_t total = 0;
    PrepareForDestroy(gameObject, total);
    // Only the root's Transform is detached. QueueForDestroy still walks down through the child
    // links, so they must survive this step.
    if (Velmo::Component* transform = gameObject.GetTransformComponent())
        DetachTransformForDestroy(*transform);
    if (total == 0)
        return;
    ObjectDeleteBatch batch;
    // Begin reserves at most 256 slots and Add opens further batches as needed. A total of 600
    // goes out as 256, 256 and a last batch with 88 filled and 168 null slots.
    batch.Begin(total);
    QueueForDestroy(gameObject, batch);
    batch.Commit();
}
