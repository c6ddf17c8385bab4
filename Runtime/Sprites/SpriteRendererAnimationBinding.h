// The animation binding of a sprite renderer's sprite: an object-reference curve on "m_Sprite" swaps
// the sprite through SpriteRenderer::SetSprite, so size, properties and geometry follow as for any
// assignment.
#pragma once
#include "Runtime/BaseClasses/AnimationBinding.h"

// The binding kind the sprite renderer's binding is registered under.
enum : int32_t
{
    kSpriteRendererAnimationBindingKind = 23
};

class SpriteRendererAnimationBinding : public IAnimationBinding
{
public:
    float ReadFloat(const BoundAnimationCurve& curve) const override;
    void WriteFloat(const BoundAnimationCurve& curve, float value) const override;
    void WriteObjectReference(const BoundAnimationCurve& curve, int32_t instanceID) const override;
    int32_t ReadObjectReference(const BoundAnimationCurve& curve) const override;
    bool ParsePath(const core::string& path, int32_t curveKind, AnimationBindingDescription& description) const override;
    const TypeRecord* Bind(const AnimationBindingDescription& description, uint32_t& boundAttribute) const override;
};

// Registers the binding with the animation system when one is installed; the clean-up unregisters and
// frees it. Between the two, the binding follows the animation slot: an animation system installed later
// gets it, one that is replaced or removed gives it back first.
void RegisterSpriteRendererAnimationBinding();
void UnregisterSpriteRendererAnimationBinding();
