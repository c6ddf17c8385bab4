// Curves other modules animate themselves (a sprite, a line width, a rectangle's edge): the curve's custom byte names
// the kind a module registered with the animation interface for the component's type, and that binding takes the
// curve; its reads and writes then go through it.
#include "Runtime/Animation/Animator/PropertyBinding.h"

#include "Runtime/BaseClasses/AnimationBinding.h"
#include "Runtime/BaseClasses/ModuleInterfaces.h"
#include "Runtime/BaseClasses/Object.h"

BoundProperty BindCustomProperty(const ClipCurveBinding& binding, Object& component)
{
    BoundProperty bound;
    const IAnimation* animation = GetAnimationInterface();
    IAnimationBinding* custom = animation != nullptr
                                    ? animation->FindCustomBinding(component.GetTypeRecord(), int32_t(binding.customType))
                                    : nullptr;
    if (custom == nullptr)
        return bound;
    uint32_t attribute = 0;
    if (custom->Bind(AnimationBindingDescription{binding.pathHash, binding.attribute}, attribute) == nullptr)
        return bound;
    bound.kind = int32_t(binding.customType);
    bound.binding = custom;
    bound.attribute = attribute;
    bound.object = &component;
    bound.objectInstanceID = component.GetInstanceID();
    return bound;
}
