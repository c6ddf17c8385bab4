/*
 * Reads a game object's sprite renderer for colliders that fit themselves to what it draws: the
 * tiling record, the sprite's bounds and its physics outline. The three queries share one lookup
 * that accepts a null game object, so no object and no renderer both end in false. Nothing is kept
 * between calls, so a caller gets the renderer's state as it is at that moment.
 */
#include "Runtime/Physics2D/ColliderContent.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Physics2D/ColliderTilingExtension.h"
#include "Runtime/Sprites/Sprite.h"
#include "Runtime/Sprites/SpriteRenderer.h"

namespace
{
const SpriteRenderer* RendererOf(const GameObject* gameObject)
{
    return gameObject != nullptr ? gameObject->FindComponent<SpriteRenderer>() : nullptr;
}
}  // namespace

void RegisterTilingMessageHandler(const TypeRecord* type, MessageHandlerFunction handler)
{
    MessageHandlerTableInstance().RegisterHandler(type, kOnSpriteTilingPropertyChange, handler, nullptr);
}

bool RefreshTilingFromRenderer(const GameObject* gameObject, ColliderTilingExtension& collider)
{
    const SpriteRenderer* renderer = RendererOf(gameObject);
    if (renderer == nullptr)
        return false;
    SpriteTilingProperty property;
    renderer->GetTilingProperty(property);
    // Stored without a rebuild: the caller's fixtures are made after it has fitted itself.
    if (SpriteTilingProperty::Differs(property, collider.GetTilingProperty()))
        collider.SetTilingPropertyForLoading(property);
    return true;
}

bool GetContentBounds(const GameObject* gameObject, AABB& bounds)
{
    // On false, bounds is left unwritten, so the result has to be tested before bounds is read.
    const SpriteRenderer* renderer = RendererOf(gameObject);
    if (renderer == nullptr)
        return false;
    const Sprite* sprite = renderer->GetCachedSprite();
    bounds = sprite != nullptr ? sprite->GetBounds(Vector2f(0.0f, 0.0f), renderer->GetFlipX(), renderer->GetFlipY()) : AABB::zero;
    return true;
}

bool GetSpritePhysicsOutline(const GameObject* gameObject, Polygon2D& paths)
{
    const SpriteRenderer* renderer = RendererOf(gameObject);
    const Sprite* sprite = renderer != nullptr ? renderer->GetCachedSprite() : nullptr;
    if (sprite == nullptr)
        return false;
    // Cleared only once a sprite is found: without one the caller's paths stay as they were, while
    // a sprite with no usable shape returns false with them emptied.
    paths.Clear();
    dynamic_array<Vector2f> points(kMemTempAlloc);
    for (const SpriteOutlinePoints& shape : sprite->GetPhysicsShape())
    {
        if (shape.size() < 3)
            continue;
        points.clear_elements();
        for (const StoredVector2f& point : shape)
            points.push_back(Vector2f(point.x, point.y));
        // The count grows first so that the index exists when the path is set. Shapes of 4, 2 and
        // 5 points give path 0 with 4 points and path 1 with 5.
        paths.SetPathCount(paths.GetPathCount() + 1);
        paths.SetPath(int(paths.GetPathCount() - 1), points);
    }
    return paths.GetPathCount() > 0;
}
