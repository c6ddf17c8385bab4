/*
 * Builds a rotation from an angle in radians: a quarter turn gives about {0, 1, -1, 0}.
 */
#include "Platform/Host/HostViewController.h"
#include <cmath>

HostTransform HostTransform::Rotation(double radians)
{
    const double c = std::cos(radians), s = std::sin(radians);
    return HostTransform{c, s, -s, c};
}
