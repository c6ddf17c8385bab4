/*
 * Lets the animation system read and write the width multiplier of line and trail renderers
 * through one template, which has separate static state for each renderer class. Install
 * subscribes to changes of the animation slot and offers a binding to the current system, if there
 * is one. A later change goes through FollowAnimationSlot, which withdraws the binding from the
 * previous system and offers a new one to its successor. Uninstall unsubscribes and releases.
 */
#include "Runtime/Lines/LineWidthAnimationBinding.h"
#include "Runtime/BaseClasses/ModuleInterfaces.h"
#include "Runtime/BaseClasses/ValueTypeRecords.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/Lines/LineRenderer.h"
#include "Runtime/Lines/TrailRenderer.h"
#include "Runtime/Serialize/GenericPropertyBinding.h"

namespace
{
const char* const kWidthMultiplier = "m_Parameters.widthMultiplier";

// One binding per renderer class, with the animation system it went to, so that release unregisters it there even
// if the slot changed in between.
template<class R>
struct WidthBinding
{
    // Set and cleared together: a non-null binding means that registeredWith holds it.
    static inline GenericPropertyBinding* binding = nullptr;
    static inline IAnimation* registeredWith = nullptr;
    static int32_t Kind();

    // A curve target is an object of the registered class; anything else reads 0 and is not written.
    static R* RendererOf(Object& target) { return target.Is<R>() ? static_cast<R*>(&target) : nullptr; }

    static float Get(Object& target, const BoundAnimationCurve&)
    {
        R* renderer = RendererOf(target);
        return renderer != nullptr ? renderer->GetParameters().widthMultiplier : 0.0f;
    }
    // Written as the clip gives it, without the consistency check's clamp; the multiplier widens the bounds.
    static void Set(Object& target, const BoundAnimationCurve&, float value)
    {
        R* renderer = RendererOf(target);
        if (renderer == nullptr)
            return;
        // Unshares the record first, so geometry that holds the old one keeps its width.
        renderer->GetWritableParameters().widthMultiplier = value;
        renderer->BoundsChanged();
    }

    static void OfferToCurrentAnimation()
    {
        IAnimation* animation = GetAnimationInterface();
        // With no system the offer waits for the next slot change; an existing binding is not
        // offered twice.
        if (animation == nullptr || binding != nullptr)
            return;
        binding = VELMO_NEW(GenericPropertyBinding, kMemAnimation)();
        binding->Register(kWidthMultiplier, FloatValueType(), &Get, &Set);
        registeredWith = animation;
        animation->RegisterCustomBinding(R::GetTypeRecordStatic(), Kind(), binding);
    }
    static void Release()
    {
        if (binding == nullptr)
            return;
        // Unregistered before it is deleted, so the system is not left with a dangling pointer.
        registeredWith->UnregisterCustomBinding(R::GetTypeRecordStatic(), Kind());
        VELMO_DELETE(binding, kMemAnimation);
        binding = nullptr;
        registeredWith = nullptr;
    }
    static void FollowAnimationSlot(IAnimation* previous)
    {
        // The previous system is still called here, so it must outlive this callback. A binding
        // held by some other system stays, and the offer below then does nothing.
        if (binding != nullptr && registeredWith == previous)
            Release();
        OfferToCurrentAnimation();
    }
    static void Install()
    {
        CallbackList<IAnimation*>& changes = GetAnimationInterfaceChangedCallbacks();
        if (!changes.IsRegistered(&FollowAnimationSlot))
            changes.Register(&FollowAnimationSlot);
        OfferToCurrentAnimation();
    }
    static void Uninstall()
    {
        // Unsubscribed first, so that a later slot change cannot bring the binding back.
        GetAnimationInterfaceChangedCallbacks().Unregister(&FollowAnimationSlot);
        Release();
    }
};

template<>
int32_t WidthBinding<LineRenderer>::Kind()
{
    return kLineRendererAnimationBindingKind;
}

template<>
int32_t WidthBinding<TrailRenderer>::Kind()
{
    return kTrailRendererAnimationBindingKind;
}
}  // namespace

void InstallLineRendererWidthBinding()
{
    WidthBinding<LineRenderer>::Install();
}

void ReleaseLineRendererWidthBinding()
{
    WidthBinding<LineRenderer>::Uninstall();
}

void InstallTrailRendererWidthBinding()
{
    WidthBinding<TrailRenderer>::Install();
}

void ReleaseTrailRendererWidthBinding()
{
    WidthBinding<TrailRenderer>::Uninstall();
}
