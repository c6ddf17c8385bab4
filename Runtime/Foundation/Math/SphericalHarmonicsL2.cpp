/*
 * Accumulates lighting in 27 coefficients and repacks them for a shader. The adding methods sum
 * into the existing values, so lights and probes can be combined in any order once the array is
 * zeroed. Packing only reads the coefficients.
 */
#include "Runtime/Foundation/Math/SphericalHarmonicsL2.h"

// The array has no initialiser, so a default-initialised object needs this before anything is
// added.
void SphericalHarmonicsL2::SetZero()
{
    for (float& v : sh)
        v = 0.0f;
}

void SphericalHarmonicsL2::Add(const SphericalHarmonicsL2& other)
{
    for (int i = 0; i < kFloatCount; ++i)
        sh[i] += other.sh[i];
}

void SphericalHarmonicsL2::AddWeighted(const SphericalHarmonicsL2& other, float weight)
{
    for (int i = 0; i < kFloatCount; ++i)
        sh[i] += other.sh[i] * weight;
}

void SphericalHarmonicsL2::AddAmbient(const ColorRGBAf& color)
{
    sh[0] += color.r;
    sh[9] += color.g;
    sh[18] += color.b;
}

// A direction that is not of unit length would scale the linear terms and the quadratic terms
// differently. Alpha is ignored.
void SphericalHarmonicsL2::AddDirectionalLight(const Vector3f& direction, const ColorRGBAf& color)
{
    const float x = direction.x, y = direction.y, z = direction.z;
    // Basis function value times the cosine-lobe convolution factor of its band.
    const float basis[kCoefficientCount] = {
        0.2820948f * 0.28209478f,
        -0.48860252f * y * -0.32573497f,
        0.48860252f * z * 0.32573497f,
        -0.48860252f * x * -0.32573497f,
        1.0925485f * x * y * 0.2731371f,
        -1.0925485f * y * z * -0.2731371f,
        0.9461747f * (z * z - 1.0f / 3.0f) * 0.07884789f,
        -1.0925485f * x * z * -0.2731371f,
        0.54627424f * (x * x - y * y) * 0.13656855f,
    };
    const float kNormalization = 2.956793f;  // 16 pi / 17
    const float channel[kChannelCount] = {color.r * kNormalization, color.g * kNormalization, color.b * kNormalization};
    for (int c = 0; c < kChannelCount; ++c)
        for (int i = 0; i < kCoefficientCount; ++i)
            sh[c * kCoefficientCount + i] += channel[c] * basis[i];
}

void SphericalHarmonicsL2::GetShaderConstants(Vector4f out[kShaderConstantCount]) const
{
    for (int c = 0; c < kChannelCount; ++c)
    {
        const float* s = sh + c * kCoefficientCount;
        // Coefficient 6 multiplies 3z^2 - 1: its constant part, -s[6], joins the constant term
        // here, and 3 * s[6] goes with z^2 in the next vector.
        out[c] = Vector4f(s[3], s[1], s[2], s[0] - s[6]);
        out[3 + c] = Vector4f(s[4], s[5], 3.0f * s[6], s[7]);
    }
    out[6] = Vector4f(sh[8], sh[17], sh[26], 1.0f);
}
