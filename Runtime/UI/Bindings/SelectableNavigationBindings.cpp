// The internal call a selectable's automatic navigation scores its candidates with: the centre of a candidate's
// rectangle in world space in one call instead of three (its transform, its rectangle, the point through the
// transform), as navigation scores every selectable there is for each move.
#include "Runtime/UI/Bindings/SelectableNavigationBindings.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform/RectTransform.h"
#include "Runtime/Bindings/BindingChecks.h"
#include "Runtime/Scripting/InternalCallRegistration.h"

namespace
{
// The component's rectangle centre (its transform's origin when the transform is not a rect transform) in world
// space; a destroyed component raises the null reference, one left without an object the engine's message.
void SelectableGetWorldRectCentre(ScriptingObjectPtr component, Vector3f* out)
{
    GameObject* gameObject = NativeOrRaise<Velmo::Component>(component).GetGameObject();
    if (gameObject == nullptr)
        RaiseVelmoException("The component is not attached to any game object!");
    auto* transform = static_cast<Transform*>(gameObject->GetTransformComponent());
    if (transform == nullptr)
        RaiseNullReferenceExceptionNoMessage();
    Vector3f centre(0.0f, 0.0f, 0.0f);
    if (transform->IsDerivedFrom(UI::RectTransform::GetTypeRecordStatic()))
    {
        const UI::RectTransform::Rect r = static_cast<UI::RectTransform*>(transform)->ComputedRect();
        centre = Vector3f(r.x + r.width * 0.5f, r.y + r.height * 0.5f, 0.0f);
    }
    ValueOrRaise(out) = transform->TransformPointToWorld(centre);
}
} // namespace

void RegisterSelectableNavigationCalls()
{
    static const InternalCallEntry kCalls[] = {
        {"VelmoEngine.UI.Selectable::INTERNAL_CALL_GetWorldRectCentre", corvan::vm::InternalCallOf<&SelectableGetWorldRectCentre>()},
    };
    RegisterInternalCalls(kCalls);
}
