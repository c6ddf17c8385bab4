/*
 * Moves a tree's wind forward in time and packs it into shader vectors. SetDirectionAndStrength
 * only records where a transition starts, ends and leads; Advance evaluates it, working through
 * gust, direction, strength, oscillators and vectors in that order. The gust therefore sees the
 * strength of the step before. Phases and offsets add up from step to step, so times should not
 * run backwards. Gust draws come from one generator shared by all winds, so the order in which
 * winds advance changes their gusts.
 */
#include "Runtime/Graphics/TreeWind/TreeWind.h"
#include <algorithm>
#include <cmath>
#include "Runtime/Graphics/TreeWind/TreeWindRandom.h"

// Matched to TreeWindVector by index, so a new vector needs its name at the same place.
const char* const kTreeWindVectorNames[kTreeWindVectorCount] = {
    "_ST_WindVector",       "_ST_WindGlobal",      "_ST_WindBranch",        "_ST_WindBranchTwitch", "_ST_WindBranchWhip",   "_ST_WindBranchAnchor",
    "_ST_WindBranchAdherences", "_ST_WindTurbulences", "_ST_WindLeaf1Ripple", "_ST_WindLeaf1Tumble",  "_ST_WindLeaf1Twitch",  "_ST_WindLeaf2Ripple",
    "_ST_WindLeaf2Tumble",  "_ST_WindLeaf2Twitch", "_ST_WindFrondRipple",   "_ST_WindAnimation",
};

TreeWindRandom& TreeWindRandom::Shared()
{
    static TreeWindRandom s_Random;
    return s_Random;
}

namespace
{
float Clamp01(float x)
{
    return x < 0.0f ? 0.0f : (x > 1.0f ? 1.0f : x);
}

float Sigmoid(float g)
{
    // The exponent comes to 12g - 6, so the ends are only approached: g = 0 gives about 0.0025,
    // 0.5 gives 0.5 and 1 gives about 0.9975.
    return 1.0f / (1.0f + std::exp(-(6.0f * g - 6.0f * (1.0f - g))));
}

// Progress of a transition from start to end at t; empty transitions answer empty.
float Progress(float t, float start, float end, float empty)
{
    return end > start ? Clamp01((t - start) / (end - start)) : empty;
}

Vector3f NormalizedOrZero(const Vector3f& v)
{
    const float length = Magnitude(v);
    return length > 0.0f ? v / length : Vector3f::zero;
}

float Draw()
{
    return TreeWindRandom::Shared().Next();
}
}  // namespace

float SampleTreeWindCurve(const float (&curve)[kTreeWindCurveSamples], float s)
{
    // Ten samples have nine gaps: s = 0.25 gives 2.25, that is 0.75 of sample 2 plus 0.25 of
    // sample 3.
    const float c = 9.0f * s;
    // Written as a negation so that NaN also ends here, before the cast to int.
    if (!(c >= 0.0f))
        return curve[0];
    // From here on, sample i + 1 would lie past the end of the curve.
    if (c >= 9.0f)
        return curve[9];
    const int i = int(c);
    const float a = c - float(i);
    return curve[i] * (1.0f - a) + curve[i + 1] * a;
}

TreeWind::TreeWind(const TreeWindParameters& parameters) : m_Parameters(parameters)
{
    // Gives the shaders usable vectors even before the first Advance.
    FillDefaults();
}

void TreeWind::SetDirectionAndStrength(const Vector3f& direction, float strength, float t)
{
    // Repeating the current target leaves a running transition alone, so this can be called at
    // each update.
    if (!(direction == m_DirectionTarget))
    {
        const float T = m_Parameters.directionTransitionTime;
        // For unit vectors e is 0 for the same direction and 1 for the opposite one. The
        // transition then lasts from T / 2 to T: a right angle has e = 0.5 and takes 0.75 T.
        const float e = 1.0f - (Dot(m_Direction, direction) + 1.0f) * 0.5f;
        m_DirectionStart = t;
        m_DirectionEnd = t + T * e + T * 0.5f * (1.0f - e);
        m_DirectionFrom = m_Direction;
        // Opposite directions average to zero. The normalized result then keeps the old direction
        // up to halfway and takes the new one after it.
        m_DirectionMid = NormalizedOrZero((m_Direction + direction) * 0.5f);
        m_DirectionTarget = direction;
    }
    if (strength != m_StrengthTarget)
    {
        const float T = m_Parameters.strengthTransitionTime;
        const float f = std::fabs(strength - m_Strength);
        m_StrengthStart = t;
        // The same rule with the change in strength: a change of 0.4 takes 0.7 T.
        m_StrengthEnd = t + T * f + T * 0.5f * (1.0f - f);
        m_StrengthFrom = m_Strength;
        m_StrengthTarget = strength;
    }
}

void TreeWind::Advance(bool enabled, float t)
{
    // The last time starts at -1, so the first step is 0 instead of the whole time run so far.
    const float dt = m_LastTime < 0.0f ? 0.0f : t - m_LastTime;
    // Stored even when disabled, so that enabling the wind again does not bring one huge step.
    // Phases, gust and transitions are kept meanwhile; only the vectors are reset.
    m_LastTime = t;
    if (!enabled)
    {
        FillDefaults();
        return;
    }
    if (m_GustsEnabled)
        UpdateGust(t, dt);

    const float k = Progress(t, m_DirectionStart, m_DirectionEnd, 1.0f);
    // Half linear, half smoothstep: k = 0.25 gives 0.125 + 0.078 = 0.203, about 41% of the way
    // from the old direction to the midpoint.
    const float g = 0.5f * k + 0.5f * k * k * (3.0f - 2.0f * k);
    m_Direction = NormalizedOrZero(g < 0.5f ? Lerp(m_DirectionFrom, m_DirectionMid, 2.0f * g) : Lerp(m_DirectionMid, m_DirectionTarget, 2.0f * (g - 0.5f)));

    // A transition of no length has arrived (a zero transition time jumps to the target).
    const float ks = Progress(t, m_StrengthStart, m_StrengthEnd, 1.0f);
    const float w = ks * ks * (3.0f - 2.0f * ks);
    m_Strength = m_StrengthTarget * w + m_StrengthFrom * (1.0f - w);

    // The strength may have risen since the gust was limited: a gust of 0.4 chosen at 0.6 meets a
    // strength of 0.8, and the sum of 1.2 is cut to 1.
    m_Effective = Clamp01(m_Gust + m_Strength);
    m_OffsetX += dt * m_Parameters.motionScale * m_Direction.x * m_Effective;
    m_OffsetY += dt * m_Parameters.motionScale * m_Direction.y * m_Effective;
    for (int i = 0; i < kTreeWindOscillatorCount; ++i)
    {
        m_Steps[i] = dt * SampleTreeWindCurve(m_Parameters.oscillatorSpeeds[i], m_Effective);
        // Strength changes how fast a phase grows, not the phase itself, so the motion does not
        // jump when the wind changes.
        m_Phases[i] += m_Steps[i];
    }
    FillVectors();
}

void TreeWind::UpdateGust(float t, float dt)
{
    const TreeWindParameters& p = m_Parameters;
    // A new gust may start when the last one has ended or while it is being held, but not while it
    // rises or falls.
    if (t > m_GustFallEnd || (t > m_GustRiseEnd && t < m_GustHoldEnd))
    {
        const float r = Draw();
        // dt cancels out, so the chance is per advance whatever its length: a frequency of 5
        // starts a gust when 1 - r is below 0.05. With dt = 0 both sides are 0 and none starts.
        if (dt * (1.0f - r) < p.gustFrequency * dt * 0.01f)
        {
            m_GustStart = t;
            m_GustFrom = m_Gust;
            const float r1 = Draw();
            // Strength and gust together never pass 1.
            m_GustTarget = std::min(p.gustStrengthMin * r1 + p.gustStrengthMax * (1.0f - r1), 1.0f - m_Strength);
            const float v = std::fabs(m_GustTarget - m_Strength);
            const float T = p.strengthTransitionTime;
            // With T = 1, strength 0.2 and target 0.6, L is 0.4 + 0.3 = 0.7. At scales of 1 the
            // rise then takes 0.7 to 1.4 and the fall 1.4 to 2.1.
            const float L = T * v + T * 0.5f * (1.0f - v);
            const float r2 = Draw(), r3 = Draw(), r4 = Draw();
            m_GustRiseEnd = t + (m_GustTarget > m_Gust ? p.gustRiseScale : p.gustFallScale) * (L * r2 + 2.0f * L * (1.0f - r2));
            m_GustHoldEnd = m_GustRiseEnd + (p.gustDurationMin * r3 + p.gustDurationMax * (1.0f - r3));
            m_GustFallEnd = m_GustHoldEnd + p.gustFallScale * (2.0f * L * r4 + 3.0f * L * (1.0f - r4));
        }
    }
    if (t < m_GustRiseEnd)
        m_Gust = m_GustFrom + (m_GustTarget - m_GustFrom) * Sigmoid(Progress(t, m_GustStart, m_GustRiseEnd, 1.0f));
    else if (t > m_GustHoldEnd && m_GustFallEnd > m_GustHoldEnd)
    {
        const float g = Progress(t, m_GustHoldEnd, m_GustFallEnd, 1.0f);
        // At the end of the fall about 0.0012 of the target is left, since the sigmoid stops just
        // short of 1.
        m_Gust = m_GustTarget * (1.0f - (0.5f * g + 0.5f * Sigmoid(g)));
    }
    else if (t >= m_GustRiseEnd && t <= m_GustHoldEnd)
        m_Gust = m_GustTarget;
    m_Gust = Clamp01(m_Gust);
}

void TreeWind::FillDefaults()
{
    for (int i = 0; i < kTreeWindVectorCount; ++i)
        m_Vectors[i] = Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
    m_Vectors[kWindVector] = Vector4f(1.0f, 0.0f, 0.0f, 0.0f);
    // The two ones stand for a height exponent of 1 and its inverse, the slots FillVectors uses.
    m_Vectors[kWindGlobal] = Vector4f(0.0f, 0.0f, 1.0f, 1.0f);
    m_Vectors[kWindLeaf1Ripple] = Vector4f(0.0f, 0.0f, 1.0f, 0.0f);
    m_Vectors[kWindLeaf2Ripple] = Vector4f(0.0f, 0.0f, 1.0f, 0.0f);
    m_Vectors[kWindFrondRipple] = Vector4f(0.0f, 0.0f, 0.0f, 1.0f);
}

// Writes the vectors from the effective strength, phases and parameters, so it has to run after
// they are updated. kWindAnimation is not written here and keeps its zeros.
void TreeWind::FillVectors()
{
    const TreeWindParameters& p = m_Parameters;
    const float s = m_Effective;
    auto curve = [&](TreeWindCurve c) { return SampleTreeWindCurve(p.curves[c], s); };
    // 10 x the throw over the twitch curve, 0 for a curve too small to divide by.
    auto twitch = [&](TreeWindCurve c, TreeWindScalar throwScalar) {
        const float value = curve(c);
        return value < 1.1920929e-7f ? 0.0f : 10.0f * p.scalars[throwScalar] / value;
    };

    m_Vectors[kWindVector] = Vector4f(m_Direction.x, m_Direction.y, m_Direction.z, s);
    const float exponent = p.scalars[kScalarGlobalHeightExponent];
    // An exponent of 2 gives 0.5 in z; 0 gives 1 instead of a division by zero.
    m_Vectors[kWindGlobal] = Vector4f(m_Phases[0], curve(kCurveGlobalHeight), exponent != 0.0f ? 1.0f / exponent : 1.0f, exponent);
    m_Vectors[kWindBranch] = Vector4f(m_Phases[1], curve(kCurveBranchDistance), m_Phases[2], 0.0f);
    m_Vectors[kWindBranchTwitch] = Vector4f(curve(kCurveBranchTwitch), p.scalars[kScalarBranchTwitchFrequency], 0.0f, 0.0f);
    m_Vectors[kWindBranchWhip] = Vector4f(curve(kCurveBranchWhip), 0.0f, 0.0f, 0.0f);

    // The wind direction is tilted by the height offset and scaled before the base is added. The
    // shader gets the result as a unit direction with its length in w: a base of zero, distance 2
    // and scale 1.5 give a w of 3.
    const Vector3f anchor =
        p.anchorBase + NormalizedOrZero(m_Direction + Vector3f(0.0f, p.anchorOffset, 0.0f)) * (p.anchorDistance * p.anchorScale);
    const float anchorLength = Magnitude(anchor);
    m_Vectors[kWindBranchAnchor] = anchorLength > 0.0f ? Vector4f(anchor.x / anchorLength, anchor.y / anchorLength, anchor.z / anchorLength, anchorLength)
                                                       : Vector4f(0.0f, 0.0f, 0.0f, 0.0f);

    const float adherence = curve(kCurveBranchAdherence);
    m_Vectors[kWindBranchAdherences] = Vector4f(curve(kCurveGlobalHeight), adherence * (p.adherenceScalesWithAnchor ? p.anchorDistance : 1.0f),
                                                adherence * (p.anchorFlag ? p.anchorDistance : 1.0f), 0.0f);
    m_Vectors[kWindTurbulences] = Vector4f(curve(kCurveTurbulence), m_Phases[3], 0.0f, 0.0f);
    m_Vectors[kWindLeaf1Ripple] = Vector4f(m_Phases[4], curve(kCurveLeaf1Ripple), p.scalars[kScalarLeafRippleScale], 0.0f);
    m_Vectors[kWindLeaf1Tumble] = Vector4f(m_Phases[5], curve(kCurveLeaf1Tumble), 0.0f, 0.0f);
    m_Vectors[kWindLeaf1Twitch] = Vector4f(curve(kCurveLeaf1Twitch), twitch(kCurveLeaf1Twitch, kScalarLeaf1TwitchThrow), m_Phases[6], 0.0f);
    m_Vectors[kWindLeaf2Ripple] = Vector4f(m_Phases[7], curve(kCurveLeaf2Ripple), p.scalars[kScalarLeafRippleScale], 0.0f);
    m_Vectors[kWindLeaf2Tumble] = Vector4f(m_Phases[8], curve(kCurveLeaf2Tumble), 0.0f, 0.0f);
    // Both leaf twitches share oscillator 6, so they stay in step.
    m_Vectors[kWindLeaf2Twitch] = Vector4f(curve(kCurveLeaf2Twitch), twitch(kCurveLeaf2Twitch, kScalarLeaf2TwitchThrow), m_Phases[6], 0.0f);
    m_Vectors[kWindFrondRipple] = Vector4f(m_Phases[9], curve(kCurveFrondRipple), p.scalars[kScalarFrondRippleTile], 0.0f);
}
