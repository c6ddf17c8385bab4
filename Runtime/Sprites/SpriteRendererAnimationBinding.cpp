/*
 * Lets object-reference curves drive a sprite renderer's sprite: ParsePath and Bind decide which
 * curve is accepted and what type it refers to, and the object-reference methods pass the instance
 * ID to and from the renderer. Two file-level pointers hold the one binding and the animation
 * system it was given to. A callback on the animation slot moves the binding when the system
 * changes, so registration works whether that system is installed before or after.
 */
#include "Runtime/Sprites/SpriteRendererAnimationBinding.h"
#include "Runtime/BaseClasses/ModuleInterfaces.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/Sprites/SpriteRenderer.h"

namespace
{
SpriteRendererAnimationBinding* s_Binding = nullptr;
// The animation system the binding went to, so that clean-up unregisters it there even if the slot
// changed in between.
IAnimation* s_RegisteredWith = nullptr;

SpriteRenderer* TargetOf(const BoundAnimationCurve& curve)
{
    // The binding is registered for the sprite renderer type only.
    return static_cast<SpriteRenderer*>(curve.target);
}
}  // namespace

// ParsePath turns down curves without the object-reference flag, so float reads give a neutral 0
// and float writes do nothing.
float SpriteRendererAnimationBinding::ReadFloat(const BoundAnimationCurve&) const { return 0.0f; }

void SpriteRendererAnimationBinding::WriteFloat(const BoundAnimationCurve&, float) const {}

void SpriteRendererAnimationBinding::WriteObjectReference(const BoundAnimationCurve& curve, int32_t instanceID) const
{
    if (SpriteRenderer* renderer = TargetOf(curve))
        renderer->SetSprite(instanceID);
}

int32_t SpriteRendererAnimationBinding::ReadObjectReference(const BoundAnimationCurve& curve) const
{
    const SpriteRenderer* renderer = TargetOf(curve);
    return renderer != nullptr ? renderer->GetSpriteInstanceID() : 0;
}

bool SpriteRendererAnimationBinding::ParsePath(const core::string& path, int32_t curveKind,
                                               AnimationBindingDescription& description) const
{
    if ((curveKind & kAnimationCurveObjectReference) == 0 || !(path == "m_Sprite"))
        return false;
    description.attribute = 0;
    return true;
}

const TypeRecord* SpriteRendererAnimationBinding::Bind(const AnimationBindingDescription& description,
                                                       uint32_t& boundAttribute) const
{
    // The attribute passes through unchanged; ParsePath sets it to 0. The returned type is the
    // referenced Sprite's, not the renderer's.
    boundAttribute = description.attribute;
    return Sprite::GetTypeRecordStatic();
}

namespace
{
void RegisterWithCurrentAnimation()
{
    IAnimation* animation = GetAnimationInterface();
    if (animation == nullptr || s_Binding != nullptr)
        return;
    s_Binding = VELMO_NEW(SpriteRendererAnimationBinding, kMemAnimation)();
    s_RegisteredWith = animation;
    animation->RegisterCustomBinding(SpriteRenderer::GetTypeRecordStatic(), kSpriteRendererAnimationBindingKind, s_Binding);
}

void ReleaseBinding()
{
    if (s_Binding == nullptr)
        return;
    // Unregistering comes before the delete, because the animation system was given the raw
    // pointer.
    s_RegisteredWith->UnregisterCustomBinding(SpriteRenderer::GetTypeRecordStatic(), kSpriteRendererAnimationBindingKind);
    VELMO_DELETE(s_Binding, kMemAnimation);
    s_Binding = nullptr;
    s_RegisteredWith = nullptr;
}

void FollowAnimationSlot(IAnimation* previous)
{
    // A binding held by another system than the one leaving stays put, and the call below then
    // changes nothing.
    if (s_Binding != nullptr && s_RegisteredWith == previous)
        ReleaseBinding();
    RegisterWithCurrentAnimation();
}
}  // namespace

void RegisterSpriteRendererAnimationBinding()
{
    CallbackList<IAnimation*>& changes = GetAnimationInterfaceChangedCallbacks();
    if (!changes.IsRegistered(&FollowAnimationSlot))
        changes.Register(&FollowAnimationSlot);
    RegisterWithCurrentAnimation();
}

void UnregisterSpriteRendererAnimationBinding()
{
    // With the callback gone first, a later slot change cannot create the binding again.
    GetAnimationInterfaceChangedCallbacks().Unregister(&FollowAnimationSlot);
    ReleaseBinding();
}
