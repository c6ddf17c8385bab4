// Bodies of Game.TileView: the tile's picture on its sprite holder, its rotation on the rotor (at once or by a short
// tween), the tutorial glow, the overlay and the renderers' mask interaction, and the click entry.
#include "Game.gen.h"

#include "Libraries/libcorvan/include/codegen/Checks.h"
#include "Libraries/libcorvan/include/codegen/TypedCalls.h"
#include "Libraries/libcorvan/include/codegen/WrappingArithmetic.h"

using namespace corvan::vm;

namespace
{
// Drives one tile's sprites and transforms. The picture's own rotation sits on spriteHolder and
// the tile's turn on rotor, both counted in steps of stepAngle, so setting one leaves the other
// alone. ShowOverlay lays a recoloured copy over the picture, and CommitOverlay makes that colour
// the main one and ends the glow. The glow has no flag of its own: an alpha other than zero on
// glowRenderer means that it shows. Clicks run from OnMouseUpAsButton through OnClicked to the
// clicked delegate, and animated turns invoke rotated.
constexpr int32_t kLinearEase = 1;
constexpr int32_t kShortestPath = 0;
constexpr int32_t kTurnTiming = 4;
constexpr int32_t kFadeTiming = 0;
constexpr float kPulseAlpha = 0.5f;
constexpr float kPulseSeconds = 0.75f;

// The rotation with the transform's x and y angles and z replaced.
VelmoEngine_Quaternion AboutZ(VelmoEngine_Vector3 euler, float degrees)
{
    // The vector is a copy, so the caller's own z stays as it was; SetRotation sets z itself on
    // its animated path.
    euler.z = degrees;
    return VelmoEngine_Quaternion_FromEulerDegrees(euler, nullptr);
}

void SetMask(VelmoEngine_SpriteRenderer* renderer, int32_t mode)
{
    VelmoEngine_SpriteRenderer_set_maskInteraction(renderer, static_cast<VelmoEngine_SpriteMaskInteraction>(mode), nullptr);
}

bool GlowShows(Game_TileView* view)
{
    // Any alpha but zero counts, so a pulse that has faded to 0.1 still shows. CommitOverlay
    // writes exactly 0.0f, which makes this false.
    return VelmoEngine_SpriteRenderer_get_color(view->glowRenderer, nullptr).a != 0.0f;
}
} // namespace

void Game_TileView_ctor(Game_TileView* receiver, const VmMethodRecord*)
{
    Game_View_ctor(AsBase<Game_View>(receiver), nullptr);
}

int32_t Game_TileView_get_id(Game_TileView* receiver, const VmMethodRecord*) { return CodegenNullCheck(receiver)->m_id; }
void Game_TileView_set_id(Game_TileView* receiver, int32_t value, const VmMethodRecord*) { CodegenNullCheck(receiver)->m_id = value; }

// id = id; mainRenderer.sprite = sprite; mainRenderer.color = color; if (highlight) StartHighlightPulse(color);
// spriteHolder.localRotation = Euler(x, y, spriteSteps * stepAngle);
void Game_TileView_Setup(Game_TileView* receiver, int32_t id, VelmoEngine_Sprite* sprite, int32_t spriteSteps, bool highlight,
                         VelmoEngine_Color color, const VmMethodRecord*)
{
    CodegenNullCheck(receiver)->m_id = id;
    VelmoEngine_SpriteRenderer_set_sprite(receiver->mainRenderer, sprite, nullptr);
    VelmoEngine_SpriteRenderer_set_color(receiver->mainRenderer, color, nullptr);
    // Without the highlight the glow renderer is not touched and keeps the colour it already has.
    if (highlight)
        Game_TileView_StartHighlightPulse(receiver, color, nullptr);
    VelmoEngine_Transform* holder = receiver->spriteHolder;
    const VelmoEngine_Vector3 euler = VelmoEngine_Transform_GetLocalEulerAngles(holder, nullptr);
    // With a stepAngle of 60, for example, two sprite steps turn the picture to 120 degrees. The
    // rotation is local, so it is relative to the holder's parent.
    VelmoEngine_Transform_set_localRotation(holder, AboutZ(euler, static_cast<float>(spriteSteps) * receiver->stepAngle), nullptr);
}

// glowRenderer.color = (r, g, b, 0.5); Tweens.Fade(glowRenderer, 0, 0.75).SetEase(Linear).SetLoops(-1, to and fro);
void Game_TileView_StartHighlightPulse(Game_TileView* receiver, VelmoEngine_Color color, const VmMethodRecord*)
{
    VelmoEngine_SpriteRenderer* glow = CodegenNullCheck(receiver)->glowRenderer;
    // The alpha of the given colour is dropped. The starting alpha is set before the fade is made,
    // so that the pulse runs between 0.5 and 0.
    VelmoEngine_SpriteRenderer_set_color(glow, VelmoEngine_Color{color.r, color.g, color.b, kPulseAlpha}, nullptr);
    Game_Tween* pulse = Game_Tweens_Fade(glow, 0.0f, kPulseSeconds, nullptr);
    // The tween is not stored in the view; CommitOverlay stops it later by killing the tweens of
    // glowRenderer.
    Game_Tween_SetLoops(Game_Tween_SetEase_0(pulse, kLinearEase, nullptr), -1, true, nullptr);
}

// float SetRotation(int steps, bool immediate)
// {
//     float a = steps * stepAngle;
//     if (immediate) { rotor.rotation = Euler(x, y, a); return 0; }
//     Tweens.Kill(rotor); Tweens.Rotate(rotor, (x, y, a), timings[4], Fast).SetEase(Linear); rotated?.Invoke(); return timings[4];
// }
float Game_TileView_SetRotation(Game_TileView* receiver, int32_t steps, bool immediate, const VmMethodRecord*)
{
    VelmoEngine_Transform* rotor = CodegenNullCheck(receiver)->rotor;
    // The angle is absolute, not added to the present one, and is not reduced to a full turn:
    // seven steps of 60 give 420.
    const float angle = static_cast<float>(steps) * receiver->stepAngle;
    VelmoEngine_Vector3 euler = VelmoEngine_Transform_GetEulerAngles(rotor, nullptr);
    if (immediate)
    {
        // This path returns before rotated is invoked, so the factory can place a tile at its
        // starting rotation without a click sound or a counted turn.
        VelmoEngine_Transform_set_rotation(rotor, AboutZ(euler, angle), nullptr);
        return 0.0f;
    }
    const float duration = Game_AnimationTimings_Get(kTurnTiming, nullptr);
    // An earlier turn of the same rotor has to stop first, or two tweens would write its rotation
    // at once.
    Game_Tweens_Kill(AsBase<VelmoEngine_Object>(rotor), false, nullptr);
    euler.z = angle;
    Game_Tween_SetEase_0(Game_Tweens_Rotate(rotor, euler, duration, kShortestPath, nullptr), kLinearEase, nullptr);
    // Invoked when the turn starts, not when it ends, so the sound goes with the movement. The
    // delegate is null while nobody is subscribed.
    if (receiver->rotated != nullptr)
        System_Action_Invoke(receiver->rotated, nullptr);
    return duration;
}

// Tweens.Color(mainRenderer, color, timings[0]);   (the default ease)
void Game_TileView_FadeToColor(Game_TileView* receiver, VelmoEngine_Color color, const VmMethodRecord*)
{
    // The duration is not handed back, so unlike with SetRotation the caller does not learn how
    // long the change takes.
    Game_Tweens_Color(CodegenNullCheck(receiver)->mainRenderer, color, Game_AnimationTimings_Get(kFadeTiming, nullptr), nullptr);
}

// overlayRenderer.sprite = mainRenderer.sprite; overlayHolder.localRotation = spriteHolder.localRotation;
// overlayRenderer.color = color; overlayRenderer.enabled = true;
void Game_TileView_ShowOverlay(Game_TileView* receiver, VelmoEngine_Color color, const VmMethodRecord*)
{
    VelmoEngine_SpriteRenderer* overlay = CodegenNullCheck(receiver)->overlayRenderer;
    VelmoEngine_SpriteRenderer_set_sprite(overlay, VelmoEngine_SpriteRenderer_get_sprite(receiver->mainRenderer, nullptr), nullptr);
    // Setup may have turned the picture by its sprite steps; without the same local rotation the
    // overlay would not lie exactly over it.
    VelmoEngine_Transform_set_localRotation(receiver->overlayHolder, VelmoEngine_Transform_get_localRotation(receiver->spriteHolder, nullptr), nullptr);
    VelmoEngine_SpriteRenderer_set_color(overlay, color, nullptr);
    // Enabled last, once sprite, rotation and colour are in place, so the overlay does not show
    // what it held before.
    VelmoEngine_Renderer_set_enabled(AsBase<VelmoEngine_Renderer>(overlay), true, nullptr);
}

void Game_TileView_SetOverlayMaskInteraction(Game_TileView* receiver, int32_t mode, const VmMethodRecord*)
{
    SetMask(CodegenNullCheck(receiver)->overlayRenderer, mode);
}

// mainRenderer.maskInteraction = mode; if (glowRenderer.color.a != 0) glowRenderer.maskInteraction = mode;
void Game_TileView_SetMaskInteraction(Game_TileView* receiver, int32_t mode, const VmMethodRecord*)
{
    SetMask(CodegenNullCheck(receiver)->mainRenderer, mode);
    // A hidden glow keeps its old mask mode, so the mode has to be set again if the glow is
    // started later.
    if (GlowShows(receiver))
        SetMask(receiver->glowRenderer, mode);
}

void Game_TileView_ClearMaskInteraction(Game_TileView* receiver, const VmMethodRecord*)
{
    SetMask(CodegenNullCheck(receiver)->mainRenderer, 0);
    SetMask(receiver->overlayRenderer, 0);
    // Reset whatever the glow's alpha is: a glow masked while it showed may have been hidden by
    // CommitOverlay since.
    SetMask(receiver->glowRenderer, 0);
}

// mainRenderer.color = overlayRenderer.color; overlayRenderer.enabled = false;
// if (glowRenderer.color.a != 0) { Tweens.Kill(glowRenderer); glowRenderer.color = (r, g, b, 0); }
void Game_TileView_CommitOverlay(Game_TileView* receiver, const VmMethodRecord*)
{
    VelmoEngine_SpriteRenderer* overlay = CodegenNullCheck(receiver)->overlayRenderer;
    // The colour comes from the overlay itself, so ShowOverlay must have set it before; otherwise
    // the tile takes whatever colour the overlay holds.
    VelmoEngine_SpriteRenderer_set_color(receiver->mainRenderer, VelmoEngine_SpriteRenderer_get_color(overlay, nullptr), nullptr);
    VelmoEngine_Renderer_set_enabled(AsBase<VelmoEngine_Renderer>(overlay), false, nullptr);
    if (!GlowShows(receiver))
        return;
    // Killed before the alpha is cleared, since a pulse still running would write its own alpha
    // again and bring the glow back.
    Game_Tweens_Kill(AsBase<VelmoEngine_Object>(receiver->glowRenderer), false, nullptr);
    VelmoEngine_Color glow = VelmoEngine_SpriteRenderer_get_color(receiver->glowRenderer, nullptr);
    // Red, green and blue stay as they were; the zero alpha also makes GlowShows false for later
    // calls.
    glow.a = 0.0f;
    VelmoEngine_SpriteRenderer_set_color(receiver->glowRenderer, glow, nullptr);
}

float Game_TileView_Appear(Game_TileView*, const VmMethodRecord*)
{
    // Appearing has no animation, so the duration handed on by the appear action is zero.
    return 0.0f;
}

// public void OnClicked() { if (clicked != null && !locked) clicked(); }
void Game_TileView_OnClicked(Game_TileView* receiver, const VmMethodRecord*)
{
    // A click on a locked tile, or on one without a subscriber, is dropped silently.
    if (CodegenNullCheck(receiver)->clicked != nullptr && !receiver->locked)
        System_Action_Invoke(receiver->clicked, nullptr);
}

// void OnMouseUpAsButton() { OnClicked(); }
void Game_TileView_OnMouseUpAsButton(Game_TileView* receiver, const VmMethodRecord*)
{
    Game_TileView_OnClicked(receiver, nullptr);
}

void Game_TileView_Lock(Game_TileView* receiver, const VmMethodRecord*)
{
    // Locking twice is the same as locking once. Only OnClicked looks at the flag, so a locked
    // tile can still be turned and recoloured.
    CodegenNullCheck(receiver)->locked = true;
}

VelmoEngine_Vector3 Game_TileView_GetRotorLocalPosition(Game_TileView* receiver, const VmMethodRecord*)
{
    // Relative to the rotor's parent; the mediator adds the view's world position to it.
    return VelmoEngine_Transform_get_localPosition(CodegenNullCheck(receiver)->rotor, nullptr);
}
