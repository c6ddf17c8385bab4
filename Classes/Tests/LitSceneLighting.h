// The lit scenes' process tests' own copies of the lighting rules the player's shaders are given, so that the
// expected pixels are computed independently of the engine's code.
#pragma once
#include <cmath>

namespace lit_scene_lighting
{
// The decoding a light's colour goes through (intensity times colour, then decoded): sRGB up to 1, a power of 2.2
// above.
inline float Decode(float x)
{
    if (x > 1.0f)
        return std::pow(x, 2.2f);
    return x <= 0.04045f ? x / 12.92f : std::pow((x + 0.055f) / 1.055f, 2.4f);
}

// The point and spot lights' falloff over x, the squared distance over the squared range.
inline float Attenuation(float x)
{
    const float a = 1.0f / (1.0f + 25.0f * x);
    if (x < 0.64000005f)
        return a;
    if (x > 1.0f)
        return 0.0f;
    return a * (1.0f + (x - 0.64000005f) / -0.35999995f);
}

// The barycentric weights of p in the tetrahedron of the four probes (Cramer's rule on the corners less the fourth):
// all of them 0 or more inside it, some negative outside.
inline void TetrahedronWeights(const float probes[4][3], const float p[3], double weights[4])
{
    double m[3][3], d[3];
    for (int a = 0; a < 3; ++a)
    {
        for (int j = 0; j < 3; ++j)
            m[a][j] = probes[j][a] - probes[3][a];
        d[a] = p[a] - probes[3][a];
    }
    auto det = [](const double (*x)[3]) {
        return x[0][0] * (x[1][1] * x[2][2] - x[1][2] * x[2][1]) - x[0][1] * (x[1][0] * x[2][2] - x[1][2] * x[2][0]) +
               x[0][2] * (x[1][0] * x[2][1] - x[1][1] * x[2][0]);
    };
    const double whole = det(m);
    weights[3] = 1.0;
    for (int j = 0; j < 3; ++j)
    {
        double column[3][3];
        for (int a = 0; a < 3; ++a)
            for (int k = 0; k < 3; ++k)
                column[a][k] = k == j ? d[a] : m[a][k];
        weights[j] = det(column) / whole;
        weights[3] -= weights[j];
    }
}
}  // namespace lit_scene_lighting
