// Bodies of Game.ThemedButtonView and Game.ThemedButtonMediator: a button in the palette's colours that the game's
// signals switch off and on (a button kept disabled stays off) and recolour; colour changes keep the graphic's alpha.
#include "Managed/Game/Screen/ScreenViewSupport.h"

using corvan::vm::AsBase;
using corvan::vm::CodegenNullCheck;
using game::screen::Listen;
using View = Game_ThemedButtonView;
using Mediator = Game_ThemedButtonMediator;

namespace
{
// A view without a graphic raises the null-reference error here, before any colour is computed.
VelmoEngine_UI_Graphic* GraphicOf(View* view) { return CodegenNullCheck(CodegenNullCheck(view)->graphic); }

void SetInteractable(View* view, bool value)
{
    // The getter looks the Selectable up on the view's object and keeps it. An object that has
    // none yields null, which the check below turns into an error.
    VelmoEngine_UI_Selectable* button = Game_ButtonView_get_button(AsBase<Game_ButtonView>(view), nullptr);
    VelmoEngine_UI_Selectable_set_interactable(CodegenNullCheck(button), value, nullptr);
}

// The provider is asked again at each colour signal rather than kept as a colour, so a changed
// palette reaches the button with the next signal.
Game_PaletteProvider* PaletteOf(Mediator* mediator) { return CodegenNullCheck(CodegenNullCheck(mediator)->paletteProvider_k__BackingField); }

View* ViewOf(Mediator* mediator) { return game::screen::ViewOf<View>(mediator); }

// OnRegister (add) and OnRemove: disable, enable, main colour and third colour, in that order.
template <typename Uses>
void Subscribe(Mediator* mediator, const Uses& uses, bool add)
{
    // One body serves both directions, so the listeners removed are the ones that were added; a
    // new signal needs just one more line here. It is a template because OnRegister and OnRemove
    // pass different Uses types whose members share names.
    CorvanObject* self = &CodegenNullCheck(mediator)->object;
    Listen(add, mediator->disableSignal_k__BackingField, uses.Action, self, uses.ThemedButtonMediator_OnDisableButton);
    Listen(add, mediator->enableSignal_k__BackingField, uses.Action, self, uses.ThemedButtonMediator_OnEnableButton);
    Listen(add, mediator->mainColorSignal_k__BackingField, uses.Action, self, uses.ThemedButtonMediator_OnMainColor);
    Listen(add, mediator->thirdColorSignal_k__BackingField, uses.Action, self, uses.ThemedButtonMediator_OnThirdColor);
}
} // namespace

// Unlike Enable, this ignores keepDisabled, so a disable signal takes effect on every button of
// this kind.
void Game_ThemedButtonView_Disable(View* receiver, const VmMethodRecord*) { SetInteractable(CodegenNullCheck(receiver), false); }

void Game_ThemedButtonView_Enable(View* receiver, const VmMethodRecord*)
{
    // keepDisabled only blocks switching on; it does not switch the button off. A button that is
    // interactable when the flag is set stays so until Disable is called.
    if (!CodegenNullCheck(receiver)->keepDisabled)
        SetInteractable(receiver, true);
}

void Game_ThemedButtonView_SetColor(View* receiver, bool immediate, VelmoEngine_Color color, const VmMethodRecord*)
{
    VelmoEngine_UI_Graphic* graphic = GraphicOf(receiver);
    // The immediate path assigns the colour directly, so the graphic's present alpha has to be
    // merged in first; the other path leaves the change to a tween with timing entry 1.
    if (immediate)
        VelmoEngine_UI_Graphic_set_color_Virtual(graphic, Game_GraphicTweens_KeepAlpha(graphic, color, nullptr));
    else
        Game_GraphicTweens_Color(graphic, color, Game_AnimationTimings_Get(1, nullptr), nullptr);
}

void Game_ThemedButtonView_TintTo(View* receiver, VelmoEngine_Color color, const VmMethodRecord*)
{
    // This has no immediate form: the tint is always tweened, with timing entry 0 instead of the
    // entry 1 that SetColor uses.
    Game_GraphicTweens_Color(GraphicOf(receiver), color, Game_AnimationTimings_Get(0, nullptr), nullptr);
}

void Game_ThemedButtonMediator_ctor(Mediator* receiver, const VmMethodRecord*)
{
    Game_TypedMediator_1_Object_ctor(reinterpret_cast<Game_TypedMediator_1_Object*>(receiver), nullptr);
}

void Game_ThemedButtonMediator_OnRegister(Mediator* receiver, const VmMethodRecord*)
{
    Subscribe(receiver, Game_ThemedButtonMediator_OnRegister_Uses(), true);
    // The first colour is set at once, so the button does not fade from its scene colour when it
    // appears. It is the main colour even if the third-colour signal fired before registration,
    // because earlier signals are not replayed here.
    Game_ThemedButtonView_SetColor(ViewOf(receiver), true, Game_PaletteProvider_GetMainColor(PaletteOf(receiver), nullptr), nullptr);
}

void Game_ThemedButtonMediator_OnRemove(Mediator* receiver, const VmMethodRecord*)
{
    // Only the listeners go; the button keeps its last colour and interactable state.
    Subscribe(receiver, Game_ThemedButtonMediator_OnRemove_Uses(), false);
}

void Game_ThemedButtonMediator_OnDisableButton(Mediator* receiver, const VmMethodRecord*) { Game_ThemedButtonView_Disable(ViewOf(receiver), nullptr); }

void Game_ThemedButtonMediator_OnEnableButton(Mediator* receiver, const VmMethodRecord*) { Game_ThemedButtonView_Enable(ViewOf(receiver), nullptr); }

void Game_ThemedButtonMediator_OnMainColor(Mediator* receiver, const VmMethodRecord*)
{
    // A later change to the main colour is faded, in contrast to the immediate paint in
    // OnRegister.
    Game_ThemedButtonView_SetColor(ViewOf(receiver), false, Game_PaletteProvider_GetMainColor(PaletteOf(receiver), nullptr), nullptr);
}

void Game_ThemedButtonMediator_OnThirdColor(Mediator* receiver, const VmMethodRecord*)
{
    Game_ThemedButtonView_TintTo(ViewOf(receiver), Game_PaletteProvider_GetThirdColor(PaletteOf(receiver), nullptr), nullptr);
}
