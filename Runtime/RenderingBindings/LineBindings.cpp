// VelmoEngine.LineRenderer and VelmoEngine.TrailRenderer: the colours at the two ends of a line, a trail's point
// lifetime and the widths at the two ends of its curve. Every setter writes an unshared copy of the parameters.
#include "Runtime/Bindings/BindingChecks.h"
#include "Runtime/Lines/LineRenderer.h"
#include "Runtime/Lines/TrailRenderer.h"
#include "Runtime/RenderingBindings/RenderingCallTables.h"
#include "Runtime/Scripting/InternalCallRegistration.h"

namespace
{
// The colour arrives by address, so it needs a check of its own besides the one on the object. The
// object is checked first: when both are bad, its error is the one raised.
void LineRendererSetStartColor(ScriptingObjectPtr self, const ColorRGBAf* color)
{
    LineRenderer& line = NativeOrRaise<LineRenderer>(self);
    line.GetWritableParameters().SetStartColor(ValueOrRaise(color));
}

void LineRendererSetEndColor(ScriptingObjectPtr self, const ColorRGBAf* color)
{
    LineRenderer& line = NativeOrRaise<LineRenderer>(self);
    line.GetWritableParameters().SetEndColor(ValueOrRaise(color));
}

float TrailRendererGetTime(ScriptingObjectPtr self)
{
    return NativeOrRaise<TrailRenderer>(self).GetTime();
}

// The time is set on the renderer itself; unlike the widths and colours, it does not go through
// the writable parameters.
void TrailRendererSetTime(ScriptingObjectPtr self, float time)
{
    NativeOrRaise<TrailRenderer>(self).SetTime(time);
}

// Reads through GetParameters, because asking for the writable parameters would make an unshared
// copy just to read a number.
float TrailRendererGetStartWidth(ScriptingObjectPtr self)
{
    return NativeOrRaise<TrailRenderer>(self).GetParameters().GetStartWidth();
}

void TrailRendererSetStartWidth(ScriptingObjectPtr self, float width)
{
    // The writable parameters are fetched for each write and not kept, since the block may have
    // become shared again after the last one.
    NativeOrRaise<TrailRenderer>(self).GetWritableParameters().SetStartWidth(width);
}

float TrailRendererGetEndWidth(ScriptingObjectPtr self)
{
    return NativeOrRaise<TrailRenderer>(self).GetParameters().GetEndWidth();
}

void TrailRendererSetEndWidth(ScriptingObjectPtr self, float width)
{
    NativeOrRaise<TrailRenderer>(self).GetWritableParameters().SetEndWidth(width);
}
} // namespace

// Binds the managed method names to the functions above. The names are matched as text, so a
// renamed managed method needs its string changed here too. The two colour setters are the entries
// that take their value by address; the others pass plain floats.
void RegisterLineInternalCalls()
{
    // Static, so the entries stay valid after this function returns, even if the registration
    // keeps pointers to them.
    static const InternalCallEntry kCalls[] = {
        {"VelmoEngine.LineRenderer::INTERNAL_set_startColor", corvan::vm::InternalCallOf<&LineRendererSetStartColor>()},
        {"VelmoEngine.LineRenderer::INTERNAL_set_endColor", corvan::vm::InternalCallOf<&LineRendererSetEndColor>()},
        {"VelmoEngine.TrailRenderer::get_time", corvan::vm::InternalCallOf<&TrailRendererGetTime>()},
        {"VelmoEngine.TrailRenderer::set_time", corvan::vm::InternalCallOf<&TrailRendererSetTime>()},
        {"VelmoEngine.TrailRenderer::get_startWidth", corvan::vm::InternalCallOf<&TrailRendererGetStartWidth>()},
        {"VelmoEngine.TrailRenderer::set_startWidth", corvan::vm::InternalCallOf<&TrailRendererSetStartWidth>()},
        {"VelmoEngine.TrailRenderer::get_endWidth", corvan::vm::InternalCallOf<&TrailRendererGetEndWidth>()},
        {"VelmoEngine.TrailRenderer::set_endWidth", corvan::vm::InternalCallOf<&TrailRendererSetEndWidth>()},
    };
    RegisterInternalCalls(kCalls);
}
