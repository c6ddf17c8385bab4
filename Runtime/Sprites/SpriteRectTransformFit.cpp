// What a rect transform on a sprite renderer's game object fits itself to: the sprite's size in units and the minimum
// corner of its bounds.
#include "Runtime/Sprites/SpriteRectTransformFit.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/BaseClasses/Transform/RectTransform.h"
#include "Runtime/Sprites/Sprite.h"
#include "Runtime/Sprites/SpriteRenderer.h"

namespace
{
bool SpriteFactsOf(const Object& gameObject, RectTransformSpriteFacts& facts)
{
    if (!gameObject.Is<GameObject>())
        return false;
    const SpriteRenderer* renderer = static_cast<const GameObject&>(gameObject).FindComponent<SpriteRenderer>();
    if (renderer == nullptr)
        return false;
    const Sprite* sprite = PPtr<Sprite>(renderer->GetSpriteInstanceID()).Get();
    facts.hasSprite = sprite != nullptr;
    if (sprite == nullptr)
        return true;
    const float perUnit = sprite->GetPixelsToUnits() != 0.0f ? sprite->GetPixelsToUnits() : 1.0f;
    facts.size = Vector2f(sprite->GetRect().width / perUnit, sprite->GetRect().height / perUnit);
    const Vector3f minimum = sprite->GetBounds(Vector2f(0.0f, 0.0f), false, false).GetMin();
    facts.boundsMin = Vector2f(minimum.x, minimum.y);
    return true;
}
}  // namespace

void InstallSpriteRectTransformFit()
{
    SetRectTransformSpriteQuery(&SpriteFactsOf);
}

void RemoveSpriteRectTransformFit()
{
    SetRectTransformSpriteQuery(nullptr);
}
