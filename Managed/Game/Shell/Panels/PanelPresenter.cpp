// Bodies of Game.PanelPresenter: the lock signal turns the panel's button off, the visibility signal shows or hides
// the panel. Bound while enabled; binding again first takes its own handlers off, so each source holds one of them.
#include "Managed/Game/Shell/Windows/WindowSupport.h"

using namespace corvan::vm;
using namespace game::windows;
using game::shell::NewHandler;

// Enabling and disabling the presenter is what binds and unbinds its signals. Both directions pass
// the same two kept handlers to the sources, so what was added can be taken off again. When a
// signal is raised, its handler looks at the view at that moment and does nothing if the view is
// not alive.
void Game_PanelPresenter_OnEnable(Game_PanelPresenter* receiver, const VmMethodRecord*) { Game_PanelPresenter_BindSignals(receiver, nullptr); }

void Game_PanelPresenter_OnDisable(Game_PanelPresenter* receiver, const VmMethodRecord*) { Game_PanelPresenter_UnbindSignals(receiver, nullptr); }

Game_SignalSource* Game_PanelPresenter_get_lockSignal(Game_PanelPresenter* receiver, const VmMethodRecord*) { return CodegenNullCheck(receiver)->m_lockSignal; }

// Storing a source subscribes nothing; a handler reaches it when BindSignals next runs.
void Game_PanelPresenter_set_lockSignal(Game_PanelPresenter* receiver, Game_SignalSource* value, const VmMethodRecord*)
{
    CodegenNullCheck(receiver)->m_lockSignal = value;
}

Game_SignalSource* Game_PanelPresenter_get_visibilitySignal(Game_PanelPresenter* receiver, const VmMethodRecord*)
{
    return CodegenNullCheck(receiver)->m_visibilitySignal;
}

void Game_PanelPresenter_set_visibilitySignal(Game_PanelPresenter* receiver, Game_SignalSource* value, const VmMethodRecord*)
{
    CodegenNullCheck(receiver)->m_visibilitySignal = value;
}

void Game_PanelPresenter_BindSignals(Game_PanelPresenter* receiver, const VmMethodRecord*)
{
    const auto uses = Game_PanelPresenter_BindSignals_Uses();
    // The two handlers are made together, so this one test stands for both. They are made on the
    // first call and then kept in the fields.
    if (CodegenNullCheck(receiver)->m_lockHandler == nullptr)
    {
        receiver->m_lockHandler = NewHandler<System_Action>(uses.Action, receiver, uses.PanelPresenter_OnLockSignal);
        receiver->m_visibilityHandler = NewHandler<System_Action_1_Boolean>(uses.System_Action_1_Boolean, receiver, uses.PanelPresenter_OnVisibilitySignal);
    }
    // Two BindSignals calls in a row go add, remove, add, which leaves one handler on each source
    // and not two.
    Game_PanelPresenter_UnbindSignals(receiver, nullptr);
    if (IsAlive(receiver->m_lockSignal))
        Game_SignalSource_Subscribe(receiver->m_lockSignal, receiver->m_lockHandler, nullptr);
    if (IsAlive(receiver->m_visibilitySignal))
        Game_SignalSource_AddHandler(receiver->m_visibilitySignal, receiver->m_visibilityHandler, nullptr);
}

void Game_PanelPresenter_UnbindSignals(Game_PanelPresenter* receiver, const VmMethodRecord*)
{
    // No lock handler means BindSignals has never run, so there is nothing to take off.
    if (CodegenNullCheck(receiver)->m_lockHandler == nullptr)
        return;
    // Each source is tested by itself, so one that is not alive does not keep the other from being
    // released.
    if (IsAlive(receiver->m_lockSignal))
        Game_SignalSource_Unsubscribe(receiver->m_lockSignal, receiver->m_lockHandler, nullptr);
    if (IsAlive(receiver->m_visibilitySignal))
        Game_SignalSource_RemoveHandler(receiver->m_visibilitySignal, receiver->m_visibilityHandler, nullptr);
}

void Game_PanelPresenter_OnLockSignal(Game_PanelPresenter* receiver, const VmMethodRecord*)
{
    Game_AnimatedPanel* view = CodegenNullCheck(receiver)->view;
    // The view is tested first because its button field is read only after that. The change is
    // one-way: this handler never makes the button interactable again.
    if (IsAlive(view) && IsAlive(view->button))
        VelmoEngine_UI_Selectable_set_interactable(view->button, false, nullptr);
}

void Game_PanelPresenter_OnVisibilitySignal(Game_PanelPresenter* receiver, bool visible, const VmMethodRecord*)
{
    Game_AnimatedPanel* view = CodegenNullCheck(receiver)->view;
    if (!IsAlive(view))
        return;
    if (visible)
        Game_AnimatedPanel_ShowPanel(view, nullptr);
    else
        Game_AnimatedPanel_HidePanel(view, nullptr);
}
