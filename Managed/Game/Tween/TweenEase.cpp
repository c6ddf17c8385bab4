// Body of Game.TweenEase.Evaluate: the tween layer's ease numbers over the game's easing curves. The back eases take
// the tween's own overshoot; in-flash and the default ease are the layer's own (docs/tweens.md).
#include "Game.gen.h"

#include <cmath>

namespace
{
constexpr float kTwoPi = 6.2831855f;

float InBack(float t, float s) { return t * t * ((s + 1.0f) * t - s); }
float OutBack(float t, float s)
{
    const float u = t - 1.0f;
    return u * u * ((s + 1.0f) * u + s) + 1.0f;
}
// An in-quad envelope that blinks twice on its way: dips to half the envelope at a quarter and three quarters of
// the run, full at the middle and the end.
float InFlash(float t) { return t * t * (0.5f + 0.5f * std::fabs(std::cos(kTwoPi * t))); }
} // namespace

float Game_TweenEase_Evaluate(int32_t easeNumber, float t, float overshoot, const VmMethodRecord*)
{
    switch (easeNumber)
    {
    case 1:
        return Game_Easing_Linear_None(t, nullptr);
    case 3:
        return Game_Easing_Sinusoidal_Out(t, nullptr);
    case 8:
        return Game_Easing_Cubic_In(t, nullptr);
    case 9:
        return Game_Easing_Cubic_Out(t, nullptr);
    case 26:
        return InBack(t, overshoot);
    case 27:
        return OutBack(t, overshoot);
    case 33:
        return InFlash(t);
    default:
        return Game_Easing_Quadratic_Out(t, nullptr);
    }
}
