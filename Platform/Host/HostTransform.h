// A view's 2-D linear transform as the application kit keeps it (a, b, c, d; no translation): rotations between
// interface orientations and their inverses.
#pragma once

struct HostTransform
{
    double a, b, c, d;
    static HostTransform Rotation(double radians);
    static HostTransform Identity() { return HostTransform{1, 0, 0, 1}; }
    static HostTransform Zero() { return HostTransform{0, 0, 0, 0}; }
    // The inverse (a singular transform answers itself: nothing can undo it).
    HostTransform Inverted() const;
    // This transform followed by next.
    HostTransform Then(const HostTransform& next) const;
};
