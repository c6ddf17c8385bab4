// The animation binding of rect transforms: animation writes only the z of the local position ("m_LocalPosition.z");
// x and y stay those the rectangle gives.
#include "Runtime/BaseClasses/AnimationBinding.h"
#include "Runtime/BaseClasses/ModuleInterfaces.h"
#include "Runtime/BaseClasses/Transform/RectTransform.h"
#include "Runtime/BaseClasses/ValueTypeRecords.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/Foundation/Utilities/CRC32Table.h"

namespace
{
// Registering and unregistering must pass the same kind, since the removal names the binding only
// by type and kind.
constexpr int32_t kRectTransformBindingKind = 28;
const char* const kLocalPositionZ = "m_LocalPosition.z";

// Gives null for a curve without a target or with a target of another type; reading then yields 0
// and writing does nothing.
UI::RectTransform* RectOf(const BoundAnimationCurve& curve)
{
    return curve.target != nullptr && curve.target->Is<UI::RectTransform>() ? static_cast<UI::RectTransform*>(curve.target) : nullptr;
}

class RectTransformPropertyBinding : public IAnimationBinding
{
public:
    float ReadFloat(const BoundAnimationCurve& curve) const override
    {
        const UI::RectTransform* rect = RectOf(curve);
        return rect != nullptr ? rect->ReadLocalPosition().z : 0.0f;
    }
    void WriteFloat(const BoundAnimationCurve& curve, float value) const override
    {
        UI::RectTransform* rect = RectOf(curve);
        if (rect == nullptr)
            return;
        Vector3f position = rect->ReadLocalPosition();
        // An exact compare: an unchanged z costs no write and no PostLoad, while a NaN equals
        // nothing and so is written each time.
        if (position.z == value)
            return;
        position.z = value;
        // The position goes back with x and y just as they were read. PostLoad with 16 then sends
        // the rectangle message and asks for the driven properties again, as the tests check for
        // that mode.
        rect->WriteLocalPositionSilently(position);
        rect->PostLoad(16);
    }
    void WriteObjectReference(const BoundAnimationCurve&, int32_t) const override {}
    int32_t ReadObjectReference(const BoundAnimationCurve&) const override { return 0; }
    bool ParsePath(const core::string& path, int32_t curveKind, AnimationBindingDescription& description) const override
    {
        if ((curveKind & kAnimationCurveObjectReference) != 0 || !(path == kLocalPositionZ))
            return false;
        // The attribute is the hash of the whole path; Bind accepts a description only if it
        // carries this same hash.
        description.attribute = CRC32Table::OfText(kLocalPositionZ);
        return true;
    }
    const TypeRecord* Bind(const AnimationBindingDescription& description, uint32_t& boundAttribute) const override
    {
        if (description.attribute != CRC32Table::OfText(kLocalPositionZ))
            return nullptr;
        boundAttribute = description.attribute;
        return FloatValueType();
    }
    core::string AttributeToPropertyPath(const AnimationBindingDescription&) const override { return core::string(kLocalPositionZ); }
    core::string PropertyPathToAttribute(const core::string& path) const override
    {
        return path == kLocalPositionZ ? core::string(kLocalPositionZ) : core::string();
    }
};

RectTransformPropertyBinding* s_Binding = nullptr;
IAnimation* s_RegisteredWith = nullptr;

// At most one binding exists: while s_Binding is set a further offer does nothing, so
// InstallPropertyBinding may be called repeatedly.
void OfferToCurrentAnimation()
{
    IAnimation* animation = GetAnimationInterface();
    if (animation == nullptr || s_Binding != nullptr)
        return;
    s_Binding = VELMO_NEW(RectTransformPropertyBinding, kMemAnimation)();
    s_RegisteredWith = animation;
    animation->RegisterCustomBinding(UI::RectTransform::GetTypeRecordStatic(), kRectTransformBindingKind, s_Binding);
}

void Release()
{
    if (s_Binding == nullptr)
        return;
    // Unregistering comes before the delete, so the interface is not left with a pointer to freed
    // memory. The interface must still be alive here, as the call goes through s_RegisteredWith.
    s_RegisteredWith->UnregisterCustomBinding(UI::RectTransform::GetTypeRecordStatic(), kRectTransformBindingKind);
    VELMO_DELETE(s_Binding, kMemAnimation);
    s_Binding = nullptr;
    s_RegisteredWith = nullptr;
}

void FollowAnimationSlot(IAnimation* previous)
{
    // Releasing clears s_Binding, which lets the offer below make a new binding for the current
    // interface, or none if the slot is now empty.
    if (s_Binding != nullptr && s_RegisteredWith == previous)
        Release();
    OfferToCurrentAnimation();
}
}  // namespace

namespace UI
{
void RectTransform::InstallPropertyBinding()
{
    CallbackList<IAnimation*>& changes = GetAnimationInterfaceChangedCallbacks();
    if (!changes.IsRegistered(&FollowAnimationSlot))
        changes.Register(&FollowAnimationSlot);
    // An interface that was set before the callback was registered gets its binding here.
    OfferToCurrentAnimation();
}

void RectTransform::ReleasePropertyBinding()
{
    GetAnimationInterfaceChangedCallbacks().Unregister(&FollowAnimationSlot);
    Release();
}
}  // namespace UI
