// The mixer's fast base-2 power and logarithm, the dB-to-gain conversion built on them and the interpolation kinds
// of snapshot transitions. The factor 3.322996 (a little above log2 10) is the mixer's throughout.
#pragma once

namespace AudioMixerMath
{
constexpr float kLog2Of10 = 3.322996f;
// -80 dB and below is silence.
constexpr float kSilenceDb = -80.0f;

// (1 + 0.6822701 f + 0.31772992 f^2) x 2^i with i = floor(y), f = y - i; y clamped to at least -127.
float FastPow2(float y);
// e + 1.4379071 m + m^2 (0.19438113 m - 0.62838197), from the float's exponent e and mantissa m in [0, 1).
float FastLog2(float x);
// The per-sample coefficient that covers the fraction a of a step in n samples; 1 when n <= 0.
float Decay(float a, float n);
// 0 at -80 dB and below, else FastPow2(dB x 0.05 x 3.322996).
float DbToGain(float db);
// The value at progress p from a to b by kind: 0 linear, 1 smooth step, 2 p squared, 3 square root of p, 4 at once
// (once p > 1e-9), 5 at the end (p >= 1); any other kind gives 0. b whenever a equals b.
float Interpolate(int kind, float a, float b, float p);
}  // namespace AudioMixerMath
