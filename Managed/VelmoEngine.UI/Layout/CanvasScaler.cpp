// Bodies of the canvas scaler: the settings as stored (a scale factor of at least 0.01, no zero reference size, a
// sprite density of at least 1), and the per-frame rule that pushes a scale factor and a reference pixels per unit
// to the root canvas, only when they change.
#include "Managed/VelmoEngine.UI/UISupport.h"

#include "Libraries/libcorvan/include/codegen/Statics.h"

#include <cmath>

using namespace velmo_ui;

namespace
{
using Scaler = VelmoEngine_UI_CanvasScaler;

float UnitsPerInch(VelmoEngine_UI_PhysicalUnit unit)
{
    switch (unit)
    {
    case VelmoEngine_UI_PhysicalUnit_Centimeters: return 2.54f;
    case VelmoEngine_UI_PhysicalUnit_Millimeters: return 25.4f;
    case VelmoEngine_UI_PhysicalUnit_Inches: return 1.0f;
    case VelmoEngine_UI_PhysicalUnit_Points: return 72.0f;
    case VelmoEngine_UI_PhysicalUnit_Picas: return 6.0f;
    default: return 1.0f;
    }
}

// A component within 0.00001 of 0 becomes 0.00001 with its sign (0 counts as positive).
float AwayFromZero(float v)
{
    // Negative zero has its sign bit set, so the extra test against 0 sends it to the positive
    // side. -0.000003 becomes -0.00001; a NaN fails both comparisons and passes through unchanged.
    if (v > -0.00001f && v < 0.00001f)
        return std::signbit(v) && v != 0.0f ? -0.00001f : 0.00001f;
    return v;
}
} // namespace

// The canvas is not looked up here but in OnEnable, so until then the pushes find none and do
// nothing.
void VelmoEngine_UI_CanvasScaler_ctor(Scaler* receiver, const VmMethodRecord*)
{
    receiver->m_ScaleMode = VelmoEngine_UI_CanvasScaleMode_FixedPixelSize;
    receiver->m_ReferencePixelsPerUnit = 100.0f;
    receiver->m_ScaleFactor = 1.0f;
    receiver->m_ReferenceResolution = VelmoEngine_Vector2{800.0f, 600.0f};
    receiver->m_ScreenMatchMode = VelmoEngine_UI_ScreenMatchMode_BlendWidthHeight;
    receiver->m_WidthHeightBlend = 0.0f;
    receiver->m_PhysicalUnit = VelmoEngine_UI_PhysicalUnit_Points;
    receiver->m_AssumedScreenDpi = 96.0f;
    receiver->m_SpriteDpi = 96.0f;
    receiver->m_DynamicBitmapPixelsPerUnit = 1.0f;
    // The last pushed pair starts at the same 1 and 100 that OnDisable pushes. A scaler left at
    // its defaults therefore finds nothing changed and never writes to a screen canvas in the
    // fixed pixel mode.
    receiver->m_LastScaleFactor = 1.0f;
    receiver->m_LastReferencePixelsPerUnit = 100.0f;
    // Runs last, so whatever the base constructor does finds the defaults already stored.
    VelmoEngine_EventSystems_UIBehaviourBase_ctor(corvan::vm::AsBase<VelmoEngine_EventSystems_UIBehaviourBase>(receiver), nullptr);
}

VelmoEngine_UI_CanvasScaleMode VelmoEngine_UI_CanvasScaler_get_scaleMode(Scaler* receiver, const VmMethodRecord*)
{
    return corvan::vm::CodegenNullCheck(receiver)->m_ScaleMode;
}
// Like the other setters, this only stores: the canvas sees the new value at the next
// ApplyScaling, normally from Update.
void VelmoEngine_UI_CanvasScaler_set_scaleMode(Scaler* receiver, VelmoEngine_UI_CanvasScaleMode value, const VmMethodRecord*)
{
    corvan::vm::CodegenNullCheck(receiver)->m_ScaleMode = value;
}
float VelmoEngine_UI_CanvasScaler_get_referencePixelsPerUnit(Scaler* receiver, const VmMethodRecord*)
{
    return corvan::vm::CodegenNullCheck(receiver)->m_ReferencePixelsPerUnit;
}
void VelmoEngine_UI_CanvasScaler_set_referencePixelsPerUnit(Scaler* receiver, float value, const VmMethodRecord*)
{
    corvan::vm::CodegenNullCheck(receiver)->m_ReferencePixelsPerUnit = value;
}
float VelmoEngine_UI_CanvasScaler_get_scaleFactor(Scaler* receiver, const VmMethodRecord*)
{
    return corvan::vm::CodegenNullCheck(receiver)->m_ScaleFactor;
}
// Written as "greater than, else the floor", so 0, negative values and also a NaN are stored as
// 0.01.
void VelmoEngine_UI_CanvasScaler_set_scaleFactor(Scaler* receiver, float value, const VmMethodRecord*)
{
    corvan::vm::CodegenNullCheck(receiver)->m_ScaleFactor = value > 0.01f ? value : 0.01f;
}
VelmoEngine_Vector2 VelmoEngine_UI_CanvasScaler_get_referenceResolution(Scaler* receiver, const VmMethodRecord*)
{
    return corvan::vm::CodegenNullCheck(receiver)->m_ReferenceResolution;
}
// Both components are divisors in ApplyScreenScaling, hence no zero is stored: (0, 600) is kept as
// (0.00001, 600).
void VelmoEngine_UI_CanvasScaler_set_referenceResolution(Scaler* receiver, VelmoEngine_Vector2 value, const VmMethodRecord*)
{
    corvan::vm::CodegenNullCheck(receiver)->m_ReferenceResolution = VelmoEngine_Vector2{AwayFromZero(value.x), AwayFromZero(value.y)};
}
VelmoEngine_UI_ScreenMatchMode VelmoEngine_UI_CanvasScaler_get_screenMatchMode(Scaler* receiver, const VmMethodRecord*)
{
    return corvan::vm::CodegenNullCheck(receiver)->m_ScreenMatchMode;
}
void VelmoEngine_UI_CanvasScaler_set_screenMatchMode(Scaler* receiver, VelmoEngine_UI_ScreenMatchMode value, const VmMethodRecord*)
{
    corvan::vm::CodegenNullCheck(receiver)->m_ScreenMatchMode = value;
}
float VelmoEngine_UI_CanvasScaler_get_widthHeightBlend(Scaler* receiver, const VmMethodRecord*)
{
    return corvan::vm::CodegenNullCheck(receiver)->m_WidthHeightBlend;
}
// Stored as given, even outside 0 to 1. ApplyScreenScaling limits it when it is used, so the
// getter can return 1.5 while the scaling works with 1.
void VelmoEngine_UI_CanvasScaler_set_widthHeightBlend(Scaler* receiver, float value, const VmMethodRecord*)
{
    corvan::vm::CodegenNullCheck(receiver)->m_WidthHeightBlend = value;
}
VelmoEngine_UI_PhysicalUnit VelmoEngine_UI_CanvasScaler_get_physicalUnit(Scaler* receiver, const VmMethodRecord*)
{
    return corvan::vm::CodegenNullCheck(receiver)->m_PhysicalUnit;
}
void VelmoEngine_UI_CanvasScaler_set_physicalUnit(Scaler* receiver, VelmoEngine_UI_PhysicalUnit value, const VmMethodRecord*)
{
    corvan::vm::CodegenNullCheck(receiver)->m_PhysicalUnit = value;
}
float VelmoEngine_UI_CanvasScaler_get_assumedScreenDpi(Scaler* receiver, const VmMethodRecord*)
{
    return corvan::vm::CodegenNullCheck(receiver)->m_AssumedScreenDpi;
}
// Read by ApplyPhysicalSize when the screen reports a dpi of 0; otherwise it has no effect.
void VelmoEngine_UI_CanvasScaler_set_assumedScreenDpi(Scaler* receiver, float value, const VmMethodRecord*)
{
    corvan::vm::CodegenNullCheck(receiver)->m_AssumedScreenDpi = value;
}
float VelmoEngine_UI_CanvasScaler_get_spriteDpi(Scaler* receiver, const VmMethodRecord*)
{
    return corvan::vm::CodegenNullCheck(receiver)->m_SpriteDpi;
}
// The floor of 1 protects the division in ApplyPhysicalSize; a NaN is stored as 1 too.
void VelmoEngine_UI_CanvasScaler_set_spriteDpi(Scaler* receiver, float value, const VmMethodRecord*)
{
    corvan::vm::CodegenNullCheck(receiver)->m_SpriteDpi = value > 1.0f ? value : 1.0f;
}
float VelmoEngine_UI_CanvasScaler_get_dynamicBitmapPixelsPerUnit(Scaler* receiver, const VmMethodRecord*)
{
    return corvan::vm::CodegenNullCheck(receiver)->m_DynamicBitmapPixelsPerUnit;
}
// On a world canvas this value is pushed as the scale factor itself, without the floor that
// set_scaleFactor applies.
void VelmoEngine_UI_CanvasScaler_set_dynamicBitmapPixelsPerUnit(Scaler* receiver, float value, const VmMethodRecord*)
{
    corvan::vm::CodegenNullCheck(receiver)->m_DynamicBitmapPixelsPerUnit = value;
}

void VelmoEngine_UI_CanvasScaler_OnEnable(Scaler* receiver, const VmMethodRecord*)
{
    // Looked up anew at each enable, and before the scaling below, which returns at once without a
    // live canvas.
    receiver->m_Canvas = reinterpret_cast<VelmoEngine_Canvas*>(VelmoEngine_Component_GetComponentOfType(
        corvan::vm::AsBase<VelmoEngine_Component>(receiver), TypeObjectOf(VelmoEngine_UI_CanvasScaler_OnEnable_Uses().CanvasType), nullptr));
    VelmoEngine_UI_CanvasScaler_ApplyScaling_Virtual(receiver);
}

// A disabled scaler leaves its canvas unscaled.
void VelmoEngine_UI_CanvasScaler_OnDisable(Scaler* receiver, const VmMethodRecord*)
{
    // Going through the push methods keeps the last pushed values in step with the canvas. With a
    // factor of 2, disabling writes 1 and records it, so the next enable sees 2 as a change and
    // writes it again.
    VelmoEngine_UI_CanvasScaler_PushScaleFactor(receiver, 1.0f, nullptr);
    VelmoEngine_UI_CanvasScaler_PushReferencePixelsPerUnit(receiver, 100.0f, nullptr);
}

// Polling each frame is what carries setter changes, a resized screen or another render mode to
// the canvas. It stays cheap because the push methods drop values equal to the last ones.
void VelmoEngine_UI_CanvasScaler_Update(Scaler* receiver, const VmMethodRecord*)
{
    VelmoEngine_UI_CanvasScaler_ApplyScaling_Virtual(corvan::vm::CodegenNullCheck(receiver));
}

// Nested canvases are never touched; a world canvas takes its bitmap density whatever the mode.
void VelmoEngine_UI_CanvasScaler_ApplyScaling(Scaler* receiver, const VmMethodRecord*)
{
    VelmoEngine_Canvas* canvas = corvan::vm::CodegenNullCheck(receiver)->m_Canvas;
    // Liveness is tested first, so the engine is never asked about a missing or destroyed canvas.
    // The Apply methods below rely on this test and read m_Canvas without one of their own.
    if (!IsAlive(canvas) || !VelmoEngine_Canvas_get_isRootCanvas(canvas, nullptr))
        return;
    if (VelmoEngine_Canvas_get_renderMode(canvas, nullptr) == VelmoEngine_RenderMode_WorldSpace)
    {
        VelmoEngine_UI_CanvasScaler_ApplyWorldCanvas_Virtual(receiver);
        return;
    }
    // A mode outside the three pushes nothing, and the canvas keeps what it was last given.
    switch (receiver->m_ScaleMode)
    {
    case VelmoEngine_UI_CanvasScaleMode_FixedPixelSize: VelmoEngine_UI_CanvasScaler_ApplyFixedPixelSize_Virtual(receiver); break;
    case VelmoEngine_UI_CanvasScaleMode_ScaleWithScreen: VelmoEngine_UI_CanvasScaler_ApplyScreenScaling_Virtual(receiver); break;
    case VelmoEngine_UI_CanvasScaleMode_FixedPhysicalSize: VelmoEngine_UI_CanvasScaler_ApplyPhysicalSize_Virtual(receiver); break;
    default: break;
    }
}

// The stored scale factor and the screen size play no part here.
void VelmoEngine_UI_CanvasScaler_ApplyWorldCanvas(Scaler* receiver, const VmMethodRecord*)
{
    VelmoEngine_UI_CanvasScaler_PushScaleFactor(receiver, receiver->m_DynamicBitmapPixelsPerUnit, nullptr);
    VelmoEngine_UI_CanvasScaler_PushReferencePixelsPerUnit(receiver, receiver->m_ReferencePixelsPerUnit, nullptr);
}

void VelmoEngine_UI_CanvasScaler_ApplyFixedPixelSize(Scaler* receiver, const VmMethodRecord*)
{
    VelmoEngine_UI_CanvasScaler_PushScaleFactor(receiver, receiver->m_ScaleFactor, nullptr);
    VelmoEngine_UI_CanvasScaler_PushReferencePixelsPerUnit(receiver, receiver->m_ReferencePixelsPerUnit, nullptr);
}

// The screen (or the canvas's display past the first) against the reference resolution. An unknown match mode keeps
// the last factor instead of pushing 0, which would collapse the canvas.
void VelmoEngine_UI_CanvasScaler_ApplyScreenScaling(Scaler* receiver, const VmMethodRecord*)
{
    // The main screen's size is the starting value and stays in force whenever the display lookup
    // below finds nothing.
    float screenX = float(VelmoEngine_Screen_get_width(nullptr)), screenY = float(VelmoEngine_Screen_get_height(nullptr));
    const int32_t index = VelmoEngine_Canvas_get_targetDisplay(receiver->m_Canvas, nullptr);
    if (index > 0)
    {
        ManagedArrayHeader* displays =
            corvan::vm::StaticFieldsOf<VelmoEngine_Display_StaticFields>(VelmoEngine_UI_CanvasScaler_ApplyScreenScaling_Uses().Display)->displays;
        // With two displays, index 1 is looked up, while index 2 is past the end and falls back to
        // the main screen's size.
        if (displays != nullptr && index < static_cast<int32_t>(corvan::vm::ArrayLength(displays)))
        {
            VelmoEngine_Display* display = corvan::vm::LoadArrayElement<VelmoEngine_Display*>(displays, index);
            screenX = float(VelmoEngine_Display_get_renderingWidth(display, nullptr));
            screenY = float(VelmoEngine_Display_get_renderingHeight(display, nullptr));
        }
    }
    const VelmoEngine_Vector2 reference = receiver->m_ReferenceResolution;
    float factor = 0.0f;
    switch (receiver->m_ScreenMatchMode)
    {
    case VelmoEngine_UI_ScreenMatchMode_BlendWidthHeight:
    {
        // The two ratios are blended as powers of two, so doubling one axis and halving the other
        // cancel out. A 1600 x 300 screen against 800 x 600 gives a = 1 and b = -1; a blend of 0.5
        // yields 2^0 = 1, where a plain average of 2 and 0.5 would give 1.25.
        const float a = std::log2(screenX / reference.x), b = std::log2(screenY / reference.y);
        // Limits the blend to 0 (width alone) through 1 (height alone); a NaN becomes 0.
        const float blend = receiver->m_WidthHeightBlend > 0.0f ? (receiver->m_WidthHeightBlend < 1.0f ? receiver->m_WidthHeightBlend : 1.0f) : 0.0f;
        factor = std::pow(2.0f, a + (b - a) * blend);
        break;
    }
    // The smaller ratio keeps the whole reference area on screen: 1920 x 1080 against 800 x 600
    // gives 2.4 and 1.8, so 1.8 is used.
    case VelmoEngine_UI_ScreenMatchMode_FitReference: factor = std::fmin(screenX / reference.x, screenY / reference.y); break;
    // The larger ratio, 2.4 in the same example, lets the reference area cover the screen and run
    // past it on the other axis.
    case VelmoEngine_UI_ScreenMatchMode_FillScreen: factor = std::fmax(screenX / reference.x, screenY / reference.y); break;
    default: return;
    }
    VelmoEngine_UI_CanvasScaler_PushScaleFactor(receiver, factor, nullptr);
    VelmoEngine_UI_CanvasScaler_PushReferencePixelsPerUnit(receiver, receiver->m_ReferencePixelsPerUnit, nullptr);
}

// With points, 144 dpi and the default sprite settings, the factor is 144 / 72 = 2 and the
// reference pixels per unit 72 * 100 / 96 = 75.
void VelmoEngine_UI_CanvasScaler_ApplyPhysicalSize(Scaler* receiver, const VmMethodRecord*)
{
    float dpi = VelmoEngine_Screen_get_dpi(nullptr);
    // Without this fallback a reported dpi of 0 would be pushed as a scale factor of 0.
    if (dpi == 0.0f)
        dpi = receiver->m_AssumedScreenDpi;
    const float perInch = UnitsPerInch(receiver->m_PhysicalUnit);
    VelmoEngine_UI_CanvasScaler_PushScaleFactor(receiver, dpi / perInch, nullptr);
    // The sprite density divides here, so a sprite dpi equal to the units per inch (72 for points)
    // leaves the reference value as it was set.
    VelmoEngine_UI_CanvasScaler_PushReferencePixelsPerUnit(receiver, perInch * receiver->m_ReferencePixelsPerUnit / receiver->m_SpriteDpi, nullptr);
}

// The canvas is written only on a change: each write makes it rebuild.
void VelmoEngine_UI_CanvasScaler_PushScaleFactor(Scaler* receiver, float value, const VmMethodRecord*)
{
    // The null check sits in the left operand, which is evaluated first, so the right one can read
    // the receiver directly. With no live canvas the last value is not updated either, and the
    // push is tried again on a later frame.
    if (value == corvan::vm::CodegenNullCheck(receiver)->m_LastScaleFactor || !IsAlive(receiver->m_Canvas))
        return;
    VelmoEngine_Canvas_set_scaleFactor(receiver->m_Canvas, value, nullptr);
    // Recorded only after the write, so a setter that raises leaves the old value and the next
    // push tries again.
    receiver->m_LastScaleFactor = value;
}

// Compared and recorded apart from the scale factor, so a change in one does not cause a write of
// the other.
void VelmoEngine_UI_CanvasScaler_PushReferencePixelsPerUnit(Scaler* receiver, float value, const VmMethodRecord*)
{
    if (value == corvan::vm::CodegenNullCheck(receiver)->m_LastReferencePixelsPerUnit || !IsAlive(receiver->m_Canvas))
        return;
    VelmoEngine_Canvas_set_referencePixelsPerUnit(receiver->m_Canvas, value, nullptr);
    receiver->m_LastReferencePixelsPerUnit = value;
}
