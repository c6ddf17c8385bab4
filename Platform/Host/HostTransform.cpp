/*
 * Builds, inverts and chains 2-D linear transforms held as four numbers, all for points written as
 * row vectors.
 */
#include "Platform/Host/HostTransform.h"

#include <cmath>

HostTransform HostTransform::Rotation(double radians)
{
    const double c = std::cos(radians), s = std::sin(radians);
    // A quarter turn gives (0, 1, -1, 0) up to rounding, which takes the point (1, 0) to (0, 1).
    return HostTransform{c, s, -s, c};
}

HostTransform HostTransform::Inverted() const
{
    const double determinant = a * d - b * c;
    if (determinant == 0)
        return *this;
    return HostTransform{d / determinant, -b / determinant, -c / determinant, a / determinant};
}

HostTransform HostTransform::Then(const HostTransform& next) const
{
    // Row vectors, as the kit writes points: p' = p × this × next.
    return HostTransform{a * next.a + b * next.c, a * next.b + b * next.d, c * next.a + d * next.c, c * next.b + d * next.d};
}
