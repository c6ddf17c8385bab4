// Bodies of the layout group's change-detecting setter: a changed value is stored and the group's layout marked for
// rebuild; an equal one changes nothing. Equality is the assign-on-change helpers' (Core/PropertySetter.cpp), which
// is the value's own comparison: NaN equals NaN, a record member by member, a reference by the stored object's own
// equality.
#include "Managed/VelmoEngine.UI/UISupport.h"

using namespace velmo_ui;

namespace
{
using Group = VelmoEngine_UI_LayoutGroupBase;

// Both Value arguments take part in deduction, so the field's type and the new value's type must
// match exactly. The comparison and the store belong to assignIfChanged; its bool result alone
// decides whether the group is marked.
template <typename Value, typename Assign>
void SetAndMark(Group* group, Value* currentValue, Value newValue, Assign assignIfChanged)
{
    // Checked before the assignment because the helper writes through currentValue without
    // touching the group, and an equal value would never reach MarkDirty.
    corvan::vm::CodegenNullCheck(group);
    // The store happens inside the call, so the field already holds the new value when MarkDirty
    // runs.
    if (assignIfChanged(currentValue, newValue, nullptr))
        VelmoEngine_UI_LayoutGroupBase_MarkDirty(group, nullptr);
}

// The grid's enumerations compare as their numbers.
template <typename Enum>
bool AssignEnumIfChanged(Enum* currentValue, Enum newValue, const VmMethodRecord*)
{
    // With 1 stored, a new 1 returns false and marks nothing; a new 2 is written and returns true.
    if (*corvan::vm::CodegenNullCheck(currentValue) == newValue)
        return false;
    *currentValue = newValue;
    return true;
}
} // namespace

void VelmoEngine_UI_LayoutGroupBase_SetLayoutProperty_Bool(Group* receiver, bool* currentValue, bool newValue, const VmMethodRecord*)
{
    SetAndMark(receiver, currentValue, newValue, VelmoEngine_UI_PropertySetter_SetBoolIfChanged);
}

void VelmoEngine_UI_LayoutGroupBase_SetLayoutProperty_Int32(Group* receiver, int32_t* currentValue, int32_t newValue, const VmMethodRecord*)
{
    // Only the current value is compared, so going from 5 to 6 and back to 5 marks twice.
    SetAndMark(receiver, currentValue, newValue, VelmoEngine_UI_PropertySetter_SetIntIfChanged);
}

void VelmoEngine_UI_LayoutGroupBase_SetLayoutProperty_Single(Group* receiver, float* currentValue, float newValue, const VmMethodRecord*)
{
    // A plain == would mark the group on every set of NaN over NaN.
    SetAndMark(receiver, currentValue, newValue, VelmoEngine_UI_PropertySetter_SetFloatIfChanged);
}

void VelmoEngine_UI_LayoutGroupBase_SetLayoutProperty_Object(Group* receiver, CorvanObject** currentValue, CorvanObject* newValue, const VmMethodRecord*)
{
    // An equal but distinct object is not stored: the field keeps its old reference.
    SetAndMark(receiver, currentValue, newValue, VelmoEngine_UI_PropertySetter_SetReferenceIfChanged);
}

void VelmoEngine_UI_LayoutGroupBase_SetLayoutProperty_Vector2(Group* receiver, VelmoEngine_Vector2* currentValue, VelmoEngine_Vector2 newValue, const VmMethodRecord*)
{
    // Going from (4, 8) to (4, 9) stores the whole vector and marks once.
    SetAndMark(receiver, currentValue, newValue, VelmoEngine_UI_PropertySetter_SetValueIfChanged_Vector2);
}

void VelmoEngine_UI_LayoutGroupBase_SetLayoutProperty_GridStartCorner(Group* receiver, VelmoEngine_UI_GridStartCorner* currentValue,
                                                                      VelmoEngine_UI_GridStartCorner newValue, const VmMethodRecord*)
{
    // The enum type is spelled out because Assign cannot be deduced from a bare template name.
    SetAndMark(receiver, currentValue, newValue, AssignEnumIfChanged<VelmoEngine_UI_GridStartCorner>);
}

void VelmoEngine_UI_LayoutGroupBase_SetLayoutProperty_GridFillAxis(Group* receiver, VelmoEngine_UI_GridFillAxis* currentValue,
                                                                   VelmoEngine_UI_GridFillAxis newValue, const VmMethodRecord*)
{
    SetAndMark(receiver, currentValue, newValue, AssignEnumIfChanged<VelmoEngine_UI_GridFillAxis>);
}

void VelmoEngine_UI_LayoutGroupBase_SetLayoutProperty_GridCountRule(Group* receiver, VelmoEngine_UI_GridCountRule* currentValue,
                                                                    VelmoEngine_UI_GridCountRule newValue, const VmMethodRecord*)
{
    SetAndMark(receiver, currentValue, newValue, AssignEnumIfChanged<VelmoEngine_UI_GridCountRule>);
}
