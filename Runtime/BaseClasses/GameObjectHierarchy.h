// How game objects reach the parent/child tree of their Transform-kind component. The transform
// module installs these functions; with an entry left null a transform has no parent, no children
// and belongs to no scene. The component passed in is always of a Transform kind.
#pragma once
#include <cstddef>
#include <cstdint>

namespace Velmo
{
class Component;
}

struct GameObjectHierarchyHooks
{
    Velmo::Component* (*parent)(Velmo::Component& transform);
    size_t (*childCount)(Velmo::Component& transform);
    Velmo::Component* (*childAt)(Velmo::Component& transform, size_t index);
    // The keeper takes the other transform's place: its slot among its parent's children (or its
    // place in its scene's root list), its children and its hierarchy slot. With copyPose it also
    // takes the local position, rotation and scale (and a rect transform keeper its anchored position).
    void (*takeOverPlace)(Velmo::Component& keeper, Velmo::Component& replaced, bool copyPose);
    // The culling mask of the scene that holds the transform's root; null: all bits.
    uint64_t (*sceneCullingMask)(Velmo::Component& transform);
    // Before a sub-tree is destroyed: unlinks the transform from its parent and frees the
    // sub-tree's hierarchy slots; the parent hears that its children changed.
    void (*detachForDestroy)(Velmo::Component& transform);
};

// Installs a table (copied); null restores the empty one.
void SetGameObjectHierarchyHooks(const GameObjectHierarchyHooks* hooks);
const GameObjectHierarchyHooks& GetGameObjectHierarchyHooks();

// The calls, honouring null entries.
Velmo::Component* TransformParentOf(Velmo::Component& transform);
size_t TransformChildCount(Velmo::Component& transform);
Velmo::Component* TransformChildAt(Velmo::Component& transform, size_t index);
void DetachTransformForDestroy(Velmo::Component& transform);
