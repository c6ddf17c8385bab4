// Bodies of Game.GraphicTweens and its target kinds: a UI graphic's colour (red, green and blue, or all four channels
// in mode 1), its alpha, and a canvas group's alpha. Each step of a graphic's kind reads the graphic's colour and
// replaces only its own channels, so a colour tween and a fade of one graphic run side by side.
#include "Managed/Game/Tween/TweenSupport.h"

#include "Libraries/libcorvan/include/codegen/Statics.h"
#include "Libraries/libcorvan/include/codegen/TypedCalls.h"

using namespace game::tweens;
using corvan::vm::AsBase;

namespace
{
// Supplies the tweens that change the colour or alpha of UI graphics and canvas groups. A public
// call packs its end value into a four-part vector and starts a tween with one of three shared
// target kinds, created by the static constructor. The kind's Capture stores the start value from
// the target, and its Apply writes the value between start and end for the eased progress it is
// given. Capture, Apply and the starting call must agree on which part of the vector holds which
// channel. This constant is the mode that lets a colour tween change alpha too.
constexpr int32_t kAllChannels = 1;

// The cast is unchecked: only tweens started on a graphic may use the two graphic kinds.
VelmoEngine_UI_Graphic* GraphicOf(Game_Tween* tween) { return reinterpret_cast<VelmoEngine_UI_Graphic*>(tween->target); }

VelmoEngine_Color ColorOf(Game_Tween* tween) { return VelmoEngine_UI_Graphic_get_color_Virtual(GraphicOf(tween)); }

Game_GraphicTweens_StaticFields* Statics(VmClassRecord* klass) { return corvan::vm::StaticFieldsOf<Game_GraphicTweens_StaticFields>(klass); }

// The mode is set once the tween has been started, which suits Capture because it stores all four
// channels whatever the mode; only Apply looks at it.
Game_Tween* Start(VelmoEngine_UI_Graphic* target, Game_TweenTarget* kind, VelmoEngine_Vector4 end, float duration, int32_t mode)
{
    Game_Tween* tween = Game_Tweens_Start(AsBase<VelmoEngine_Object>(target), kind, end, duration, nullptr);
    tween->mode = mode;
    return tween;
}
} // namespace

void Game_GraphicColorTarget_Capture(Game_GraphicColorTarget*, Game_Tween* tween, const VmMethodRecord*)
{
    const VelmoEngine_Color c = ColorOf(tween);
    tween->startValue = VelmoEngine_Vector4{c.r, c.g, c.b, c.a};
}

void Game_GraphicColorTarget_Apply(Game_GraphicColorTarget*, Game_Tween* tween, float eased, const VmMethodRecord*)
{
    // The alpha in this fresh reading is what gets written back in mode 0, so a fade's latest step
    // survives.
    VelmoEngine_Color c = ColorOf(tween);
    // With a start of 0.2, an end of 1.0 and an eased value of 0.5, red becomes 0.6.
    c.r = Lerp(tween->startValue.x, tween->endValue.x, eased);
    c.g = Lerp(tween->startValue.y, tween->endValue.y, eased);
    c.b = Lerp(tween->startValue.z, tween->endValue.z, eased);
    // In mode 0 the end vector still carries an alpha in w, but it is left unused.
    if (tween->mode == kAllChannels)
        c.a = Lerp(tween->startValue.w, tween->endValue.w, eased);
    VelmoEngine_UI_Graphic_set_color_Virtual(GraphicOf(tween), c);
}

void Game_GraphicAlphaTarget_Capture(Game_GraphicAlphaTarget*, Game_Tween* tween, const VmMethodRecord*)
{
    // A fade keeps its single number in x, both here and in the end value; Apply reads x on both
    // sides.
    tween->startValue = VelmoEngine_Vector4{ColorOf(tween).a, 0.0f, 0.0f, 0.0f};
}

void Game_GraphicAlphaTarget_Apply(Game_GraphicAlphaTarget*, Game_Tween* tween, float eased, const VmMethodRecord*)
{
    VelmoEngine_Color c = ColorOf(tween);
    // Red, green and blue go back as just read, so a colour tween on the same graphic keeps its
    // progress.
    c.a = Lerp(tween->startValue.x, tween->endValue.x, eased);
    VelmoEngine_UI_Graphic_set_color_Virtual(GraphicOf(tween), c);
}

void Game_CanvasGroupAlphaTarget_Capture(Game_CanvasGroupAlphaTarget*, Game_Tween* tween, const VmMethodRecord*)
{
    // Same layout as the graphic's fade, alpha in x, but the group's own alpha is read and no
    // colour is involved.
    tween->startValue = VelmoEngine_Vector4{VelmoEngine_CanvasGroup_get_alpha(reinterpret_cast<VelmoEngine_CanvasGroup*>(tween->target), nullptr), 0.0f, 0.0f, 0.0f};
}

void Game_CanvasGroupAlphaTarget_Apply(Game_CanvasGroupAlphaTarget*, Game_Tween* tween, float eased, const VmMethodRecord*)
{
    VelmoEngine_CanvasGroup_set_alpha(reinterpret_cast<VelmoEngine_CanvasGroup*>(tween->target), Lerp(tween->startValue.x, tween->endValue.x, eased), nullptr);
}

// One object per kind serves all tweens, since start, end and mode live in the tween and the
// kinds' methods leave their own receiver unused.
void Game_GraphicTweens_cctor(const VmMethodRecord*)
{
    const auto uses = Game_GraphicTweens_cctor_Uses();
    auto* s = static_cast<Game_GraphicTweens_StaticFields*>(uses.GraphicTweens->static_data);
    s->s_Color = corvan::vm::NewObject<Game_GraphicColorTarget>(uses.GraphicColorTarget);
    s->s_Alpha = corvan::vm::NewObject<Game_GraphicAlphaTarget>(uses.GraphicAlphaTarget);
    s->s_GroupAlpha = corvan::vm::NewObject<Game_CanvasGroupAlphaTarget>(uses.CanvasGroupAlphaTarget);
}

Game_Tween* Game_GraphicTweens_Color(VelmoEngine_UI_Graphic* target, VelmoEngine_Color end, float duration, const VmMethodRecord*)
{
    Game_GraphicTweens_StaticFields* s = Statics(Game_GraphicTweens_Color_Uses().GraphicTweens);
    // Mode 0 leaves the graphic's alpha alone: asking for a colour with alpha 1 does not make a
    // hidden graphic appear.
    return Start(target, AsBase<Game_TweenTarget>(s->s_Color), VelmoEngine_Vector4{end.r, end.g, end.b, end.a}, duration, 0);
}

Game_Tween* Game_GraphicTweens_ColorAndAlpha(VelmoEngine_UI_Graphic* target, VelmoEngine_Color end, float duration, const VmMethodRecord*)
{
    Game_GraphicTweens_StaticFields* s = Statics(Game_GraphicTweens_ColorAndAlpha_Uses().GraphicTweens);
    // Same kind as Color; the mode alone makes the alpha in w count.
    return Start(target, AsBase<Game_TweenTarget>(s->s_Color), VelmoEngine_Vector4{end.r, end.g, end.b, end.a}, duration, kAllChannels);
}

Game_Tween* Game_GraphicTweens_Fade(VelmoEngine_UI_Graphic* target, float alpha, float duration, const VmMethodRecord*)
{
    Game_GraphicTweens_StaticFields* s = Statics(Game_GraphicTweens_Fade_Uses().GraphicTweens);
    return Start(target, AsBase<Game_TweenTarget>(s->s_Alpha), VelmoEngine_Vector4{alpha, 0.0f, 0.0f, 0.0f}, duration, 0);
}

Game_Tween* Game_GraphicTweens_FadeGroup(VelmoEngine_CanvasGroup* target, float alpha, float duration, const VmMethodRecord*)
{
    Game_GraphicTweens_StaticFields* s = Statics(Game_GraphicTweens_FadeGroup_Uses().GraphicTweens);
    // Goes past the local Start, which accepts only graphics; the group's kind never reads a mode,
    // so none is set.
    return Game_Tweens_Start(AsBase<VelmoEngine_Object>(target), AsBase<Game_TweenTarget>(s->s_GroupAlpha), VelmoEngine_Vector4{alpha, 0.0f, 0.0f, 0.0f},
                             duration, nullptr);
}

// Gives the colour with the target's present alpha in place of its own. The colour comes by value,
// so the caller's copy and the graphic stay unchanged.
VelmoEngine_Color Game_GraphicTweens_KeepAlpha(VelmoEngine_UI_Graphic* target, VelmoEngine_Color color, const VmMethodRecord*)
{
    color.a = VelmoEngine_UI_Graphic_get_color_Virtual(corvan::vm::CodegenNullCheck(target)).a;
    return color;
}
