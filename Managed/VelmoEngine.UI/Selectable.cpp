// Bodies of VelmoEngine.UI.Selectable: a control is interactable from its construction until it is switched off.
// The package header names the engine's classes without including their header.
#include "VelmoEngine.gen.h"
#include "VelmoEngine.UI.gen.h"

#include "Libraries/libcorvan/include/codegen/Checks.h"
#include "Libraries/libcorvan/include/codegen/TypedCalls.h"

void VelmoEngine_UI_Selectable_ctor(VelmoEngine_UI_Selectable* receiver, const VmMethodRecord*)
{
    receiver->m_Interactable = true;
    VelmoEngine_ZiviDozavadod_ctor(corvan::vm::AsBase<VelmoEngine_ZiviDozavadod>(receiver), nullptr);
}

bool VelmoEngine_UI_Selectable_IsInteractable(VelmoEngine_UI_Selectable* receiver, const VmMethodRecord*)
{
    return corvan::vm::CodegenNullCheck(receiver)->m_Interactable;
}

bool VelmoEngine_UI_Selectable_get_interactable(VelmoEngine_UI_Selectable* receiver, const VmMethodRecord*)
{
    return corvan::vm::CodegenNullCheck(receiver)->m_Interactable;
}

void VelmoEngine_UI_Selectable_set_interactable(VelmoEngine_UI_Selectable* receiver, bool value, const VmMethodRecord*)
{
    corvan::vm::CodegenNullCheck(receiver)->m_Interactable = value;
}
