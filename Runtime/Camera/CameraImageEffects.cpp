/*
 * Keeps each effect in one of two lists sorted by component index, by removing any earlier
 * registration before looking for the new place.
 */
#include "Runtime/Camera/CameraImageEffects.h"
#include <algorithm>
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/GameObject.h"

namespace
{
int ComponentIndex(const Velmo::Component* behaviour)
{
    const GameObject* gameObject = behaviour != nullptr ? behaviour->GetGameObject() : nullptr;
    return gameObject != nullptr ? gameObject->IndexOfComponent(behaviour) : -1;
}

void RemoveFrom(dynamic_array<ImageEffectEntry>& list, Velmo::Component* behaviour, ImageEffectCallback callback)
{
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](const ImageEffectEntry& e) { return e.behaviour == behaviour && e.callback == callback; }),
               list.end());
}
}  // namespace

void CameraImageEffects::Add(const ImageEffectEntry& entry)
{
    // Both lists are searched, so adding an effect again with the other afterOpaque value moves it
    // instead of running it twice.
    Remove(entry.behaviour, entry.callback);
    dynamic_array<ImageEffectEntry>& list = entry.afterOpaque ? afterOpaque : final;
    const int index = ComponentIndex(entry.behaviour);
    size_t at = 0;
    // With indices 1, 3, 3 in the list, a new 2 lands at position 1 and a new 3 at the end.
    for (size_t i = 0; i < list.size(); ++i)
        if (ComponentIndex(list[i].behaviour) <= index)
            at = i + 1;
    list.insert(list.begin() + at, entry);
}

void CameraImageEffects::Remove(Velmo::Component* behaviour, ImageEffectCallback callback)
{
    RemoveFrom(afterOpaque, behaviour, callback);
    RemoveFrom(final, behaviour, callback);
}
