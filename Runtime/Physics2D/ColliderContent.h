// What a 2D collider added at run time fits itself to: the sprite renderer on its game object (the sprite's
// bounds and physics outline, the renderer's tiling record).
#pragma once
#include "Runtime/Foundation/Math/AABB.h"
#include "Runtime/Foundation/Math/Polygon2D.h"

class GameObject;
class ColliderTilingExtension;

// The renderer's tiling record into the collider when it differs from the stored one; false without a renderer.
bool RefreshTilingFromRenderer(const GameObject* gameObject, ColliderTilingExtension& collider);
// The bounds of the renderer's sprite in the renderer's space with its flips; a renderer without a sprite gives zero
// bounds. False without a sprite renderer (no other renderer of this engine reports local bounds).
bool GetContentBounds(const GameObject* gameObject, AABB& bounds);
// The sprite's stored physics outline as paths (in units); false without a sprite renderer, a sprite or a stored
// outline of at least one path of three points.
bool GetSpritePhysicsOutline(const GameObject* gameObject, Polygon2D& paths);
