// A rectangle in points: origin at the top left, as the kit's views measure.
#pragma once

struct HostRect
{
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
};

inline bool operator==(const HostRect& a, const HostRect& b)
{
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

// The smallest rectangle holding both; an empty one (no width or no height) adds nothing.
inline HostRect HostRectUnion(const HostRect& a, const HostRect& b)
{
    const bool aEmpty = a.width <= 0 || a.height <= 0;
    const bool bEmpty = b.width <= 0 || b.height <= 0;
    if (aEmpty)
        return bEmpty ? HostRect{} : b;
    if (bEmpty)
        return a;
    const double left = a.x < b.x ? a.x : b.x;
    const double top = a.y < b.y ? a.y : b.y;
    const double right = a.x + a.width > b.x + b.width ? a.x + a.width : b.x + b.width;
    const double bottom = a.y + a.height > b.y + b.height ? a.y + a.height : b.y + b.height;
    return HostRect{left, top, right - left, bottom - top};
}
