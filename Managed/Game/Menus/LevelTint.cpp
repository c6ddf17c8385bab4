// Bodies of Game.LevelTintView and its mediator: the layer takes the palette's colour with the alpha the mediator
// gives, 1 while a chosen level (the counter's override) is played and 0 otherwise, so outside a replay it is fully
// transparent whatever the palette.
#include "Managed/Game/Menus/PromptSupport.h"
#include "Managed/Game/Screen/ScreenViewSupport.h"

using namespace corvan::vm;
using game::screen::ViewOf;
using game::screen::WithAlpha;

// colour = (colour.r, colour.g, colour.b, alpha); instant ? image.color = colour : GraphicTweens.ColorAndAlpha(image, colour, AnimationTimings[1]);
void Game_LevelTintView_SetTint(Game_LevelTintView* receiver, bool instant, VelmoEngine_Color colour, float alpha, const VmMethodRecord*)
{
    VelmoEngine_UI_Graphic* image = CodegenNullCheck(CodegenNullCheck(receiver)->image);
    // Both branches aim at the same colour, with the given alpha in place of the colour's own;
    // only the animated one takes time, from timing entry 1.
    if (instant)
        VelmoEngine_UI_Graphic_set_color_Virtual(image, WithAlpha(colour, alpha));
    else
        Game_GraphicTweens_ColorAndAlpha(image, WithAlpha(colour, alpha), Game_AnimationTimings_Get(1, nullptr), nullptr);
}

// Animated in every case, and with timing entry 0 where SetTint uses entry 1, so the two changes
// can be timed apart.
void Game_LevelTintView_FadeTint(Game_LevelTintView* receiver, VelmoEngine_Color colour, float alpha, const VmMethodRecord*)
{
    Game_GraphicTweens_ColorAndAlpha(CodegenNullCheck(CodegenNullCheck(receiver)->image), WithAlpha(colour, alpha), Game_AnimationTimings_Get(0, nullptr), nullptr);
}

void Game_LevelTintMediator_ctor(Game_LevelTintMediator* receiver, const VmMethodRecord*)
{
    Game_TypedMediator_1_Object_ctor(reinterpret_cast<Game_TypedMediator_1_Object*>(receiver), nullptr);
}

// Read from the counter at each call and not stored. A change of the override therefore shows only
// when the next signal, or a new registration, sets the tint again.
float Game_LevelTintMediator_Alpha(Game_LevelTintMediator* receiver, const VmMethodRecord*)
{
    return CodegenNullCheck(CodegenNullCheck(receiver)->levelCounter_k__BackingField)->overrideActive ? 1.0f : 0.0f;
}

void Game_LevelTintMediator_OnRegister(Game_LevelTintMediator* receiver, const VmMethodRecord*)
{
    const auto uses = Game_LevelTintMediator_OnRegister_Uses();
    CorvanObject* self = &CodegenNullCheck(receiver)->object;
    // OnRemove must undo these two with the same signals, receiver and methods; a listener added
    // here needs its counterpart there.
    game::screen::Listen(true, receiver->firstSignal_k__BackingField, uses.Action, self, uses.LevelTintMediator_OnFirst);
    game::screen::Listen(true, receiver->secondSignal_k__BackingField, uses.Action, self, uses.LevelTintMediator_OnSecond);
    // Applied without animation, so the layer has its right colour and alpha from the start and
    // does not fade in from whatever the scene stored.
    Game_LevelTintView_SetTint(ViewOf<Game_LevelTintView>(receiver), true,
                               Game_PaletteProvider_GetMainColor(CodegenNullCheck(receiver->paletteProvider_k__BackingField), nullptr),
                               Game_LevelTintMediator_Alpha(receiver, nullptr), nullptr);
}

// Stops both signals from reaching a mediator whose view is going away. The tint itself is left as
// it is.
void Game_LevelTintMediator_OnRemove(Game_LevelTintMediator* receiver, const VmMethodRecord*)
{
    const auto uses = Game_LevelTintMediator_OnRemove_Uses();
    CorvanObject* self = &CodegenNullCheck(receiver)->object;
    game::screen::Listen(false, receiver->firstSignal_k__BackingField, uses.Action, self, uses.LevelTintMediator_OnFirst);
    game::screen::Listen(false, receiver->secondSignal_k__BackingField, uses.Action, self, uses.LevelTintMediator_OnSecond);
}

// Fades to the palette's second colour; OnSecond leads back to the main one. The alpha is worked
// out anew, so with no override active the layer fades to transparent and the colour change is not
// seen.
void Game_LevelTintMediator_OnFirst(Game_LevelTintMediator* receiver, const VmMethodRecord*)
{
    Game_LevelTintView_FadeTint(ViewOf<Game_LevelTintView>(receiver),
                                Game_PaletteProvider_GetSecondColor(CodegenNullCheck(CodegenNullCheck(receiver)->paletteProvider_k__BackingField), nullptr),
                                Game_LevelTintMediator_Alpha(receiver, nullptr), nullptr);
}

void Game_LevelTintMediator_OnSecond(Game_LevelTintMediator* receiver, const VmMethodRecord*)
{
    // Unlike the call in OnRegister this one is animated, since the layer may be showing the
    // second colour at that moment.
    Game_LevelTintView_SetTint(ViewOf<Game_LevelTintView>(receiver), false,
                               Game_PaletteProvider_GetMainColor(CodegenNullCheck(CodegenNullCheck(receiver)->paletteProvider_k__BackingField), nullptr),
                               Game_LevelTintMediator_Alpha(receiver, nullptr), nullptr);
}
