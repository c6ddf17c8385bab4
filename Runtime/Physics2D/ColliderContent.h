// What a 2D collider added at run time fits itself to: the sprite renderer on its game object (the sprite's
// bounds and physics outline, the renderer's tiling record).
#pragma once
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/Foundation/Math/AABB.h"
#include "Runtime/Foundation/Math/Polygon2D.h"
#include "Runtime/Sprites/SpriteTilingProperty.h"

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

// Registers the handler of the sprite renderer's "OnSpriteTilingPropertyChange" for the collider class T: the record
// reaches the collider's tiling part, and a different one rebuilds it.
void RegisterTilingMessageHandler(const TypeRecord* type, MessageHandlerFunction handler);
template<class T>
void RegisterTilingMessageHandler()
{
    RegisterTilingMessageHandler(T::GetTypeRecordStatic(), [](Object* receiver, int, MessageData& data) {
        if (receiver != nullptr && data.pointerValue != nullptr)
            static_cast<T*>(receiver)->SetTilingProperty(*static_cast<const SpriteTilingProperty*>(data.pointerValue));
    });
}
