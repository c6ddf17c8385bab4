// Bodies of Game.ButtonView.
#include "Managed/Game/Framework/ViewSupport.h"

// Selectable button { get { if (m_button == null) m_button = GetComponent<Selectable>(); return m_button; } }
VelmoEngine_UI_Selectable* Game_ButtonView_get_button(Game_ButtonView* receiver, const VmMethodRecord*)
{
    using namespace game::framework;
    const auto uses = Game_ButtonView_get_button_Uses();
    if (!IsAlive(corvan::vm::CodegenNullCheck(receiver)->m_button))
        receiver->m_button = reinterpret_cast<VelmoEngine_UI_Selectable*>(
            VelmoEngine_Component_GetComponentOfType(corvan::vm::AsBase<VelmoEngine_Component>(receiver), TypeObjectOf(uses.SelectableType), nullptr));
    return receiver->m_button;
}
