// Bodies of Game.Mediator: the notifications of the mediation map do nothing here; the root object is injected.
#include "Managed/Game/Framework/FrameworkSupport.h"

void Game_Mediator_PreRegister(Game_Mediator*, const VmMethodRecord*) {}
void Game_Mediator_OnRegister(Game_Mediator*, const VmMethodRecord*) {}
void Game_Mediator_OnRemove(Game_Mediator*, const VmMethodRecord*) {}

VelmoEngine_GameObject* Game_Mediator_get_rootObject(Game_Mediator* receiver, const VmMethodRecord*)
{
    return corvan::vm::CodegenNullCheck(receiver)->m_rootObject;
}

void Game_Mediator_set_rootObject(Game_Mediator* receiver, VelmoEngine_GameObject* value, const VmMethodRecord*)
{
    corvan::vm::CodegenNullCheck(receiver)->m_rootObject = value;
}
