/*
 * Sets one field of a ReflectionProbe from its text form, checking the value first. The field's
 * name is looked up in tables that pair names with pointers to members and, for numbers, with
 * limits; fields that need their own handling are compared by name between the tables. The branch
 * that matches returns at once, and the probe is changed only after its value has passed.
 */
#include "Tools/ContentBuilder/ReflectionProbeFields.h"
#include <cmath>
#include "Runtime/Lighting/Probes/ReflectionProbe.h"
#include "Tools/ContentBuilder/FieldNumbers.h"

namespace
{
// Upper limit shared by the distances, clip planes and intensity in kAmounts.
constexpr double kLargest = 1e6;
}  // namespace


bool SetReflectionProbeField(ReflectionProbe& probe, const TextField& field, std::string& problem)
{
    struct Whole
    {
        const char* name;
        // A pointer to member lets one loop check and store all these fields; a further int32_t
        // field needs just a row with its inclusive limits.
        int32_t ReflectionProbe::*value;
        int32_t low, high;
    };
    // Resolutions outside 16..2048 are kept: the probe clamps them with its warning when it makes its cube.
    static const Whole kWholes[] = {{"type", &ReflectionProbe::m_Type, 0, 1},
                                    {"mode", &ReflectionProbe::m_Mode, 0, 2},
                                    {"refreshMode", &ReflectionProbe::m_RefreshMode, 0, 2},
                                    {"timeSlicing", &ReflectionProbe::m_TimeSlicingMode, 0, 2},
                                    {"resolution", &ReflectionProbe::m_Resolution, 1, 8192},
                                    {"clearFlags", &ReflectionProbe::m_ClearFlags, 1, 4}};
    double number = 0;
    for (const Whole& whole : kWholes)
        if (field.name == whole.name)
        {
            // A number with a fraction is refused, not rounded: 1.5 for "mode" lies within 0 to 2,
            // but its floor is 1. The message below replaces whatever ReadFieldNumber reported, so
            // both failures read alike.
            if (!ReadFieldNumber(field, whole.low, whole.high, number, problem) || number != std::floor(number))
            {
                problem = field.name + " needs a whole number from " + std::to_string(whole.low) + " to " + std::to_string(whole.high);
                return false;
            }
            probe.*whole.value = int32_t(number);
            return true;
        }
    struct Amount
    {
        const char* name;
        float ReflectionProbe::*value;
        double low;
    };
    // The clip planes start at 0.01, which rules out a plane at zero distance; the other amounts
    // may be 0, and none may be negative.
    static const Amount kAmounts[] = {{"nearClip", &ReflectionProbe::m_NearClip, 0.01}, {"farClip", &ReflectionProbe::m_FarClip, 0.01},
                                      {"shadowDistance", &ReflectionProbe::m_ShadowDistance, 0.0},
                                      {"intensity", &ReflectionProbe::m_IntensityMultiplier, 0.0},
                                      {"blendDistance", &ReflectionProbe::m_BlendDistance, 0.0}};
    for (const Amount& amount : kAmounts)
        if (field.name == amount.name)
        {
            if (!ReadFieldNumber(field, amount.low, kLargest, number, problem))
                return false;
            probe.*amount.value = float(number);
            return true;
        }
    if (field.name == "importance")
    {
        // These are the limits of int16_t, so the cast below cannot overflow.
        if (!ReadFieldNumber(field, -32768, 32767, number, problem))
            return false;
        probe.m_Importance = int16_t(number);
        return true;
    }
    if (field.name == "cullingMask")
    {
        // The limit is the largest uint32_t, the mask with all 32 bits set. A double holds it
        // exactly, whereas a float would round it up to 4294967296.
        if (!ReadFieldNumber(field, 0, 4294967295.0, number, problem))
            return false;
        probe.m_CullingMask = uint32_t(number);
        return true;
    }
    if (field.name == "size" || field.name == "offset")
    {
        // Read into a local array first, so a faulty value leaves the box as it was.
        float v[3];
        if (!ReadFieldNumbers(field, 3, v, problem))
            return false;
        (field.name == "size" ? probe.m_BoxSize : probe.m_BoxOffset) = Vector3f(v[0], v[1], v[2]);
        return true;
    }
    if (field.name == "backgroundColor")
    {
        float v[4];
        if (!ReadFieldNumbers(field, 4, v, problem))
            return false;
        probe.m_BackGroundColor = ColorRGBAf(v[0], v[1], v[2], v[3]);
        return true;
    }
    struct Switch
    {
        const char* name;
        bool ReflectionProbe::*value;
    };
    static const Switch kSwitches[] = {{"hdr", &ReflectionProbe::m_HDR}, {"boxProjection", &ReflectionProbe::m_BoxProjection},
                                       {"occlusionCulling", &ReflectionProbe::m_UseOcclusionCulling}};
    for (const Switch& s : kSwitches)
        if (field.name == s.name)
        {
            // Only a real true or false passes; the kind is tested before flag is read.
            if (field.value.kind != TextValue::kBool)
            {
                problem = field.name + " needs true or false";
                return false;
            }
            probe.*s.value = field.value.flag;
            return true;
        }
    // Reached only when no name matched, since each branch above returns.
    problem = "a ReflectionProbe has no field '" + field.name + "'";
    return false;
}
