// The wind state of one tree: direction and strength moving smoothly towards the sampled wind, random
// gusts on top, ten oscillators whose speed follows the effective strength, and the 16 shader vectors
// the tree shaders read. Main thread.
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Math/Vector3.h"
#include "Runtime/Foundation/Math/Vector4.h"

enum TreeWindVector
{
    kWindVector,
    kWindGlobal,
    kWindBranch,
    kWindBranchTwitch,
    kWindBranchWhip,
    kWindBranchAnchor,
    kWindBranchAdherences,
    kWindTurbulences,
    kWindLeaf1Ripple,
    kWindLeaf1Tumble,
    kWindLeaf1Twitch,
    kWindLeaf2Ripple,
    kWindLeaf2Tumble,
    kWindLeaf2Twitch,
    kWindFrondRipple,
    kWindAnimation,
    kTreeWindVectorCount
};
// The shader property names of the vectors, in the order above.
extern const char* const kTreeWindVectorNames[kTreeWindVectorCount];

enum
{
    kTreeWindOscillatorCount = 10,
    kTreeWindCurveSamples = 10,
};

// The curves a tree asset gives over the effective strength 0..1, besides the oscillators' speeds.
enum TreeWindCurve
{
    kCurveGlobalHeight,
    kCurveBranchDistance,
    kCurveBranchTwitch,
    kCurveBranchWhip,
    kCurveBranchAdherence,
    kCurveTurbulence,
    kCurveLeaf1Ripple,
    kCurveLeaf1Tumble,
    kCurveLeaf1Twitch,
    kCurveLeaf2Ripple,
    kCurveLeaf2Tumble,
    kCurveLeaf2Twitch,
    kCurveFrondRipple,
    kTreeWindCurveCount
};

enum TreeWindScalar
{
    kScalarGlobalHeightExponent,   // _ST_WindGlobal z is its inverse, w the value
    kScalarBranchTwitchFrequency,
    kScalarLeaf1TwitchThrow,       // _ST_WindLeaf1Twitch y: 10 x this / the twitch curve
    kScalarLeaf2TwitchThrow,
    kScalarLeafRippleScale,
    kScalarFrondRippleTile,
    kTreeWindScalarCount
};

struct TreeWindParameters
{
    float strengthTransitionTime = 1.0f;
    float directionTransitionTime = 1.0f;
    float anchorOffset = 0.0f;        // h: the height added to the direction for the anchor
    float anchorDistance = 0.0f;      // k1
    float anchorScale = 1.0f;         // k2
    Vector3f anchorBase = Vector3f::zero;
    float motionScale = 1.0f;         // m
    float gustFrequency = 0.0f;       // percent chance per update
    float gustStrengthMin = 0.0f, gustStrengthMax = 0.0f;
    float gustDurationMin = 0.0f, gustDurationMax = 0.0f;
    float gustRiseScale = 1.0f, gustFallScale = 1.0f;
    bool adherenceScalesWithAnchor = false;
    bool anchorFlag = false;
    float oscillatorSpeeds[kTreeWindOscillatorCount][kTreeWindCurveSamples] = {};
    float curves[kTreeWindCurveCount][kTreeWindCurveSamples] = {};
    float scalars[kTreeWindScalarCount] = {};
};

// Samples a 10-point curve at s in 0..1 (9s splits into a sample and the weight of the next).
float SampleTreeWindCurve(const float (&curve)[kTreeWindCurveSamples], float s);

class TreeWind
{
public:
    explicit TreeWind(const TreeWindParameters& parameters = TreeWindParameters());

    // A direction or strength other than the current target starts a transition to it at time t.
    void SetDirectionAndStrength(const Vector3f& direction, float strength, float t);
    // One step to time t: gusts, transitions, oscillators and vectors; disabled, only the vectors'
    // defaults.
    void Advance(bool enabled, float t);
    // The time of the last advance without one (a state nobody asked to update this frame).
    void RecordTime(float t) { m_LastTime = t; }

    const Vector4f& GetVector(int index) const { return m_Vectors[index]; }
    const Vector3f& GetDirection() const { return m_Direction; }
    float GetStrength() const { return m_Strength; }
    float GetGust() const { return m_Gust; }
    float GetGustTarget() const { return m_GustTarget; }
    float GetTargetStrength() const { return m_StrengthTarget; }
    const Vector3f& GetTargetDirection() const { return m_DirectionTarget; }
    float GetOscillatorPhase(int index) const { return m_Phases[index]; }
    float GetOscillatorStep(int index) const { return m_Steps[index]; }
    float GetEffectiveStrength() const { return m_Effective; }
    Vector3f GetOffsets() const { return Vector3f(m_OffsetX, m_OffsetY, 0.0f); }
    void EnableGusts(bool enable) { m_GustsEnabled = enable; }
    TreeWindParameters& GetParameters() { return m_Parameters; }

private:
    void UpdateGust(float t, float dt);
    void FillVectors();
    void FillDefaults();

    TreeWindParameters m_Parameters;
    Vector3f m_Direction = Vector3f(1.0f, 0.0f, 0.0f);
    float m_Strength = 0.0f;
    float m_DirectionStart = 0.0f, m_DirectionEnd = 0.0f;
    Vector3f m_DirectionFrom = Vector3f(1.0f, 0.0f, 0.0f), m_DirectionMid = Vector3f(1.0f, 0.0f, 0.0f), m_DirectionTarget = Vector3f(1.0f, 0.0f, 0.0f);
    float m_StrengthStart = 0.0f, m_StrengthEnd = 0.0f, m_StrengthFrom = 0.0f, m_StrengthTarget = 0.0f;
    float m_Gust = 0.0f;
    bool m_GustsEnabled = true;
    float m_GustTarget = 0.0f, m_GustStart = 0.0f, m_GustRiseEnd = 0.0f, m_GustHoldEnd = 0.0f, m_GustFallEnd = 0.0f, m_GustFrom = 0.0f;
    float m_LastTime = -1.0f;
    float m_Effective = 0.0f;
    float m_Steps[kTreeWindOscillatorCount] = {};
    float m_Phases[kTreeWindOscillatorCount] = {};
    float m_OffsetX = 0.0f, m_OffsetY = 0.0f;
    Vector4f m_Vectors[kTreeWindVectorCount];
};
