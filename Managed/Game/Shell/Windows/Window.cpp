// Bodies of Game.Window, the sliding window and the tests' scene's window opener. A window makes its transition once,
// on first use, and keeps it; show and hide tell the window and its listener each time they start.
#include "Managed/Game/Shell/Windows/WindowSupport.h"

using namespace corvan::vm;
using namespace game::windows;

void Game_Window_ctor(Game_Window* receiver, const VmMethodRecord*)
{
    // These defaults matter once the window is on top: the manager's RefreshShade reads all three
    // from the top window for the shade and the canvas order.
    CodegenNullCheck(receiver)->blocksInputBehind = true;
    receiver->dimsBackground = true;
    receiver->sortingOrder = 1000;
    VelmoEngine_ZiviDozavadod_ctor(AsBase<VelmoEngine_ZiviDozavadod>(receiver), nullptr);
}

// Makes a new object at each call; get_transition is what holds a window to one. Derived windows
// replace this to choose another transition, as the sliding window does.
CorvanObject* Game_Window_CreateTransition(Game_Window*, const VmMethodRecord*)
{
    return &NewObject<Game_InstantTransition>(Game_Window_CreateTransition_Uses().InstantTransition)->object;
}

// Empty hooks for derived windows, called with the transition's duration before the listener is
// told.
void Game_Window_OnShowing(Game_Window*, float, const VmMethodRecord*) {}
void Game_Window_OnHiding(Game_Window*, float, const VmMethodRecord*) {}

CorvanObject* Game_Window_get_transition(Game_Window* receiver, const VmMethodRecord*)
{
    // A flag rather than a null test, because null is a valid result: a window without a
    // transition is then not asked again at each show and hide.
    if (!CodegenNullCheck(receiver)->m_transitionMade)
    {
        receiver->m_transition = Game_Window_CreateTransition_Virtual(receiver);
        // Set only after the creation has returned, so one that raises is tried again at the next
        // use.
        receiver->m_transitionMade = true;
    }
    return receiver->m_transition;
}

// Nothing plays here: the manager puts the window on its stack and calls PlayShow itself, at once
// or after the delay.
void Game_Window_Show(Game_Window* receiver, float delay, const VmMethodRecord*) { Game_WindowManager_Open(receiver, delay, nullptr); }

void Game_Window_Close(Game_Window* receiver, const VmMethodRecord*) { Game_WindowManager_Close(receiver, nullptr); }

// var duration = transition?.Show() ?? 0; OnShowing(duration); onShown?.Invoke(); return duration;
float Game_Window_PlayShow(Game_Window* receiver, const VmMethodRecord*)
{
    CorvanObject* transition = Game_Window_get_transition(receiver, nullptr);
    // The transition starts first because its duration is what the hook receives; without one the
    // window shows at once, with a duration of 0.
    const float duration = transition != nullptr ? Game_IWindowTransition_Show_Interface(transition) : 0.0f;
    Game_Window_OnShowing_Virtual(receiver, duration);
    Raise(receiver->onShown);
    return duration;
}

float Game_Window_PlayHide(Game_Window* receiver, const VmMethodRecord*)
{
    CorvanObject* transition = Game_Window_get_transition(receiver, nullptr);
    // The manager waits for the returned duration before it destroys the window, so a value that
    // is too short would cut the hide transition off.
    const float duration = transition != nullptr ? Game_IWindowTransition_Hide_Interface(transition) : 0.0f;
    Game_Window_OnHiding_Virtual(receiver, duration);
    Raise(receiver->onHidden);
    return duration;
}

// return new SlideFadeTransition(transform, GetComponent<CanvasGroup>());
CorvanObject* Game_SlidingWindow_CreateTransition(Game_SlidingWindow* receiver, const VmMethodRecord*)
{
    const auto uses = Game_SlidingWindow_CreateTransition_Uses();
    auto* group = reinterpret_cast<VelmoEngine_CanvasGroup*>(VelmoEngine_Component_GetComponentOfType(
        AsBase<VelmoEngine_Component>(CodegenNullCheck(receiver)), game::framework::TypeObjectOf(uses.CanvasGroupType), nullptr));
    auto* transition = NewObject<Game_SlideFadeTransition>(uses.SlideFadeTransition);
    // The transition works on this window's own transform and canvas group, both looked up once,
    // when it is made.
    Game_SlideFadeTransition_ctor(transition, TransformOf(receiver), group, nullptr);
    return &transition->object;
}

// gameObject.AddComponent<Button>().onClick.AddListener(Clicked);
void Game_WindowOpener_Awake(Game_WindowOpener* receiver, const VmMethodRecord*)
{
    const auto uses = Game_WindowOpener_Awake_Uses();
    // The button is added at run time, so the scene object need not carry one.
    auto* button = reinterpret_cast<VelmoEngine_UI_Button*>(
        VelmoEngine_GameObject_AddComponent(GameObjectOf(receiver), game::framework::TypeObjectOf(uses.ButtonType), nullptr));
    auto* callback = NewObject<VelmoEngine_EventCallback>(uses.EventCallback);
    // The callback binds this opener to the method record of Clicked, so the click arrives with
    // this opener as its receiver.
    VelmoEngine_EventCallback_ctor(callback, &receiver->object, reinterpret_cast<intptr_t>(uses.WindowOpener_Clicked), nullptr);
    VelmoEngine_Events_VelmoEvent_Subscribe(AsBase<VelmoEngine_Events_VelmoEvent>(VelmoEngine_UI_Button_get_onClick(CodegenNullCheck(button), nullptr)),
                                            callback, nullptr);
}

void Game_WindowOpener_Clicked(Game_WindowOpener* receiver, const VmMethodRecord*)
{
    game::shell::WriteLine(IsAlive(receiver->window) ? "window opener clicked" : "window opener clicked: its window is gone");
    // Called even when the window is gone: the manager's Open ignores a destroyed window, and it
    // also turns a negative delay into none.
    Game_WindowManager_Open(receiver->window, receiver->delay, nullptr);
}
