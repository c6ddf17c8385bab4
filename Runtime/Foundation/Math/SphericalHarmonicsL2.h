// Third-order spherical harmonics for ambient and probe lighting: nine coefficients per colour
// channel, channel-major (coefficient i of channel c at 9c + i; c 0 red, 1 green, 2 blue).
#pragma once
#include "Runtime/Foundation/Math/ColorRGBA.h"
#include "Runtime/Foundation/Math/Vector3.h"
#include "Runtime/Foundation/Math/Vector4.h"

struct SphericalHarmonicsL2
{
    enum { kCoefficientCount = 9, kChannelCount = 3, kFloatCount = 27, kShaderConstantCount = 7 };

    float sh[kFloatCount];

    void SetZero();
    void Add(const SphericalHarmonicsL2& other);
    void AddWeighted(const SphericalHarmonicsL2& other, float weight);
    // r, g, b go to coefficient 0 of each channel.
    void AddAmbient(const ColorRGBAf& color);
    // Adds a light from a unit direction, projected and convolved with the cosine lobe.
    void AddDirectionalLight(const Vector3f& direction, const ColorRGBAf& color);
    // A_red, A_green, A_blue, B_red, B_green, B_blue, (sh[8], sh[17], sh[26], 1).
    void GetShaderConstants(Vector4f out[kShaderConstantCount]) const;

    float& GetCoefficient(int channel, int index) { return sh[channel * kCoefficientCount + index]; }
    float GetCoefficient(int channel, int index) const { return sh[channel * kCoefficientCount + index]; }
};

static_assert(sizeof(SphericalHarmonicsL2) == 27 * sizeof(float), "27 floats");
