// Bodies of Game.ContextRoot: it holds its context and, when destroyed, has the first context remove it. The view
// flags are kept for the view interface only.
#include "Managed/Game/Framework/FrameworkSupport.h"

// Ties a context's lifetime to a component: the context is stored through the setter, and
// OnDestroy passes it to the first context for removal. The remaining properties store flags that
// OnDestroy does not consult.
CorvanObject* Game_ContextRoot_get_context(Game_ContextRoot* receiver, const VmMethodRecord*) { return corvan::vm::CodegenNullCheck(receiver)->m_context; }
void Game_ContextRoot_set_context(Game_ContextRoot* receiver, CorvanObject* value, const VmMethodRecord*) { corvan::vm::CodegenNullCheck(receiver)->m_context = value; }

// void OnDestroy() { if (context != null && Context.firstContext != null) Context.firstContext.RemoveContext(context); }
void Game_ContextRoot_OnDestroy(Game_ContextRoot* receiver, const VmMethodRecord*)
{
    // A root that was never given a context has nothing to remove.
    if (receiver->m_context == nullptr)
        return;
    // The static may already be empty: once the first context has removed itself, a root destroyed
    // later finds null here and makes no call, unless a new first context was set meanwhile.
    if (CorvanObject* first = Game_ContextStatics_get_firstContext(nullptr))
        Game_IContext_RemoveContext_Interface(first, receiver->m_context);
}

bool Game_ContextRoot_get_requiresContext(Game_ContextRoot* receiver, const VmMethodRecord*) { return corvan::vm::CodegenNullCheck(receiver)->m_requiresContext; }
void Game_ContextRoot_set_requiresContext(Game_ContextRoot* receiver, bool value, const VmMethodRecord*) { corvan::vm::CodegenNullCheck(receiver)->m_requiresContext = value; }
// Backed by m_registerWithContext, separate from m_registeredWithContext below; setting one leaves
// the other unchanged.
bool Game_ContextRoot_get_autoRegisterWithContext(Game_ContextRoot* receiver, const VmMethodRecord*) { return corvan::vm::CodegenNullCheck(receiver)->m_registerWithContext; }
void Game_ContextRoot_set_autoRegisterWithContext(Game_ContextRoot* receiver, bool value, const VmMethodRecord*) { corvan::vm::CodegenNullCheck(receiver)->m_registerWithContext = value; }
bool Game_ContextRoot_get_registeredWithContext(Game_ContextRoot* receiver, const VmMethodRecord*) { return corvan::vm::CodegenNullCheck(receiver)->m_registeredWithContext; }
void Game_ContextRoot_set_registeredWithContext(Game_ContextRoot* receiver, bool value, const VmMethodRecord*) { corvan::vm::CodegenNullCheck(receiver)->m_registeredWithContext = value; }
