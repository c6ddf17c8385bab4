// Ray: origin and direction (not necessarily unit length).
#pragma once
#include "Runtime/Foundation/Math/Vector3.h"

struct Ray
{
    Vector3f m_Origin;
    Vector3f m_Direction;

    constexpr Ray() = default;
    constexpr Ray(const Vector3f& origin, const Vector3f& direction) : m_Origin(origin), m_Direction(direction) {}

    Vector3f GetPoint(float t) const { return m_Origin + m_Direction * t; }
};
