// Bodies of VelmoEngine.UI.ToggleGroup: the enabled member toggles in registration order; turning one on turns the
// others off.
#include "Managed/VelmoEngine.UI/Controls/ControlSupport.h"

#include "Libraries/libcorvan/include/codegen/ExceptionHandling.h"
#include "Libraries/libcorvan/include/codegen/Raising.h"

using namespace velmo_ui;
using corvan::vm::CodegenNullCheck;
using Toggle = VelmoEngine_UI_Toggle;
using Group = VelmoEngine_UI_ToggleGroup;

void VelmoEngine_UI_ToggleGroup_ctor(Group* receiver, const VmMethodRecord*)
{
    receiver->m_AllowAllOff = false;
    // The list exists before the base constructor runs, so code reached from there can already
    // register members.
    receiver->m_Members = NewObjectList(VelmoEngine_UI_ToggleGroup_ctor_Uses().System_Collections_Generic_List_1_Object);
    VelmoEngine_EventSystems_UIBehaviourBase_ctor(corvan::vm::AsBase<VelmoEngine_EventSystems_UIBehaviourBase>(receiver), nullptr);
}

bool VelmoEngine_UI_ToggleGroup_get_allowAllOff(Group* receiver, const VmMethodRecord*) { return CodegenNullCheck(receiver)->m_AllowAllOff; }
// Stores the rule for later changes. Clearing it while every member is off does not turn one on.
void VelmoEngine_UI_ToggleGroup_set_allowAllOff(Group* receiver, bool value, const VmMethodRecord*) { CodegenNullCheck(receiver)->m_AllowAllOff = value; }

// A toggle is listed at most once, so adding it again keeps its place in the order.
void VelmoEngine_UI_ToggleGroup_AddMember(Group* receiver, Toggle* toggle, const VmMethodRecord*)
{
    if (!Contains(CodegenNullCheck(receiver)->m_Members, toggle))
        Append(receiver->m_Members, toggle);
}

// Takes the toggle off the list but leaves its flag and its m_Group field alone.
void VelmoEngine_UI_ToggleGroup_RemoveMember(Group* receiver, Toggle* toggle, const VmMethodRecord*)
{
    RemoveItem(CodegenNullCheck(receiver)->m_Members, toggle);
}

// Returns quietly for a live, listed toggle and raises ArgumentException with both names
// otherwise. The receiver is not checked here; OnMemberTurnedOn does that before the call.
void VelmoEngine_UI_ToggleGroup_CheckMember(Group* receiver, Toggle* toggle, const VmMethodRecord*)
{
    if (IsAlive(toggle) && Contains(receiver->m_Members, toggle))
        return;
    auto* error = corvan::vm::NewObject<System_ArgumentException>(VelmoEngine_UI_ToggleGroup_CheckMember_Uses().ArgumentException);
    const std::string message = Format(literals::kToggleNotInGroup, NameOf(reinterpret_cast<VelmoEngine_Object*>(toggle)), NameOf(reinterpret_cast<VelmoEngine_Object*>(receiver)));
    System_ArgumentException_ctor_Message(error, corvan::vm::NewStringFromUtf8(message.c_str()), nullptr);
    corvan::vm::CodegenRaiseException(&error->object);
}

// The toggle's own flag must already be true. Each SetOn(false) below asks AnyOn, and only a
// member that is on keeps the one being turned off from being put back on.
void VelmoEngine_UI_ToggleGroup_OnMemberTurnedOn(Group* receiver, Toggle* toggle, const VmMethodRecord*)
{
    VelmoEngine_UI_ToggleGroup_CheckMember(CodegenNullCheck(receiver), toggle, nullptr);
    // The count is read again on each pass, because SetOn runs listeners that may change the list.
    for (int32_t i = 0; i < CountOf(receiver->m_Members); ++i)
    {
        auto* member = ItemOf<Toggle>(receiver->m_Members, i);
        if (SameObject(member, toggle))
            continue;
        VelmoEngine_UI_Toggle_SetOn(member, false, true, nullptr);
    }
}

bool VelmoEngine_UI_ToggleGroup_AnyOn(Group* receiver, const VmMethodRecord*)
{
    for (int32_t i = 0; i < CountOf(CodegenNullCheck(receiver)->m_Members); ++i)
    {
        auto* member = ItemOf<Toggle>(receiver->m_Members, i);
        // The search ends at the first member whose flag is on, and the answer is whether that
        // member is still alive.
        if (CodegenNullCheck(member)->m_IsOn)
            return IsAlive(member);
    }
    return false;
}

// Builds a new list on each call, in registration order, so the caller can change it without
// touching the group's own.
ObjectList* VelmoEngine_UI_ToggleGroup_OnMembers(Group* receiver, const VmMethodRecord*)
{
    ObjectList* on = NewObjectList(VelmoEngine_UI_ToggleGroup_OnMembers_Uses().System_Collections_Generic_List_1_Object);
    for (int32_t i = 0; i < CountOf(CodegenNullCheck(receiver)->m_Members); ++i)
        if (auto* member = ItemOf<Toggle>(receiver->m_Members, i); CodegenNullCheck(member)->m_IsOn)
            Append(on, member);
    return on;
}

// The setting is put back whatever a listener raises, so one failing listener cannot leave the group allowing all
// off for good.
void VelmoEngine_UI_ToggleGroup_TurnAllOff(Group* receiver, const VmMethodRecord*)
{
    const bool saved = CodegenNullCheck(receiver)->m_AllowAllOff;
    // Without this, SetOn would find no other member on when it reached the last one and put it
    // straight back on.
    receiver->m_AllowAllOff = true;
    corvan::vm::TryFinally(
        [&] {
            for (int32_t i = 0; i < CountOf(receiver->m_Members); ++i)
                VelmoEngine_UI_Toggle_SetOn(ItemOf<Toggle>(receiver->m_Members, i), false, true, nullptr);
        },
        [&] { receiver->m_AllowAllOff = saved; });
}
