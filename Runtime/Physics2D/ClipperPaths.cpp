/*
 * Carries outlines into Clipper's integer space, merges them there and brings them back as float
 * paths. A bad input path is dropped by itself, while a failed union leaves no output at all.
 */
#include "Runtime/Physics2D/ClipperPaths.h"
#include <cmath>
#include <exception>
#include "Runtime/Foundation/Logging/LogAssert.h"

namespace
{
// Clipper's full range, so that sums and products inside it cannot overflow.
constexpr double kLargestCoordinate = 4.6e18;
}  // namespace

void PathsToClipper(const Polygon2D& paths, ClipperLib::Paths& out, const Matrix4x4f& matrix, const Vector2f& offset)
{
    out.clear();
    bool refused = false;
    for (size_t p = 0; p < paths.GetPathCount(); ++p)
    {
        ClipperLib::Path path;
        bool valid = true;
        for (const Vector2f& point : paths.GetPath(p))
        {
            // The offset is added before the matrix, so it is rotated and scaled along with the
            // point. Doubles keep the digits that the large scale exposes.
            const double x = double(point.x) + double(offset.x);
            const double y = double(point.y) + double(offset.y);
            // With an identity matrix and no offset, 1.5 becomes 15000000.
            const double tx = (matrix.Get(0, 0) * x + matrix.Get(0, 1) * y + matrix.Get(0, 3)) * kClipperScale;
            const double ty = (matrix.Get(1, 0) * x + matrix.Get(1, 1) * y + matrix.Get(1, 3)) * kClipperScale;
            // Checked before the conversion: a non-finite or huge value has no 64-bit integer.
            if (!(std::fabs(tx) <= kLargestCoordinate) || !(std::fabs(ty) <= kLargestCoordinate))
            {
                valid = false;
                break;
            }
            path.push_back(ClipperLib::IntPoint(ClipperLib::cInt(tx), ClipperLib::cInt(ty)));
        }
        if (valid)
            out.push_back(path);
        // The flag gathers over all paths, so a call logs one warning however many were refused.
        // The output then has fewer paths than the input and their indices no longer match.
        refused = refused || !valid;
    }
    if (refused)
        VELMO_LOG_WARNING("Collider2D: an outline path with a point that is not finite or out of range was left out.");
}

bool UnionClipperPaths(const ClipperLib::Paths& in, ClipperLib::Paths& out)
{
    out.clear();
    try
    {
        ClipperLib::Clipper clipper;
        clipper.AddPaths(in, ClipperLib::ptSubject, true);
        clipper.Execute(ClipperLib::ctUnion, out, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
        // The distance is in integer units, about 1.4e-7 after scaling back. A path that collapses
        // under cleaning stays in the list as an empty one.
        ClipperLib::CleanPolygons(out, 1.415);
        return true;
    }
    catch (const std::exception& error)
    {
        // Clears whatever the union had written before it threw.
        out.clear();
        VELMO_LOG_WARNING_FORMAT("Collider2D: the outline union failed (%s); the collider has no shape from it.", error.what());
        return false;
    }
}

// The scale multiplies, so undoing PathsToClipper takes 1 / kClipperScale, not kClipperScale
// itself.
void ClipperToPaths(const ClipperLib::Paths& in, Polygon2D& out, double scale)
{
    out.SetPathCount(in.size());
    dynamic_array<Vector2f> points(kMemTempAlloc);
    for (size_t p = 0; p < in.size(); ++p)
    {
        points.clear_elements();
        for (const ClipperLib::IntPoint& point : in[p])
            points.push_back(Vector2f(float(double(point.X) * scale), float(double(point.Y) * scale)));
        out.SetPath(int(p), points);
    }
}
