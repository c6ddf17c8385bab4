// What the layout bodies share: the components of a rectangle's object that implement an interface (the disabled
// behaviours left out on request), and a rectangle's sizes and placement on one axis.
#pragma once

#include "Managed/VelmoEngine.UI/UISupport.h"

namespace velmo_ui::layout
{
// A behaviour that is not active-and-enabled takes no part; components that are not behaviours always do.
inline bool TakesPart(VelmoEngine_Component* component, VmClassRecord* behaviourClass)
{
    if (corvan::vm::IsInstClass(reinterpret_cast<CorvanObject*>(component), behaviourClass) == nullptr)
        return true;
    return IsActiveAndEnabled(reinterpret_cast<VelmoEngine_Behaviour*>(component));
}

// The components of the rectangle's object of the interface, in component order (none for a missing rectangle), in
// a pooled list that goes back when the run goes out of scope; given the behaviour class, those that take no part
// are left out.
inline PooledComponents ComponentsWith(VelmoEngine_RectTransform* rect, const TypeDescriptor* interfaceType, VmClassRecord* behaviourClass = nullptr)
{
    PooledComponents run;
    if (!IsAlive(rect))
        return run;
    run.Fill(corvan::vm::AsBase<VelmoEngine_Component>(rect), TypeObjectOf(interfaceType));
    if (behaviourClass != nullptr)
        run.KeepOnly([behaviourClass](VelmoEngine_Component* component) { return TakesPart(component, behaviourClass); });
    return run;
}

// The minimum, preferred (never below the minimum) and flexible sizes of the rectangle on the axis, equal to the three
// LayoutQuery answers, with one search of its sources.
void QueryAxisSizes(VelmoEngine_RectTransform* rect, int axis, float& min, float& preferred, float& flexible);

inline float AxisOf(VelmoEngine_Vector2 v, int axis)
{
    return axis == 0 ? v.x : v.y;
}

inline float RectSize(VelmoEngine_RectTransform* rect, int axis)
{
    const VelmoEngine_Rect r = VelmoEngine_RectTransform_get_rect(rect, nullptr);
    return axis == 0 ? r.m_Width : r.m_Height;
}

// What a group drives on a child it places: anchors, anchored position and size delta (the driven-property bits).
constexpr int32_t kDrivenByParentEdge = 0x3F06;
// What a fitter drives on its own rectangle along one axis: the size delta's component.
constexpr int32_t kDrivenSizeDelta[2] = {0x1000, 0x2000};

// The child's inset from the parent's left edge (axis 0) or top edge (axis 1) and its size on that axis: anchored to
// that edge, placed by its pivot. One engine call reads and sets the four values (nine calls from here), as a group
// places every child on both axes each rebuild.
inline void SetInsetAndSizeFromParentEdge(VelmoEngine_RectTransform* child, int axis, float inset, float size)
{
    VelmoEngine_UI_UIEngineQueries_SetInsetAndSizeFromParentEdge(child, axis, inset, size, nullptr);
}
} // namespace velmo_ui::layout
