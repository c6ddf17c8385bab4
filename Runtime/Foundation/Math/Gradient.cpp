/*
 * Keeps colour and alpha keys in shared ColorRGBAf slots: colour keys own r, g, b and alpha keys
 * own a, each with a separate time array and count. Both setters limit the count, quantise the
 * times, sort by time and then widen a ramp of fewer than two keys to two. Colour key i and alpha
 * key i share a slot but need not share a time.
 */
#include "Runtime/Foundation/Math/Gradient.h"
#include <utility>

namespace
{
int ClampKeyCount(const void* keys, int count)
{
    if (keys == nullptr || count < 0)
        return 0;
    return count < Gradient::kMaxKeys ? count : Gradient::kMaxKeys;
}
} // namespace

Gradient::Gradient()
{
    for (int i = 0; i < kMaxKeys; ++i)
    {
        m_Keys[i] = ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f);
        m_ColorTime[i] = 0;
        m_AlphaTime[i] = 0;
    }
    m_Keys[0] = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    m_Keys[1] = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    m_ColorTime[1] = 65535;
    m_AlphaTime[1] = 65535;
    m_NumColorKeys = 2;
    m_NumAlphaKeys = 2;
    m_Mode = 0;
}

uint16_t Gradient::QuantizeKeyTime(float time)
{
    // Written so that NaN falls to 0 instead of reaching the conversion.
    const float t = time > 0.0f ? (time < 1.0f ? time : 1.0f) : 0.0f;
    // Adding 0.5 before truncation rounds to nearest: 0.5 gives 32768, and 1 gives 65535.5, which
    // truncates to 65535 and still fits 16 bits.
    return static_cast<uint16_t>(t * 65535.0f + 0.5f);
}

void Gradient::SetColorKeys(const GradientColorKey* keys, int count)
{
    const int n = ClampKeyCount(keys, count);
    for (int i = 0; i < n; ++i)
    {
        m_Keys[i].r = keys[i].color.r;
        m_Keys[i].g = keys[i].color.g;
        m_Keys[i].b = keys[i].color.b;
        m_ColorTime[i] = QuantizeKeyTime(keys[i].time);
    }
    m_NumColorKeys = static_cast<uint8_t>(n);

    // Exchange sort of neighbours, swapping only on a strictly smaller later time (stable).
    for (int pass = 0; pass + 1 < n; ++pass)
    {
        for (int i = 0; i + 1 < n - pass; ++i)
        {
            if (m_ColorTime[i + 1] < m_ColorTime[i])
            {
                // Only r, g, b travel with the colour time. Swapping whole m_Keys entries would
                // drag along the alpha keys stored in the same slots.
                std::swap(m_ColorTime[i], m_ColorTime[i + 1]);
                std::swap(m_Keys[i].r, m_Keys[i + 1].r);
                std::swap(m_Keys[i].g, m_Keys[i + 1].g);
                std::swap(m_Keys[i].b, m_Keys[i + 1].b);
            }
        }
    }
    EnsureTwoColorKeys();
}

void Gradient::SetAlphaKeys(const GradientAlphaKey* keys, int count)
{
    const int n = ClampKeyCount(keys, count);
    for (int i = 0; i < n; ++i)
    {
        m_Keys[i].a = keys[i].alpha;
        m_AlphaTime[i] = QuantizeKeyTime(keys[i].time);
    }
    m_NumAlphaKeys = static_cast<uint8_t>(n);

    for (int pass = 0; pass + 1 < n; ++pass)
    {
        for (int i = 0; i + 1 < n - pass; ++i)
        {
            if (m_AlphaTime[i + 1] < m_AlphaTime[i])
            {
                std::swap(m_AlphaTime[i], m_AlphaTime[i + 1]);
                std::swap(m_Keys[i].a, m_Keys[i + 1].a);
            }
        }
    }
    EnsureTwoAlphaKeys();
}

void Gradient::EnsureTwoColorKeys()
{
    // An empty key list leaves slot 0 as it was, so its previous colour fills both keys. A single
    // key at 0.3 moves to 0, which makes the ramp constant.
    if (m_NumColorKeys >= 2)
        return;
    m_NumColorKeys = 2;
    m_Keys[1].r = m_Keys[0].r;
    m_Keys[1].g = m_Keys[0].g;
    m_Keys[1].b = m_Keys[0].b;
    m_ColorTime[0] = 0;
    m_ColorTime[1] = 65535;
}

void Gradient::EnsureTwoAlphaKeys()
{
    if (m_NumAlphaKeys >= 2)
        return;
    m_NumAlphaKeys = 2;
    m_Keys[1].a = m_Keys[0].a;
    m_AlphaTime[0] = 0;
    m_AlphaTime[1] = 65535;
}
