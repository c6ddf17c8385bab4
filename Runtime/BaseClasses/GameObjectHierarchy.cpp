/*
 * Forwards parent, child and detach calls through one process-wide table of function pointers,
 * answering null, zero or nothing where the entry is null.
 */
#include "Runtime/BaseClasses/GameObjectHierarchy.h"

namespace
{
// Zero-initialised, so calls made before a table is installed take the null-entry path.
GameObjectHierarchyHooks s_Hooks = {};
}

void SetGameObjectHierarchyHooks(const GameObjectHierarchyHooks* hooks)
{
    // Passing null puts back an all-null table rather than keeping the old one.
    s_Hooks = hooks != nullptr ? *hooks : GameObjectHierarchyHooks{};
}

const GameObjectHierarchyHooks& GetGameObjectHierarchyHooks()
{
    return s_Hooks;
}

Velmo::Component* TransformParentOf(Velmo::Component& transform)
{
    return s_Hooks.parent != nullptr ? s_Hooks.parent(transform) : nullptr;
}

size_t TransformChildCount(Velmo::Component& transform)
{
    return s_Hooks.childCount != nullptr ? s_Hooks.childCount(transform) : 0;
}

Velmo::Component* TransformChildAt(Velmo::Component& transform, size_t index)
{
    return s_Hooks.childAt != nullptr ? s_Hooks.childAt(transform, index) : nullptr;
}

void DetachTransformForDestroy(Velmo::Component& transform)
{
    if (s_Hooks.detachForDestroy != nullptr)
        s_Hooks.detachForDestroy(transform);
}
