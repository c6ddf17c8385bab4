// The transform of an audio component's game object with its hierarchy built, as the world queries need it; null
// when the component has no game object or transform.
#pragma once
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/GameObjectQueries.h"
#include "Runtime/BaseClasses/Transform/Transform.h"

inline Transform* AudioComponentTransform(const Velmo::Component& component)
{
    Transform* transform = GetTransformOfComponent(component);
    if (transform != nullptr && transform->GetHierarchy() == nullptr)
        transform->EnsureHierarchy();
    return transform;
}
