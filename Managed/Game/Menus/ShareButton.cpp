// Bodies of Game.ShareButtonView and Game.ShareButtonMediator: a click hides the interface and the button for the
// frame the engine captures, then shows the waiting popup, asks for the share and brings the button back. The view
// takes the UI's pointer down and up itself (beside the button's colour tint): a pop while held, a whole turn on
// the release.
#include "Managed/Game/Menus/MenuSupport.h"

#include "Libraries/libcorvan/include/codegen/Iterators.h"

using namespace corvan::vm;
using game::menus::IsAlive;
using game::screen::Listen;
using View = Game_ShareButtonView;
using Mediator = Game_ShareButtonMediator;

namespace
{
constexpr int32_t kShowTiming = 0;  // AnimationTimings: 0.75 s
constexpr int32_t kHideTiming = 1;  // 0.75 s
constexpr int32_t kFadeInTiming = 5;  // 1.0 s
constexpr float kWaitPopupDelay = 3.0f;
// A pop to 1.25 in 0.05 s; back in 0.35 s with a whole turn about z, added about the local axes.
constexpr game::tweens::PressFeedback kShareFeedback{1.25f, 0.05f, 0.35f, 360.0f, true};

// Raises on a missing view or graphic, so the methods below can use the result unchecked.
VelmoEngine_UI_Graphic* GraphicOf(View* view) { return CodegenNullCheck(CodegenNullCheck(view)->graphic); }

// Governs the selectable's clicks alone; the graphic's raycastTarget is a separate switch, which
// the animated show and hide set alongside it.
void SetInteractable(View* view, bool value)
{
    VelmoEngine_UI_Selectable* button = Game_ButtonView_get_button(AsBase<Game_ButtonView>(view), nullptr);
    VelmoEngine_UI_Selectable_set_interactable(CodegenNullCheck(button), value, nullptr);
}

View* ViewOf(Mediator* mediator) { return game::screen::ViewOf<View>(mediator); }
Game_PaletteProvider* PaletteOf(Mediator* mediator) { return CodegenNullCheck(CodegenNullCheck(mediator)->paletteProvider_k__BackingField); }

// Hide and show signals the bindings leave empty are skipped.
template <typename Uses>
void Subscribe(Mediator* mediator, const Uses& uses, bool add)
{
    // Registering and removing share this body so that both cover the same signals and handlers.
    // It is a template because each caller brings its own Uses type, which must supply Action and
    // the two handler entries.
    CorvanObject* self = &CodegenNullCheck(mediator)->object;
    if (mediator->hideSignal_k__BackingField != nullptr)
        Listen(add, mediator->hideSignal_k__BackingField, uses.Action, self, uses.ShareButtonMediator_OnHide);
    if (mediator->showSignal_k__BackingField != nullptr)
        Listen(add, mediator->showSignal_k__BackingField, uses.Action, self, uses.ShareButtonMediator_OnShow);
}

// Reads the mediator unchecked: callers must have null-checked it. A binding without this signal
// just leaves the rest of the interface as it is.
void FireInterfaceHidden(Mediator* mediator, bool hidden)
{
    if (mediator->interfaceHiddenSignal_k__BackingField != nullptr)
        Game_Signal1_1_Boolean_Dispatch(game::screen::AsBoolSignal(mediator->interfaceHiddenSignal_k__BackingField), hidden, nullptr);
}
} // namespace

// Input comes back at once, not at the end of the tween, so the button can be pressed while it is
// still fading in. The colour's own alpha is the final opacity.
void Game_ShareButtonView_ShowAnimated(View* receiver, VelmoEngine_Color color, const VmMethodRecord*)
{
    SetInteractable(CodegenNullCheck(receiver), true);
    VelmoEngine_UI_Graphic* graphic = GraphicOf(receiver);
    VelmoEngine_UI_Graphic_set_raycastTarget_Virtual(graphic, true);
    Game_GraphicTweens_ColorAndAlpha(graphic, color, Game_AnimationTimings_Get(kShowTiming, nullptr), nullptr);
}

// The reverse of ShowAnimated: input goes off before the fade starts, so a fading button takes no
// more clicks. The colour moves to the given r, g, b while alpha runs to 0.
void Game_ShareButtonView_HideAnimated(View* receiver, float r, float g, float b, const VmMethodRecord*)
{
    SetInteractable(CodegenNullCheck(receiver), false);
    VelmoEngine_UI_Graphic* graphic = GraphicOf(receiver);
    VelmoEngine_UI_Graphic_set_raycastTarget_Virtual(graphic, false);
    Game_GraphicTweens_ColorAndAlpha(graphic, VelmoEngine_Color{r, g, b, 0.0f}, Game_AnimationTimings_Get(kHideTiming, nullptr), nullptr);
}

// Changes alpha alone and without a tween, because the button must be gone within the current
// frame. Colour, interactable and raycastTarget stay as they were, which is why FadeIn has only
// alpha to restore.
void Game_ShareButtonView_HideInstantly(View* receiver, const VmMethodRecord*)
{
    VelmoEngine_UI_Graphic* graphic = GraphicOf(receiver);
    VelmoEngine_UI_Graphic_set_color_Virtual(graphic, game::screen::WithAlpha(VelmoEngine_UI_Graphic_get_color_Virtual(graphic), 0.0f));
}

void Game_ShareButtonView_FadeIn(View* receiver, const VmMethodRecord*)
{
    // Counterpart of HideInstantly: brings alpha to 1 and touches neither the input switches nor
    // the colour, so it doesn't undo a HideAnimated.
    Game_GraphicTweens_Fade(GraphicOf(receiver), 1.0f, Game_AnimationTimings_Get(kFadeInTiming, nullptr), nullptr);
}

void Game_ShareButtonView_OnPointerDown(View* receiver, VelmoEngine_EventSystems_PointerEventData*, const VmMethodRecord*)
{
    Game_ShareButtonView_Press(receiver, nullptr);
}

void Game_ShareButtonView_OnPointerUp(View* receiver, VelmoEngine_EventSystems_PointerEventData*, const VmMethodRecord*)
{
    Game_ShareButtonView_Release(receiver, nullptr);
}

// if (button.IsInteractable()) { Tweens.Kill(transform, true); Tweens.Scale(transform, 1.25f, 0.05f); }
void Game_ShareButtonView_Press(View* receiver, const VmMethodRecord*) { game::menus::PressView(receiver, true, kShareFeedback); }

// if (button.IsInteractable()) { Tweens.Kill(transform, true); transform.localRotation = Quaternion.identity;
//   Tweens.Scale(transform, 1f, 0.35f); Tweens.Rotate(transform, new Vector3(0, 0, 360), 0.35f, 3); }  (a whole turn)
void Game_ShareButtonView_Release(View* receiver, const VmMethodRecord*) { game::menus::PressView(receiver, false, kShareFeedback); }

void Game_ShareButtonMediator_ctor(Mediator* receiver, const VmMethodRecord*)
{
    Game_ButtonMediator_1_Object_ctor(game::menus::AsButtonMediator(receiver), nullptr);
}

void Game_ShareButtonMediator_OnRegister(Mediator* receiver, const VmMethodRecord*)
{
    Subscribe(receiver, Game_ShareButtonMediator_OnRegister_Uses(), true);
}

void Game_ShareButtonMediator_OnRemove(Mediator* receiver, const VmMethodRecord*)
{
    Subscribe(receiver, Game_ShareButtonMediator_OnRemove_Uses(), false);
}

void Game_ShareButtonMediator_OnHide(Mediator* receiver, const VmMethodRecord*)
{
    // Just the red, green and blue of the main colour are passed on; its alpha is dropped, as the
    // view fades to 0.
    const VelmoEngine_Color main = Game_PaletteProvider_GetMainColor(PaletteOf(receiver), nullptr);
    Game_ShareButtonView_HideAnimated(ViewOf(receiver), main.r, main.g, main.b, nullptr);
}

void Game_ShareButtonMediator_OnShow(Mediator* receiver, const VmMethodRecord*)
{
    // Here the whole colour goes through, alpha included, so the palette's third colour decides
    // how opaque the shown button is.
    Game_ShareButtonView_ShowAnimated(ViewOf(receiver), Game_PaletteProvider_GetThirdColor(PaletteOf(receiver), nullptr), nullptr);
}

// StartCoroutine(CaptureAndShare()); analytics.LogEvent("share_clicked");
void Game_ShareButtonMediator_OnClicked(Mediator* receiver, const VmMethodRecord*)
{
    const auto uses = Game_ShareButtonMediator_OnClicked_Uses();
    auto* routine = NewObject<Game_ShareButtonMediator_CaptureRoutine>(uses.CaptureRoutine);
    // Must be set before the routine starts, since its first step already uses the mediator. The
    // routine also relies on its state being 0 at that point.
    routine->mediator = CodegenNullCheck(receiver);
    VelmoEngine_ZiviDozavadod_StartCoroutine_Auto_Internal(AsBase<VelmoEngine_ZiviDozavadod>(receiver), &routine->object, nullptr);
    // Analytics is optional: without it the capture and share still run and just the event is left
    // out.
    if (receiver->analytics_k__BackingField != nullptr)
        game::menus::LogEvent(receiver->analytics_k__BackingField, uses.Str_share_clicked);
}

// interfaceHiddenSignal.Dispatch(true); view.HideInstantly(); ScreenshotSharer.CaptureNow();
void Game_ShareButtonMediator_BeginCapture(Mediator* receiver, const VmMethodRecord*)
{
    // Both hides must come before the capture request. The engine takes the picture at the end of
    // this frame, so whatever is still visible then ends up in the shared image.
    FireInterfaceHidden(CodegenNullCheck(receiver), true);
    Game_ShareButtonView_HideInstantly(ViewOf(receiver), nullptr);
    Game_ScreenshotSharer_CaptureNow(nullptr);
}

// WindowManager.Open(popupFactory.CreateAutoClosePopup(3f), 0); ScreenshotSharer.ShareNow(); view.FadeIn();
// interfaceHiddenSignal.Dispatch(false);
void Game_ShareButtonMediator_FinishCapture(Mediator* receiver, const VmMethodRecord*)
{
    const auto uses = Game_ShareButtonMediator_FinishCapture_Uses();
    // Runs a frame after the capture request, so the popup isn't in the picture. With no factory
    // to be had, the popup is skipped and the share goes on.
    if (Game_PopupFactory* factory = game::menus::PopupFactoryOr(CodegenNullCheck(receiver)->popupFactory_k__BackingField, uses.PopupFactoryType))
        game::menus::OpenNow(Game_PopupFactory_CreateAutoClosePopup(factory, kWaitPopupDelay, nullptr));
    // Returns without waiting for the image file: the sharer starts its own routine, which polls
    // until the capture is written, for up to 10 s. The button and the interface therefore come
    // back right away.
    Game_ScreenshotSharer_ShareNow(nullptr);
    Game_ShareButtonView_FadeIn(ViewOf(receiver), nullptr);
    // Pairs with the dispatch of true in BeginCapture; listeners stay hidden until this one
    // arrives.
    FireInterfaceHidden(receiver, false);
}

// Two steps a frame apart. A click in frame N sets state 1, hides and requests the capture, then
// yields; frame N+1 sets state 2, finishes and ends the routine. Later calls fall to the default
// and return false.
bool Game_ShareButtonMediator_CaptureRoutine_MoveNext(Game_ShareButtonMediator_CaptureRoutine* receiver, const VmMethodRecord*)
{
    switch (CodegenNullCheck(receiver)->state)
    {
    case 0:
        // The state moves on before the work, so a step that raises isn't repeated if the routine
        // is resumed.
        receiver->state = 1;
        Game_ShareButtonMediator_BeginCapture(receiver->mediator, nullptr);
        // This yield is what lets the frame without the interface be drawn and captured; finishing
        // in the same step would put the popup and the returning interface into the picture.
        return true;
    case 1:
        receiver->state = 2;
        Game_ShareButtonMediator_FinishCapture(receiver->mediator, nullptr);
        return false;
    default:
        return false;
    }
}

// A null current value asks for no special wait: the routine simply resumes on the next frame.
CorvanObject* Game_ShareButtonMediator_CaptureRoutine_get_Current(Game_ShareButtonMediator_CaptureRoutine*, const VmMethodRecord*) { return nullptr; }

void Game_ShareButtonMediator_CaptureRoutine_Reset(Game_ShareButtonMediator_CaptureRoutine*, const VmMethodRecord*) { RaiseIteratorResetNotSupported(); }
