/*
 * Serves the two destruction requests of managed code. The delayed one looks the object up by id,
 * disables behaviours first when no delay is asked for, looks it up again and hands it to the
 * engine's queue. The immediate one takes a pointer, asks whether destruction is allowed and
 * destroys on the spot.
 */
#include "Runtime/Scripting/ScriptingObjectDestruction.h"

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Foundation/Logging/LogAssert.h"

namespace
{
void DisableBehaviours(GameObject& gameObject)
{
    // The count is read again on each pass, so the index stays in range if disabling a behaviour
    // shortens the list.
    for (size_t i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        Velmo::Component* component = gameObject.GetComponentAtIndex(i);
        if (component != nullptr && component->Is<Behaviour>())
            static_cast<Behaviour*>(component)->SetEnabled(false);
    }
}

void DisableNow(Object& object)
{
    // A behaviour destroyed by itself is disabled alone; its game object and sibling components
    // stay as they are.
    if (object.Is<Behaviour>())
    {
        static_cast<Behaviour&>(object).SetEnabled(false);
        return;
    }
    if (!object.Is<GameObject>())
        return;
    GameObject& gameObject = static_cast<GameObject&>(object);
    DisableBehaviours(gameObject);
    Velmo::Component* transformComponent = gameObject.GetTransformComponent();
    if (transformComponent == nullptr || !transformComponent->Is<Transform>())
        return;
    const Transform& transform = *static_cast<Transform*>(transformComponent);
    // One level only: grandchildren stay enabled until the destruction runs.
    for (size_t i = 0; i < transform.GetChildCount(); ++i)
    {
        Transform* child = transform.GetChild(i);
        if (child != nullptr && child->GetGameObject() != nullptr)
            DisableBehaviours(*child->GetGameObject());
    }
}
} // namespace

void DestroyObjectDelayedFromScript(int32_t instanceID, float delay)
{
    if (!IsPlayingFlag())
    {
        VELMO_LOG_ERROR("Destroy may not be called from edit mode! Use DestroyImmediate instead.\nAlso think twice if "
                        "you really want to destroy something in edit mode. Since this will destroy objects permanently.");
        return;
    }
    Object* object = PPtrBase::Resolve(instanceID);
    if (object == nullptr)
        return;
    // Written as a negation so that a NaN delay also counts as immediate. Delays of 0 and -1
    // disable now, while 0.5 leaves the object running until the call is due.
    if (!(delay > 0.0f))
        DisableNow(*object);
    // Disabling may have destroyed the object, which would leave the first pointer dangling; the
    // id is the reliable way to find out.
    object = PPtrBase::Resolve(instanceID);
    if (object == nullptr || !IsDestroyAllowed(object))
        return;
    // The engine's delayed destruction: checked again when due, and done when the queue is cleared.
    DestroyObjectDelayed(object, delay);
}

int32_t DestroyObjectNowFromScript(Object* object, bool)
{
    // A null object and a refused one both give 0, so the caller cannot tell them apart.
    if (object == nullptr || !IsDestroyAllowed(object))
        return 0;
    DestroyObjectChecked(object, false);
    return 1;
}
