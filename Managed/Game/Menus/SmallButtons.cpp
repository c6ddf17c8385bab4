// Bodies of the menu's small buttons: the toggle button, the rating opt-out, the reporting and the quit buttons, the
// two back-key views, the click they send and the raycast mirror.
#include "Managed/Game/Menus/MenuSupport.h"

using namespace corvan::vm;
using game::menus::IsAlive;
using game::screen::Listen;
using game::screen::ListenBool;

namespace
{
// Both constants are indices for Game_AnimationTimings_Get, not seconds; passing one directly as a
// duration would give 0 or 1 s instead of the looked-up time.
constexpr int32_t kFadeTiming = 0;  // AnimationTimings: 0.75 s
constexpr int32_t kTintTiming = 1;  // 0.75 s

using Toggle = Game_ToggleButtonMediator;
Game_ToggleButtonView* ToggleViewOf(Toggle* mediator) { return game::screen::ViewOf<Game_ToggleButtonView>(mediator); }
// Raises the null-reference error for a missing mediator as well as for a missing provider, so
// callers use the result without a check of their own.
Game_PaletteProvider* PaletteOf(Toggle* mediator) { return CodegenNullCheck(CodegenNullCheck(mediator)->paletteProvider_k__BackingField); }

// The toggle's subscriptions in the order they are made: disable, enable, toggled, tint, fade out (twice). A signal
// the bindings leave empty is skipped.
template <typename Uses>
void Subscribe(Toggle* mediator, const Uses& uses, bool add)
{
    // Registering and removing run through this one list, which keeps them in step: a subscription
    // added here is also undone on removal. The signals are read from the mediator's fields both
    // times, so those must not be replaced in between.
    CorvanObject* self = &mediator->object;
    auto listen = [&](void* signal, const VmMethodRecord* handler) {
        if (signal != nullptr)
            Listen(add, signal, uses.Action, self, handler);
    };
    listen(mediator->signalA_k__BackingField, uses.ToggleButtonMediator_OnDisable);
    listen(mediator->signalB_k__BackingField, uses.ToggleButtonMediator_OnEnable);
    ListenBool(add, mediator->toggledSignal_k__BackingField, uses.System_Action_1_Boolean, self, uses.ToggleButtonMediator_OnToggled);
    // Gives the button its colour at once, without a tween, when the mediator registers. Removal
    // skips it and so needs neither the view nor the palette.
    if (add)
        Game_ToggleButtonView_SetColor(ToggleViewOf(mediator), true, Game_PaletteProvider_GetMainColor(PaletteOf(mediator), nullptr), nullptr);
    listen(mediator->signalD_k__BackingField, uses.ToggleButtonMediator_OnTint);
    // Signals C and E share one handler, so either of them fades the button out.
    listen(mediator->signalC_k__BackingField, uses.ToggleButtonMediator_OnFadeOut);
    listen(mediator->signalE_k__BackingField, uses.ToggleButtonMediator_OnFadeOut);
}

// The view arrives untyped and is cast unchecked, so it must be a Game_ButtonView or derive from
// one. Whether it is still alive is the caller's concern, which is why OnDisable and OnEnable test
// HasLiveView first.
void SetInteractable(void* view, bool value)
{
    VelmoEngine_UI_Selectable* button = Game_ButtonView_get_button(reinterpret_cast<Game_ButtonView*>(view), nullptr);
    VelmoEngine_UI_Selectable_set_interactable(CodegenNullCheck(button), value, nullptr);
}

// The two signal handlers carry the names of the engine's enable and disable messages, so the engine calls them too:
// when the mediator is added to the view's object, before it has its view, and when it goes. Without a live view
// there is no button to switch.
bool HasLiveView(Toggle* mediator)
{
    return IsAlive(reinterpret_cast<Game_TypedMediator_1_Object*>(CodegenNullCheck(mediator))->m_view);
}

// A pop to 1.5 in 0.05 s; back in 0.2 s turning to -90 degrees about z the shortest way.
constexpr game::tweens::PressFeedback kToggleFeedback{1.5f, 0.05f, 0.2f, -90.0f, false};
} // namespace

void Game_ToggleButtonView_SetColor(Game_ToggleButtonView* receiver, bool immediate, VelmoEngine_Color color, const VmMethodRecord*)
{
    VelmoEngine_UI_Graphic* graphic = CodegenNullCheck(CodegenNullCheck(receiver)->graphic);
    // Switched on before the colour changes, so even with the slow change the button can be hit
    // from the first frame. This undoes the raycast half of FadeOut; the interactable half comes
    // back through OnEnable.
    VelmoEngine_UI_Graphic_set_raycastTarget_Virtual(graphic, true);
    // Setting at once passes the colour through KeepAlpha together with the graphic; the animated
    // way hands it to the tween with the duration found under kTintTiming.
    if (immediate)
        VelmoEngine_UI_Graphic_set_color_Virtual(graphic, Game_GraphicTweens_KeepAlpha(graphic, color, nullptr));
    else
        Game_GraphicTweens_Color(graphic, color, Game_AnimationTimings_Get(kTintTiming, nullptr), nullptr);
}

void Game_ToggleButtonView_FadeOut(Game_ToggleButtonView* receiver, float r, float g, float b, const VmMethodRecord*)
{
    VelmoEngine_UI_Graphic* graphic = CodegenNullCheck(CodegenNullCheck(receiver)->graphic);
    // Input is cut off before the fade begins, both at the button and at the graphic's raycast, so
    // the button takes no clicks while it is still partly visible.
    SetInteractable(receiver, false);
    VelmoEngine_UI_Graphic_set_raycastTarget_Virtual(graphic, false);
    // The alpha is fixed at 0 and the caller supplies red, green and blue alone, so the button
    // ends fully transparent whatever the alpha of the palette colour was.
    Game_GraphicTweens_ColorAndAlpha(graphic, VelmoEngine_Color{r, g, b, 0.0f}, Game_AnimationTimings_Get(kFadeTiming, nullptr), nullptr);
}

// The event data is ignored here and in OnPointerUp, so which pointer or mouse button was used
// makes no difference.
void Game_ToggleButtonView_OnPointerDown(Game_ToggleButtonView* receiver, VelmoEngine_EventSystems_PointerEventData*, const VmMethodRecord*)
{
    Game_ToggleButtonView_Press(receiver, nullptr);
}

void Game_ToggleButtonView_OnPointerUp(Game_ToggleButtonView* receiver, VelmoEngine_EventSystems_PointerEventData*, const VmMethodRecord*)
{
    Game_ToggleButtonView_Release(receiver, nullptr);
}

// if (button.IsInteractable()) { Tweens.Kill(transform, true); Tweens.Scale(transform, 1.5f, 0.05f); }
void Game_ToggleButtonView_Press(Game_ToggleButtonView* receiver, const VmMethodRecord*) { game::menus::PressView(receiver, true, kToggleFeedback); }

// if (button.IsInteractable()) { Tweens.Kill(transform, true); transform.localRotation = Quaternion.identity;
//   Tweens.Scale(transform, 1f, 0.2f); Tweens.LocalRotate(transform, new Vector3(0, 0, -90), 0.2f); }  (the shortest way)
void Game_ToggleButtonView_Release(Game_ToggleButtonView* receiver, const VmMethodRecord*) { game::menus::PressView(receiver, false, kToggleFeedback); }

void Game_ToggleButtonMediator_ctor(Toggle* receiver, const VmMethodRecord*)
{
    Game_ButtonMediator_1_Object_ctor(game::menus::AsButtonMediator(receiver), nullptr);
}

// The base registration runs first; Subscribe then needs the view and the palette provider in
// place, because it colours the button straight away.
void Game_ToggleButtonMediator_OnRegister(Toggle* receiver, const VmMethodRecord*)
{
    Game_Mediator_OnRegister(AsBase<Game_Mediator>(CodegenNullCheck(receiver)), nullptr);
    Subscribe(receiver, Game_ToggleButtonMediator_OnRegister_Uses(), true);
}

void Game_ToggleButtonMediator_OnRemove(Toggle* receiver, const VmMethodRecord*)
{
    Game_Mediator_OnRemove(AsBase<Game_Mediator>(CodegenNullCheck(receiver)), nullptr);
    Subscribe(receiver, Game_ToggleButtonMediator_OnRemove_Uses(), false);
}

// Changes nothing but the interactable flag, leaving colour and raycast as they are, so OnEnable
// reverses it completely.
void Game_ToggleButtonMediator_OnDisable(Toggle* receiver, const VmMethodRecord*)
{
    if (HasLiveView(receiver))
        SetInteractable(ToggleViewOf(receiver), false);
}

void Game_ToggleButtonMediator_OnEnable(Toggle* receiver, const VmMethodRecord*)
{
    if (HasLiveView(receiver))
        SetInteractable(ToggleViewOf(receiver), true);
}

// Stores the received value and neither flips it nor dispatches again, so a signal sent by
// OnClicked can't set off a loop.
void Game_ToggleButtonMediator_OnToggled(Toggle* receiver, bool value, const VmMethodRecord*) { ToggleViewOf(receiver)->on = value; }

void Game_ToggleButtonMediator_OnTint(Toggle* receiver, const VmMethodRecord*)
{
    // The palette is asked when the signal arrives, so the tween runs towards the main colour of
    // that moment, not the one used at registration.
    Game_ToggleButtonView_SetColor(ToggleViewOf(receiver), false, Game_PaletteProvider_GetMainColor(PaletteOf(receiver), nullptr), nullptr);
}

void Game_ToggleButtonMediator_OnFadeOut(Toggle* receiver, const VmMethodRecord*)
{
    const VelmoEngine_Color third = Game_PaletteProvider_GetThirdColor(PaletteOf(receiver), nullptr);
    Game_ToggleButtonView_FadeOut(ToggleViewOf(receiver), third.r, third.g, third.b, nullptr);
}

// view.on = !view.on; toggledSignal.Dispatch(view.on);
void Game_ToggleButtonMediator_OnClicked(Toggle* receiver, const VmMethodRecord*)
{
    Game_ToggleButtonView* view = ToggleViewOf(receiver);
    // The state is flipped before the dispatch, so listeners that read the view already see the
    // new value. The mediator's own OnToggled listens to the same signal: a click on an off toggle
    // sets on to true, dispatches true, and OnToggled writes true again, with no second flip.
    view->on = !view->on;
    Game_Signal1_1_Boolean_Dispatch(game::screen::AsBoolSignal(receiver->toggledSignal_k__BackingField), view->on, nullptr);
}

void Game_RateOptOutMediator_ctor(Game_RateOptOutMediator* receiver, const VmMethodRecord*)
{
    Game_ButtonMediator_1_Object_ctor(game::menus::AsButtonMediator(receiver), nullptr);
}

// progress.ratePromptEnabled = false; analytics.LogEvent("rate_opt_out");
void Game_RateOptOutMediator_OnClicked(Game_RateOptOutMediator* receiver, const VmMethodRecord*)
{
    // The choice is stored before the event is logged; a missing progress object raises here and
    // nothing is logged.
    Game_IPlayerProgress_set_ratePromptEnabled_Interface(CodegenNullCheck(CodegenNullCheck(receiver)->progress_k__BackingField), false);
    game::menus::LogEvent(receiver->analytics_k__BackingField, Game_RateOptOutMediator_OnClicked_Uses().Str_rate_opt_out);
}

void Game_ReportingButtonMediator_ctor(Game_ReportingButtonMediator* receiver, const VmMethodRecord*)
{
    Game_ButtonMediator_1_Object_ctor(game::menus::AsButtonMediator(receiver), nullptr);
}

// The button's own action is bound in the scene; the mediator only reports the click.
void Game_ReportingButtonMediator_OnClicked(Game_ReportingButtonMediator* receiver, const VmMethodRecord*)
{
    game::menus::LogEvent(CodegenNullCheck(receiver)->analytics_k__BackingField, Game_ReportingButtonMediator_OnClicked_Uses().Str_menu_button);
}

void Game_QuitButtonMediator_ctor(Game_QuitButtonMediator* receiver, const VmMethodRecord*)
{
    Game_ButtonMediator_1_Object_ctor(game::menus::AsButtonMediator(receiver), nullptr);
}

void Game_QuitButtonMediator_OnClicked(Game_QuitButtonMediator*, const VmMethodRecord*) { VelmoEngine_Application_Quit(nullptr); }

// if (panelState.flag && closeButton != null) MenuClicks.Click(closeButton);
// else WindowManager.Open(popupFactory.CreateBackKeyPopup(), 0);
void Game_BackKeyPopupView_OnEscape(Game_BackKeyPopupView* receiver, const VmMethodRecord*)
{
    Game_BackKeyPanelState* state = CodegenNullCheck(receiver)->panelState;
    // A destroyed panel state is turned into null so that it raises the null-reference error
    // instead of being read. The close button is clicked only if the flag is set and the button is
    // alive; with the flag set but the button destroyed, the key opens the popup, just as with the
    // flag clear.
    if (CodegenNullCheck(IsAlive(state) ? state : nullptr)->flag && IsAlive(receiver->closeButton))
    {
        // The result of the click is ignored: even if nothing handles it, the popup is not opened
        // as well.
        Game_MenuClicks_Click(receiver->closeButton, nullptr);
        return;
    }
    Game_PopupFactory* factory = game::menus::PopupFactoryOr(receiver->popupFactory_k__BackingField, Game_BackKeyPopupView_OnEscape_Uses().PopupFactoryType);
    // A factory that can't be found raises here, since the back key has nothing else to do at this
    // point.
    game::menus::OpenNow(Game_PopupFactory_CreateBackKeyPopup(CodegenNullCheck(factory), nullptr));
}

void Game_BackKeyView_OnEscape(Game_BackKeyView* receiver, const VmMethodRecord*)
{
    // Without a live back button the key does nothing.
    if (IsAlive(CodegenNullCheck(receiver)->backButton))
        Game_MenuClicks_Click(receiver->backButton, nullptr);
}

// ExecuteEvents.Execute(target.gameObject, new PointerEventData(EventSystem.current), pointerClickHandler)
bool Game_MenuClicks_Click(VelmoEngine_UI_Selectable* target, const VmMethodRecord*)
{
    // A missing or destroyed target counts as a click nobody handled and returns false, the same
    // kind of answer the dispatch gives below.
    if (!IsAlive(target))
        return false;
    // The event goes straight to the target's object without a raycast, so the target's click
    // handlers run even if something covers it on screen. The record gets no position or pointer
    // data here, so a handler must not rely on them.
    auto* record = NewObject<VelmoEngine_EventSystems_PointerEventData>(Game_MenuClicks_Click_Uses().PointerEventData);
    VelmoEngine_EventSystems_PointerEventData_ctor_0(record, nullptr);
    VelmoEngine_GameObject* go = VelmoEngine_Component_get_gameObject(AsBase<VelmoEngine_Component>(target), nullptr);
    return VelmoEngine_EventSystems_EventDispatch_SendToHandlers(go, AsBase<VelmoEngine_EventSystems_EventDataBase>(record),
                                                                 VelmoEngine_EventSystems_HandlerKind_Click, nullptr);
}

void Game_RaycastMirror_Update(Game_RaycastMirror* receiver, const VmMethodRecord*)
{
    // Copies one way, from source to target, on every update in which both are alive. A
    // raycastTarget value set directly on the target lasts only until the next copy.
    VelmoEngine_UI_Graphic* source = CodegenNullCheck(receiver)->source;
    VelmoEngine_UI_Graphic* target = receiver->target;
    if (!IsAlive(source) || !IsAlive(target))
        return;
    VelmoEngine_UI_Graphic_set_raycastTarget_Virtual(target, VelmoEngine_UI_Graphic_get_raycastTarget_Virtual(source));
}
