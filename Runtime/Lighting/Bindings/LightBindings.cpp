/*
 * Gives managed code access to a light's colour, intensity and shadow strength. Each call resolves
 * the managed object to its native Light and raises if that fails, then reads the value or assigns
 * it. Colours travel by pointer and are checked for null, while floats travel by value. Shadow
 * strength is the one setting limited to a range here.
 */
#include "Runtime/Lighting/Bindings/LightBindings.h"
#include <cstdio>
#include "Runtime/Bindings/BindingChecks.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Scripting/InternalCallRegistration.h"

namespace
{
void LightGetColor(ScriptingObjectPtr self, ColorRGBAf* out)
{
    const Light& light = NativeOrRaise<Light>(self);
    ValueOrRaise(out) = light.GetColor();
}

void LightSetColor(ScriptingObjectPtr self, const ColorRGBAf* value)
{
    Light& light = NativeOrRaise<Light>(self);
    light.AssignColor(ValueOrRaise(value));
}

float LightGetIntensity(ScriptingObjectPtr self)
{
    return NativeOrRaise<Light>(self).GetIntensity();
}

void LightSetIntensity(ScriptingObjectPtr self, float value)
{
    NativeOrRaise<Light>(self).AssignIntensity(value);
}

float LightGetShadowStrength(ScriptingObjectPtr self)
{
    return NativeOrRaise<Light>(self).GetShadowStrength();
}

// Clamped into 0..1 (NaN gives 1) with a warning naming the light when that changed the value; the warning comes
// before the check of the light itself, so a light that is gone still says what it was given.
void LightSetShadowStrength(ScriptingObjectPtr self, float value)
{
    // NaN fails both comparisons and so ends at 1; 1.5 also gives 1, and -0.25 gives 0.
    const float clamped = value < 0.0f ? 0.0f : (value <= 1.0f ? value : 1.0f);
    // NaN differs from every number, so it is reported as well.
    if (clamped != value)
    {
        // The longest float printed with %f takes 47 characters, which makes a message of 90, so
        // 96 bytes hold it whole.
        char text[96];
        std::snprintf(text, sizeof(text), "Shadow strength %f was clamped to 0..1 range.", value);
        // The variant that gives null is used so that a missing light cannot raise before the
        // warning is logged.
        const Light* light = NativeOrNull<Light>(self);
        VELMO_LOG_WARNING_OBJECT(text, light != nullptr ? light->GetInstanceID() : 0);
    }
    NativeOrRaise<Light>(self).AssignShadowStrength(clamped);
}

void RegisterLightInternalCalls()
{
    static const InternalCallEntry kCalls[] = {
        {"VelmoEngine.Light::INTERNAL_get_color", corvan::vm::InternalCallOf<&LightGetColor>()},
        {"VelmoEngine.Light::INTERNAL_set_color", corvan::vm::InternalCallOf<&LightSetColor>()},
        {"VelmoEngine.Light::get_intensity", corvan::vm::InternalCallOf<&LightGetIntensity>()},
        {"VelmoEngine.Light::set_intensity", corvan::vm::InternalCallOf<&LightSetIntensity>()},
        {"VelmoEngine.Light::get_shadowStrength", corvan::vm::InternalCallOf<&LightGetShadowStrength>()},
        {"VelmoEngine.Light::set_shadowStrength", corvan::vm::InternalCallOf<&LightSetShadowStrength>()},
    };
    RegisterInternalCalls(kCalls);
}
}  // namespace

bool InstallLightBindings()
{
    return AddInternalCallRegistrar(&RegisterLightInternalCalls);
}
