#include <gtest/gtest.h>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include "Runtime/Foundation/Math/FusedMultiplyAdd.h"

#if VELMO_MATH_SSE2
namespace
{
uint32_t Bits(float f)
{
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}

float FromBits(uint32_t u)
{
    float f;
    std::memcpy(&f, &u, 4);
    return f;
}

// Runs four cases through the SSE2 form and checks each lane against the libm result.
void ExpectSameAsLibm(const float a[4], const float b[4], const float c[4])
{
    float out[4];
    _mm_storeu_ps(out, FusedMultiplyAddSse2(_mm_loadu_ps(a), _mm_loadu_ps(b), _mm_loadu_ps(c)));
    for (int i = 0; i < 4; ++i)
    {
        const float expected = std::fmaf(a[i], b[i], c[i]);
        if (std::isnan(expected))
            EXPECT_TRUE(std::isnan(out[i])) << i;
        else
            EXPECT_EQ(Bits(expected), Bits(out[i])) << a[i] << " * " << b[i] << " + " << c[i];
    }
}
}

TEST(FusedMultiplyAdd, Sse2FormRoundsOnceWhereDoubleRoundingWouldNot)
{
    // (1 + 2^-12)^2 = 1 + 2^-11 + 2^-24: a float tie. A tiny c breaks the tie upward, a tiny
    // negative c downward; rounding first to double would lose c and round to even.
    const float a = 1.0f + std::ldexp(1.0f, -12);
    const float tiny = std::ldexp(1.0f, -70);
    const float as[4] = {a, a, -a, a};
    const float bs[4] = {a, a, a, a};
    const float cs[4] = {tiny, -tiny, -tiny, 0.0f};
    ExpectSameAsLibm(as, bs, cs);
    float out[4];
    _mm_storeu_ps(out, FusedMultiplyAddSse2(_mm_loadu_ps(as), _mm_loadu_ps(bs), _mm_loadu_ps(cs)));
    EXPECT_EQ(out[0], 1.0f + std::ldexp(1.0f, -11) + std::ldexp(1.0f, -23));
    EXPECT_EQ(out[1], 1.0f + std::ldexp(1.0f, -11));
}

TEST(FusedMultiplyAdd, Sse2FormHandlesSpecialValues)
{
    const float inf = INFINITY;
    const float nan = NAN;
    const float denormal = FromBits(0x00000003u);
    const float as[4] = {inf, nan, 3.0e38f, denormal};
    const float bs[4] = {0.0f, 1.0f, 10.0f, 0.5f};
    const float cs[4] = {1.0f, 1.0f, 0.0f, denormal};
    ExpectSameAsLibm(as, bs, cs);
    const float as2[4] = {inf, 0.0f, -0.0f, 1.0f};
    const float bs2[4] = {1.0f, 5.0f, 5.0f, 1.0f};
    const float cs2[4] = {-inf, -0.0f, 0.0f, -1.0f};
    ExpectSameAsLibm(as2, bs2, cs2);
}

TEST(FusedMultiplyAdd, Sse2FormMatchesLibmOnRandomInputs)
{
    std::mt19937 rng(1234);
    std::uniform_real_distribution<float> wide(-1000.0f, 1000.0f);
    std::uniform_int_distribution<uint32_t> anyBits;
    for (int round = 0; round < 200000; ++round)
    {
        float a[4], b[4], c[4];
        for (int i = 0; i < 4; ++i)
        {
            if (round % 3 == 2)
            {
                // 13-bit significands: the exact product often falls on a float midpoint, and
                // a tiny c decides the rounding.
                a[i] = std::ldexp(static_cast<float>(4096 + anyBits(rng) % 4096), static_cast<int>(anyBits(rng) % 20) - 10);
                b[i] = std::ldexp(static_cast<float>(4096 + anyBits(rng) % 4096), static_cast<int>(anyBits(rng) % 20) - 10);
                const int pick = static_cast<int>(anyBits(rng) % 3);
                c[i] = pick == 0 ? 0.0f : (pick == 1 ? 1e-30f : -1e-30f);
            }
            else if (round & 1)
            {
                a[i] = wide(rng);
                b[i] = wide(rng);
                // c near -a*b makes the result cancel down to its last bits.
                c[i] = -a[i] * b[i] * (1.0f + std::ldexp(static_cast<float>(static_cast<int>(anyBits(rng) % 64) - 32), -23));
            }
            else
            {
                // Random bit patterns over a limited exponent range (no overflow).
                a[i] = FromBits((anyBits(rng) & 0x81ffffffu) | 0x3c000000u);
                b[i] = FromBits((anyBits(rng) & 0x81ffffffu) | 0x3c000000u);
                c[i] = FromBits((anyBits(rng) & 0x83ffffffu) | 0x38000000u);
            }
        }
        float out[4];
        _mm_storeu_ps(out, FusedMultiplyAddSse2(_mm_loadu_ps(a), _mm_loadu_ps(b), _mm_loadu_ps(c)));
        for (int i = 0; i < 4; ++i)
            ASSERT_EQ(Bits(std::fmaf(a[i], b[i], c[i])), Bits(out[i])) << a[i] << " * " << b[i] << " + " << c[i];
    }
}
#endif
