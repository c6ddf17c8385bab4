// Bodies of the graphic's fades: the canvas renderer's colour (which the canvas multiplies with the vertex colours)
// cross-faded by the graphic's own driver; the graphic's colour field is never touched. The driver is made on the
// first fade, attached to the graphic so the tween runs as its coroutine.
#include "Managed/VelmoEngine.UI/Controls/ControlSupport.h"

#include "Libraries/libcorvan/include/codegen/Dispatch.h"

using namespace velmo_ui;
using corvan::vm::CallMethod;
using Graphic = VelmoEngine_UI_Graphic;
using ColorDriver = VelmoEngine_UI_TweenDriver_1_VelmoEngine_UI_ColorTween;

// Fades a graphic's tint by tweening its canvas renderer from its present colour to a target. The
// two short entry points pass their choice of channels to FadeColor, while the longer overload
// builds the tween and plays it on the one driver kept in m_ColorFader, so later fades of the same
// graphic reuse it.
void VelmoEngine_UI_Graphic_FadeColorTo_0(Graphic* receiver, VelmoEngine_Color targetColor, float duration, bool ignoreTimeScale, bool useAlpha, const VmMethodRecord*)
{
    FadeColor(receiver, targetColor, duration, ignoreTimeScale, useAlpha, true);
}

void VelmoEngine_UI_Graphic_FadeColorTo_1(Graphic* receiver, VelmoEngine_Color targetColor, float duration, bool ignoreTimeScale, bool useAlpha, bool useRGB,
                                          const VmMethodRecord*)
{
    const auto uses = VelmoEngine_UI_Graphic_FadeColorTo_1_Uses();
    VelmoEngine_CanvasRenderer* renderer = VelmoEngine_UI_Graphic_get_canvasRenderer(receiver, nullptr);
    // Checked before the driver is made, so a graphic that cannot fade, or a call that selects no
    // channel, allocates nothing.
    if (!IsAlive(renderer) || (!useRGB && !useAlpha))
        return;
    if (receiver->m_ColorFader == nullptr)
    {
        receiver->m_ColorFader = corvan::vm::NewObject<ColorDriver>(uses.VelmoEngine_UI_TweenDriver_1_VelmoEngine_UI_ColorTween);
        CallMethod<void>(uses.VelmoEngine_UI_TweenDriver_1_VelmoEngine_UI_ColorTween_ctor, &receiver->m_ColorFader->object);
        CallMethod<void>(uses.VelmoEngine_UI_TweenDriver_1_VelmoEngine_UI_ColorTween_Attach, &receiver->m_ColorFader->object,
                         &corvan::vm::AsBase<VelmoEngine_ZiviDozavadod>(receiver)->object);
    }
    const VelmoEngine_Color current = VelmoEngine_CanvasRenderer_GetColor(renderer, nullptr);
    // All four channels are compared, even those this fade leaves out. On a match the driver is
    // still stopped, because an earlier fade could otherwise carry the colour away from the
    // target.
    if (current.r == targetColor.r && current.g == targetColor.g && current.b == targetColor.b && current.a == targetColor.a)
    {
        CallMethod<void>(uses.VelmoEngine_UI_TweenDriver_1_VelmoEngine_UI_ColorTween_Stop, &receiver->m_ColorFader->object);
        return;
    }
    VelmoEngine_UI_ColorTween tween{};
    tween.m_Duration = duration;
    tween.m_StartColor = current;
    tween.m_TargetColor = targetColor;
    auto* setColor = corvan::vm::NewObject<VelmoEngine_EventCallback_1_VelmoEngine_Color>(uses.VelmoEngine_EventCallback_1_VelmoEngine_Color);
    // The callback is bound to the renderer, so each step writes the colour there without passing
    // through the graphic.
    CallMethod<void>(uses.VelmoEngine_EventCallback_1_VelmoEngine_Color_ctor, &setColor->object, &renderer->object, reinterpret_cast<intptr_t>(uses.CanvasRenderer_SetColor));
    VelmoEngine_UI_ColorTween_AddListener(&tween, setColor, nullptr);
    tween.m_UseUnscaledTime = ignoreTimeScale;
    // The case with neither channel has already returned, so the last branch means alpha alone.
    tween.m_Channels = useRGB && useAlpha ? VelmoEngine_UI_ColorTweenChannels_All
                       : useRGB           ? VelmoEngine_UI_ColorTweenChannels_ColorOnly
                                          : VelmoEngine_UI_ColorTweenChannels_AlphaOnly;
    CallMethod<void>(uses.VelmoEngine_UI_TweenDriver_1_VelmoEngine_UI_ColorTween_Play, &receiver->m_ColorFader->object, tween);
}

void VelmoEngine_UI_Graphic_FadeAlphaTo(Graphic* receiver, float alpha, float duration, bool ignoreTimeScale, const VmMethodRecord*)
{
    // Only alpha is faded, so the black in the target never shows: a white renderer faded to 0.5
    // stays white at half opacity.
    FadeColor(receiver, VelmoEngine_UI_Graphic_BlackWithAlpha(alpha, nullptr), duration, ignoreTimeScale, true, false);
}

VelmoEngine_Color VelmoEngine_UI_Graphic_BlackWithAlpha(float alpha, const VmMethodRecord*)
{
    return VelmoEngine_Color{0.0f, 0.0f, 0.0f, alpha};
}
