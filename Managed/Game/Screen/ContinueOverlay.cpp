// Bodies of Game.ContinueOverlay and Game.ContinueOverlayMediator: the overlay's colour follows the level (second
// colour while playing, fourth when solved), it takes touches only when solved or expanded, and its one tap either
// collapses it or starts the next level from the tapped point.
#include "Managed/Game/Screen/ScreenViewSupport.h"

using corvan::vm::AsBase;
using corvan::vm::CodegenNullCheck;
using game::screen::Listen;
using game::screen::ListenBool;
using Overlay = Game_ContinueOverlay;
using Mediator = Game_ContinueOverlayMediator;

namespace
{
constexpr int32_t kInCubic = 8;
constexpr int32_t kOutCubic = 9;
constexpr int32_t kInFlash = 33;

VelmoEngine_UI_Graphic* GraphicOf(Overlay* overlay) { return CodegenNullCheck(CodegenNullCheck(overlay)->graphic); }

void KillTweens(VelmoEngine_UI_Graphic* graphic) { Game_Tweens_Kill(AsBase<VelmoEngine_Object>(graphic), false, nullptr); }

Overlay* ViewOf(Mediator* mediator) { return game::screen::ViewOf<Overlay>(mediator); }

Game_PaletteProvider* PaletteOf(Mediator* mediator) { return CodegenNullCheck(mediator->paletteProvider_k__BackingField); }

// OnRegister (add) and OnRemove: the four signals' handlers and the view's tap.
template <typename Uses>
void Subscribe(Mediator* mediator, const Uses& uses, bool add)
{
    CorvanObject* self = &CodegenNullCheck(mediator)->object;
    Listen(add, mediator->playingSignal_k__BackingField, uses.Action, self, uses.ContinueOverlayMediator_OnLevelPlaying);
    Listen(add, mediator->solvedSignal_k__BackingField, uses.Action, self, uses.ContinueOverlayMediator_OnLevelSolved);
    ListenBool(add, mediator->expandSignal_k__BackingField, uses.System_Action_1_Boolean, self, uses.ContinueOverlayMediator_OnExpandRequest);
    ListenBool(add, mediator->flashSignal_k__BackingField, uses.System_Action_1_Boolean, self, uses.ContinueOverlayMediator_OnFlashRequest);
    if (add)
        Game_ContinueOverlay_ColorTo(ViewOf(mediator), Game_PaletteProvider_GetSecondColor(PaletteOf(mediator), nullptr), nullptr);
    auto* tapped = game::board::Handler<System_Action_1_VelmoEngine_Vector2>(uses.System_Action_1_VelmoEngine_Vector2, self,
                                                                             uses.ContinueOverlayMediator_OnOverlayTapped);
    Overlay* view = ViewOf(mediator);
    if (add)
        game::Subscribe(&view->tapped, tapped);
    else
        game::Unsubscribe(&view->tapped, tapped);
}
} // namespace

void Game_ContinueOverlay_Awake(Overlay* receiver, const VmMethodRecord*)
{
    if (!game::framework::IsAlive(CodegenNullCheck(receiver)->graphic))
        receiver->graphic = game::screen::OwnComponent<VelmoEngine_UI_Graphic>(receiver, Game_ContinueOverlay_Awake_Uses().GraphicType);
    Game_View_Awake(AsBase<Game_View>(receiver), nullptr);
}

bool Game_ContinueOverlay_get_expanded(Overlay* receiver, const VmMethodRecord*) { return CodegenNullCheck(receiver)->m_expanded; }

bool Game_ContinueOverlay_get_touchTarget(Overlay* receiver, const VmMethodRecord*)
{
    return VelmoEngine_UI_Graphic_get_raycastTarget_Virtual(GraphicOf(receiver));
}

void Game_ContinueOverlay_set_touchTarget(Overlay* receiver, bool value, const VmMethodRecord*)
{
    VelmoEngine_UI_Graphic_set_raycastTarget_Virtual(GraphicOf(receiver), value);
}

void Game_ContinueOverlay_ColorTo(Overlay* receiver, VelmoEngine_Color color, const VmMethodRecord*)
{
    Game_Tween_SetEase_0(Game_GraphicTweens_Color(GraphicOf(receiver), color, Game_AnimationTimings_Get(0, nullptr), nullptr), kInCubic, nullptr);
}

void Game_ContinueOverlay_Flash(Overlay* receiver, const VmMethodRecord*)
{
    VelmoEngine_UI_Graphic* graphic = GraphicOf(receiver);
    KillTweens(graphic);
    VelmoEngine_UI_Graphic_set_color_Virtual(graphic, VelmoEngine_Color{1.0f, 1.0f, 1.0f, receiver->flashAlpha});
    Game_Tween_SetEase_0(Game_GraphicTweens_Fade(graphic, 0.0f, Game_AnimationTimings_Get(5, nullptr), nullptr), kInFlash, nullptr);
}

// Expanding completes the graphic's running tweens rather than stopping them where they stand: the board's opening
// flash and the colour tween towards the level's colour would otherwise freeze half way, and the veil kept that pale
// colour for as long as the menu stayed open. So the veil is the level's colour whenever the menu opens.
void Game_ContinueOverlay_SetExpanded(Overlay* receiver, bool value, const VmMethodRecord*)
{
    VelmoEngine_UI_Graphic* graphic = GraphicOf(receiver);
    receiver->m_expanded = value;
    Game_Tweens_Kill(AsBase<VelmoEngine_Object>(graphic), value, nullptr);
    if (value)
        Game_Tween_SetEase_0(Game_GraphicTweens_Fade(graphic, receiver->expandedAlpha, Game_AnimationTimings_Get(2, nullptr), nullptr), kOutCubic, nullptr);
    else
        Game_Tween_SetEase_0(Game_GraphicTweens_Fade(graphic, 0.0f, Game_AnimationTimings_Get(3, nullptr), nullptr), kInCubic, nullptr);
}

// if (tapped != null) { var p = Camera.main.ScreenToWorldPoint(new Vector3(e.pressPosition.x, e.pressPosition.y, 0)); tapped(p); }
void Game_ContinueOverlay_OnClick(Overlay* receiver, VelmoEngine_EventSystems_PointerEventData* eventData, const VmMethodRecord*)
{
    if (CodegenNullCheck(receiver)->tapped == nullptr)
        return;
    const VelmoEngine_Vector2 press = CodegenNullCheck(eventData)->pressStartPosition;
    VelmoEngine_Camera* camera = CodegenNullCheck(VelmoEngine_Camera_get_main(nullptr));
    const VelmoEngine_Vector3 p = VelmoEngine_Camera_ScreenToWorldPoint(camera, VelmoEngine_Vector3{press.x, press.y, 0.0f}, nullptr);
    System_Action_1_VelmoEngine_Vector2_Invoke(receiver->tapped, VelmoEngine_Vector2{p.x, p.y}, nullptr);
}

void Game_ContinueOverlayMediator_ctor(Mediator* receiver, const VmMethodRecord*)
{
    Game_TypedMediator_1_Object_ctor(reinterpret_cast<Game_TypedMediator_1_Object*>(receiver), nullptr);
}

void Game_ContinueOverlayMediator_OnRegister(Mediator* receiver, const VmMethodRecord*)
{
    Subscribe(receiver, Game_ContinueOverlayMediator_OnRegister_Uses(), true);
}

void Game_ContinueOverlayMediator_OnRemove(Mediator* receiver, const VmMethodRecord*)
{
    Subscribe(receiver, Game_ContinueOverlayMediator_OnRemove_Uses(), false);
}

// While a level is played touches pass, unless the overlay is expanded (the menu is open).
void Game_ContinueOverlayMediator_OnLevelPlaying(Mediator* receiver, const VmMethodRecord*)
{
    Overlay* view = ViewOf(receiver);
    Game_ContinueOverlay_ColorTo(view, Game_PaletteProvider_GetSecondColor(PaletteOf(receiver), nullptr), nullptr);
    if (!view->m_expanded)
        Game_ContinueOverlay_set_touchTarget(view, false, nullptr);
}

void Game_ContinueOverlayMediator_OnLevelSolved(Mediator* receiver, const VmMethodRecord*)
{
    Overlay* view = ViewOf(receiver);
    Game_ContinueOverlay_set_touchTarget(view, true, nullptr);
    Game_ContinueOverlay_ColorTo(view, Game_PaletteProvider_GetFourthColor(PaletteOf(receiver), nullptr), nullptr);
}

void Game_ContinueOverlayMediator_OnFlashRequest(Mediator* receiver, bool skip, const VmMethodRecord*)
{
    if (!skip)
        Game_ContinueOverlay_Flash(ViewOf(receiver), nullptr);
}

void Game_ContinueOverlayMediator_OnExpandRequest(Mediator* receiver, bool value, const VmMethodRecord*)
{
    Overlay* view = ViewOf(receiver);
    Game_ContinueOverlay_SetExpanded(view, value, nullptr);
    Game_ContinueOverlay_set_touchTarget(view, value, nullptr);
}

// The first tap clears the touch target, so a second quick tap reaches nothing. Expanded, the tap only collapses the
// overlay and closes the menu; otherwise it is the transition's origin and the next level.
void Game_ContinueOverlayMediator_OnOverlayTapped(Mediator* receiver, VelmoEngine_Vector2 point, const VmMethodRecord*)
{
    Overlay* view = ViewOf(receiver);
    Game_ContinueOverlay_set_touchTarget(view, false, nullptr);
    if (view->m_expanded)
    {
        Game_ContinueOverlay_SetExpanded(view, false, nullptr);
        Game_Signal1_1_Boolean_Dispatch(game::screen::AsBoolSignal(receiver->expandSignal_k__BackingField), false, nullptr);
        return;
    }
    Game_EffectOrigin* origin = CodegenNullCheck(receiver->effectOrigin_k__BackingField);
    origin->x = point.x;
    origin->y = point.y;
    Game_LevelCounter* counter = CodegenNullCheck(receiver->levelCounter_k__BackingField);
    Game_LevelCounter_Set(counter, Game_LevelCounter_get_Value(counter, nullptr) + 1, nullptr);
    Game_Signal_Dispatch(game::screen::AsSignal(receiver->nextLevelSignal_k__BackingField), nullptr);
}

void Game_FlashSignal_ctor(Game_FlashSignal* receiver, const VmMethodRecord*)
{
    Game_Signal1_1_Boolean_ctor(reinterpret_cast<Game_Signal1_1_Boolean*>(receiver), nullptr);
}
