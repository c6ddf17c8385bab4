// Method bodies of VelmoEngine.Rect (x, y, width, height; the maximum corner is x + width, y + height, sizes may be
// negative) and VelmoEngine.Bounds (centre and half-size extents).
#include "VelmoEngine.gen.h"
#include "Managed/mscorlib/System/PrimitiveOrder.h"

using namespace velmo_vectors;

namespace
{
// Does the arithmetic for rectangles and boxes on plain float fields, with no state beyond the
// value passed in. A Rect stores its minimum corner and size, so its maximum edges are recomputed
// on every use, while a Bounds stores centre and half size, so both its corners are derived. Rect
// tests and setters go through the edge helpers below; building a Bounds from corners goes through
// SetMinMax. Negative sizes are stored as given, and only OrderMinMax normalises them.
typedef VelmoEngine_Rect Rect;
typedef VelmoEngine_Bounds Bounds;
typedef VelmoEngine_Vector3 V3;

float XMax(const Rect& r) { return r.m_XMin + r.m_Width; }
float YMax(const Rect& r) { return r.m_YMin + r.m_Height; }

// All four comparisons are strict, so rectangles that merely share an edge do not overlap: x 0
// with width 10 against x 10 fails on 10 < 10. The edges are taken as stored, without sorting
// negative sizes first.
bool Overlap(const Rect& a, const Rect& b)
{
    return XMax(b) > a.m_XMin && b.m_XMin < XMax(a) && YMax(b) > a.m_YMin && b.m_YMin < YMax(a);
}

V3 Scaled(const V3& v, float s) { return MapOne(v, [s](float c) { return c * s; }); }
V3 Sum(const V3& a, const V3& b) { return Map(a, b, [](float p, float q) { return p + q; }); }
V3 Difference(const V3& a, const V3& b) { return Map(a, b, [](float p, float q) { return p - q; }); }

void SetMinMax(Bounds& b, const V3& min, const V3& max)
{
    // The extents come first because the centre is derived from them: min 2 and max 10 give extent
    // 4, then centre 2 + 4 = 6. Corners are not sorted, so a min above max yields a negative
    // extent.
    b.m_Extents = Scaled(Difference(max, min), 0.5f);
    b.m_Center = Sum(min, b.m_Extents);
}
} // namespace

void VelmoEngine_Rect_ctor(Rect* receiver, float x, float y, float width, float height, const VmMethodRecord*)
{
    *receiver = Rect{x, y, width, height};
}

Rect VelmoEngine_Rect_MinMaxRect(float xmin, float ymin, float xmax, float ymax, const VmMethodRecord*)
{
    // Swapped corners are kept as a negative size: xmin 5 and xmax 2 give width -3, and XMax still
    // returns 2.
    return Rect{xmin, ymin, xmax - xmin, ymax - ymin};
}

float VelmoEngine_Rect_GetX(Rect* r, const VmMethodRecord*) { return r->m_XMin; }
// Moves the whole rectangle, since the width stays and the maximum edge follows; SetXMin resizes
// instead.
void VelmoEngine_Rect_SetX(Rect* r, float value, const VmMethodRecord*) { r->m_XMin = value; }
float VelmoEngine_Rect_GetY(Rect* r, const VmMethodRecord*) { return r->m_YMin; }
void VelmoEngine_Rect_SetY(Rect* r, float value, const VmMethodRecord*) { r->m_YMin = value; }
float VelmoEngine_Rect_GetWidth(Rect* r, const VmMethodRecord*) { return r->m_Width; }
void VelmoEngine_Rect_SetWidth(Rect* r, float value, const VmMethodRecord*) { r->m_Width = value; }
float VelmoEngine_Rect_GetHeight(Rect* r, const VmMethodRecord*) { return r->m_Height; }
void VelmoEngine_Rect_SetHeight(Rect* r, float value, const VmMethodRecord*) { r->m_Height = value; }

VelmoEngine_Vector2 VelmoEngine_Rect_GetPosition(Rect* r, const VmMethodRecord*) { return {r->m_XMin, r->m_YMin}; }
VelmoEngine_Vector2 VelmoEngine_Rect_GetMin(Rect* r, const VmMethodRecord*) { return {r->m_XMin, r->m_YMin}; }
VelmoEngine_Vector2 VelmoEngine_Rect_GetSize(Rect* r, const VmMethodRecord*) { return {r->m_Width, r->m_Height}; }
VelmoEngine_Vector2 VelmoEngine_Rect_GetCenter(Rect* r, const VmMethodRecord*)
{
    return {r->m_XMin + r->m_Width * 0.5f, r->m_YMin + r->m_Height * 0.5f};
}
VelmoEngine_Vector2 VelmoEngine_Rect_GetMax(Rect* r, const VmMethodRecord*) { return {XMax(*r), YMax(*r)}; }

float VelmoEngine_Rect_GetXMin(Rect* r, const VmMethodRecord*) { return r->m_XMin; }
float VelmoEngine_Rect_GetYMin(Rect* r, const VmMethodRecord*) { return r->m_YMin; }
float VelmoEngine_Rect_GetXMax(Rect* r, const VmMethodRecord*) { return XMax(*r); }
float VelmoEngine_Rect_GetYMax(Rect* r, const VmMethodRecord*) { return YMax(*r); }

// Moving a minimum edge keeps the opposite edge where it was.
void VelmoEngine_Rect_SetXMin(Rect* r, float value, const VmMethodRecord*)
{
    // The width must be computed before m_XMin changes, because XMax reads the old minimum. With x
    // 2 and width 8, setting 4 gives width 10 - 4 = 6 and then x 4, so the maximum stays 10.
    r->m_Width = XMax(*r) - value;
    r->m_XMin = value;
}
void VelmoEngine_Rect_SetYMin(Rect* r, float value, const VmMethodRecord*)
{
    r->m_Height = YMax(*r) - value;
    r->m_YMin = value;
}
// The minimum edge stays put and only the size changes; a value below m_XMin leaves a negative
// width.
void VelmoEngine_Rect_SetXMax(Rect* r, float value, const VmMethodRecord*) { r->m_Width = value - r->m_XMin; }
void VelmoEngine_Rect_SetYMax(Rect* r, float value, const VmMethodRecord*) { r->m_Height = value - r->m_YMin; }

// The minimum edges inside, the maximum edges outside.
bool VelmoEngine_Rect_ContainsPoint(Rect* r, VelmoEngine_Vector2 p, const VmMethodRecord*)
{
    // A negative or zero size contains no point, as no x can be at least 5 and also below 5 - 3 =
    // 2.
    return p.x >= r->m_XMin && p.x < XMax(*r) && p.y >= r->m_YMin && p.y < YMax(*r);
}
bool VelmoEngine_Rect_ContainsPoint_Vector3(Rect* r, V3 p, const VmMethodRecord*)
{
    return VelmoEngine_Rect_ContainsPoint(r, VelmoEngine_Vector2{p.x, p.y}, nullptr);
}

// The same corners with a non-negative size.
Rect VelmoEngine_Rect_OrderMinMax(Rect rect, const VmMethodRecord*)
{
    // Works on the by-value copy, so the caller's rectangle is untouched. The minimum has to move
    // before the sign flips: x 5 with width -3 becomes x 2 with width 3, covering the same span.
    if (rect.m_Width < 0.0f)
    {
        rect.m_XMin += rect.m_Width;
        rect.m_Width = -rect.m_Width;
    }
    if (rect.m_Height < 0.0f)
    {
        rect.m_YMin += rect.m_Height;
        rect.m_Height = -rect.m_Height;
    }
    return rect;
}

bool VelmoEngine_Rect_Overlaps(Rect* r, Rect other, const VmMethodRecord*) { return Overlap(*r, other); }
bool VelmoEngine_Rect_Overlaps_AllowInverse(Rect* r, Rect other, bool allowInverse, const VmMethodRecord*)
{
    if (!allowInverse)
        return Overlap(*r, other);
    // Ordering both sides lets inverted rectangles match by the area they cover. Against x 0 with
    // width 10, x 12 with width -4 fails the plain test on 12 < 10, but ordered to x 8 with width
    // 4 it overlaps, given matching y ranges.
    return Overlap(VelmoEngine_Rect_OrderMinMax(*r, nullptr), VelmoEngine_Rect_OrderMinMax(other, nullptr));
}

bool VelmoEngine_Rect_op_Equality(Rect a, Rect b, const VmMethodRecord*)
{
    // Plain float comparison, so a rectangle holding NaN is unequal even to itself here, unlike in
    // Equals.
    return a.m_XMin == b.m_XMin && a.m_YMin == b.m_YMin && a.m_Width == b.m_Width && a.m_Height == b.m_Height;
}
bool VelmoEngine_Rect_op_Inequality(Rect a, Rect b, const VmMethodRecord*)
{
    return !VelmoEngine_Rect_op_Equality(a, b, nullptr);
}

// The class library's float hashes, x and width first.
int32_t VelmoEngine_Rect_GetHashCode(Rect* r, const VmMethodRecord*)
{
    using corvan::classlib::PrimitiveHash;
    // The left shift is done on an unsigned value so that high bits drop off without signed
    // overflow. The differing shifts make the result depend on which field holds a value.
    return PrimitiveHash(r->m_XMin) ^ static_cast<int32_t>(static_cast<uint32_t>(PrimitiveHash(r->m_Width)) << 2) ^
           (PrimitiveHash(r->m_YMin) >> 2) ^ (PrimitiveHash(r->m_Height) >> 1);
}

// Only a boxed Rect; NaN equals NaN.
bool VelmoEngine_Rect_Equals(Rect* r, CorvanObject* other, const VmMethodRecord*)
{
    using corvan::classlib::PrimitiveEquals;
    // The null test must precede the klass read, and the class must match before the boxed data is
    // read as a Rect.
    if (other == nullptr || other->klass != VelmoEngine_Rect_Equals_Uses().Rect)
        return false;
    const Rect& theirs = *static_cast<const Rect*>(corvan::vm::UnboxValuePointer(other));
    return PrimitiveEquals(r->m_XMin, theirs.m_XMin) && PrimitiveEquals(r->m_YMin, theirs.m_YMin) &&
           PrimitiveEquals(r->m_Width, theirs.m_Width) && PrimitiveEquals(r->m_Height, theirs.m_Height);
}

void VelmoEngine_Bounds_ctor(Bounds* receiver, V3 center, V3 size, const VmMethodRecord*)
{
    *receiver = Bounds{center, Scaled(size, 0.5f)};
}

V3 VelmoEngine_Bounds_get_center(Bounds* b, const VmMethodRecord*) { return b->m_Center; }
void VelmoEngine_Bounds_set_center(Bounds* b, V3 value, const VmMethodRecord*) { b->m_Center = value; }
V3 VelmoEngine_Bounds_get_extents(Bounds* b, const VmMethodRecord*) { return b->m_Extents; }
void VelmoEngine_Bounds_set_extents(Bounds* b, V3 value, const VmMethodRecord*) { b->m_Extents = value; }
V3 VelmoEngine_Bounds_get_size(Bounds* b, const VmMethodRecord*) { return Scaled(b->m_Extents, 2.0f); }
// Takes a full size but stores half of it, the inverse of get_size: 6 is stored as 3 and read back
// as 6. The centre does not move.
void VelmoEngine_Bounds_set_size(Bounds* b, V3 value, const VmMethodRecord*) { b->m_Extents = Scaled(value, 0.5f); }
V3 VelmoEngine_Bounds_get_min(Bounds* b, const VmMethodRecord*) { return Difference(b->m_Center, b->m_Extents); }
V3 VelmoEngine_Bounds_get_max(Bounds* b, const VmMethodRecord*) { return Sum(b->m_Center, b->m_Extents); }

void VelmoEngine_Bounds_SetMinMax(Bounds* b, V3 min, V3 max, const VmMethodRecord*)
{
    SetMinMax(*b, min, max);
}

void VelmoEngine_Bounds_Encapsulate(Bounds* b, V3 point, const VmMethodRecord*)
{
    // Both old corners are worked out before SetMinMax overwrites the fields they depend on. On
    // one axis, centre 0 and extent 1 with a point at 3 give min -1 and max 3, hence extent 2 and
    // centre 1; a point already inside leaves the corners as they were.
    const V3 min = Map(Difference(b->m_Center, b->m_Extents), point, FloatMin);
    const V3 max = Map(Sum(b->m_Center, b->m_Extents), point, FloatMax);
    SetMinMax(*b, min, max);
}

bool VelmoEngine_Bounds_op_Equality(Bounds a, Bounds b, const VmMethodRecord*)
{
    return Equal(a.m_Center, b.m_Center) && Equal(a.m_Extents, b.m_Extents);
}
bool VelmoEngine_Bounds_op_Inequality(Bounds a, Bounds b, const VmMethodRecord*)
{
    return !VelmoEngine_Bounds_op_Equality(a, b, nullptr);
}

int32_t VelmoEngine_Bounds_GetHashCode(Bounds* b, const VmMethodRecord*)
{
    return HashCode(b->m_Center) ^ static_cast<int32_t>(static_cast<uint32_t>(HashCode(b->m_Extents)) << 2);
}

bool VelmoEngine_Bounds_Equals(Bounds* b, CorvanObject* other, const VmMethodRecord*)
{
    if (other == nullptr || other->klass != VelmoEngine_Bounds_Equals_Uses().Bounds)
        return false;
    const Bounds& theirs = *static_cast<const Bounds*>(corvan::vm::UnboxValuePointer(other));
    // Compares through ExactlyEqual while the == operator uses Equal, so a change to one
    // comparison does not carry over to the other.
    return ExactlyEqual(b->m_Center, theirs.m_Center) && ExactlyEqual(b->m_Extents, theirs.m_Extents);
}
