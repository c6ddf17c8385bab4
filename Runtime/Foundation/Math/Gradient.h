// A colour ramp of up to 8 colour keys and 8 alpha keys with 16-bit key times (fractions of 0..1
// stored as round(t * 65535)). Serialized as key0..key7, ctime0..ctime7, atime0..atime7,
// m_NumColorKeys, m_NumAlphaKeys, m_Mode; evaluation belongs to the users of the ramp.
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Math/ColorRGBA.h"

struct GradientColorKey
{
    ColorRGBAf color;  // r, g, b used; a ignored
    float time;
};

struct GradientAlphaKey
{
    float alpha;
    float time;
};

class Gradient
{
public:
    enum { kMaxKeys = 8 };

    // Two white keys at 0 and 1 for both colour and alpha; mode 0.
    Gradient();

    // Takes at most 8 keys; times clamp to 0..1 and quantise; keys sort by time (equal times keep
    // their order). Fewer than 2 keys become two keys of the first key's value at 0 and 1.
    void SetColorKeys(const GradientColorKey* keys, int count);
    void SetAlphaKeys(const GradientAlphaKey* keys, int count);
    void EnsureTwoColorKeys();
    void EnsureTwoAlphaKeys();

    int GetNumColorKeys() const { return m_NumColorKeys; }
    int GetNumAlphaKeys() const { return m_NumAlphaKeys; }
    // Key i's colour is r, g, b of key i; alpha key i's value is a of key i.
    const ColorRGBAf& GetKey(int i) const { return m_Keys[i]; }
    uint16_t GetColorTime(int i) const { return m_ColorTime[i]; }
    uint16_t GetAlphaTime(int i) const { return m_AlphaTime[i]; }
    int32_t GetMode() const { return m_Mode; }
    void SetMode(int32_t mode) { m_Mode = mode; }

    // (uint16)(clamp(t, 0, 1) * 65535 + 0.5); NaN counts as 0.
    static uint16_t QuantizeKeyTime(float time);

    ColorRGBAf m_Keys[kMaxKeys];
    uint16_t m_ColorTime[kMaxKeys];
    uint16_t m_AlphaTime[kMaxKeys];
    uint8_t m_NumColorKeys;
    uint8_t m_NumAlphaKeys;
    int32_t m_Mode;
};
