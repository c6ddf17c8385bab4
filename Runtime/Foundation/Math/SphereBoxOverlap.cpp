/*
 * Tests a sphere against a box by comparing distances with the radius. Without non-uniform scale,
 * the sphere is carried into the box's local space and the axis-aligned test decides. With it, a
 * sphere would become an ellipsoid there, so the work stays in world space and measures how far
 * the centre lies outside the box along each axis. Sheared axes are replaced by face normals
 * first, which makes the answer conservative.
 */
#include <cmath>
#include "Runtime/Foundation/Math/Matrix4x4.h"
#include "Runtime/Foundation/Math/Sphere.h"

bool SphereOverlapsBox(const AABB& box, const Sphere& sphere)
{
    return PointBoxSqrDistance(sphere.m_Center, box) < sphere.m_Radius * sphere.m_Radius;
}

namespace
{
bool SphereOverlapsScaledBox(const AABB& localBox, const Vector3f axes[3], const Vector3f& position, int scaleFlags,
                             const Sphere& sphere)
{
    // Uniform scale: the length of any axis is the scale.
    const float s = scaleFlags != 0 ? 1.0f / Magnitude(axes[0]) : 1.0f;
    // The axes carry the scale, so each dot product holds it once and the local coordinate needs a
    // second division. With scale 2, an offset of 4 along x gives 8 * 0.25 = 2, and a radius of 1
    // becomes 0.5.
    const float s2 = s * s;
    const Vector3f d = sphere.m_Center - position;
    const Vector3f localCenter(Dot(d, axes[0]) * s2, Dot(d, axes[1]) * s2, Dot(d, axes[2]) * s2);
    return SphereOverlapsBox(localBox, Sphere(localCenter, sphere.m_Radius * s));
}
}

bool SphereOverlapsTransformedBox(const AABB& localBox, const Vector3f& axisX, const Vector3f& axisY, const Vector3f& axisZ,
                                  const Vector3f& position, int scaleFlags, const Sphere& sphere)
{
    Vector3f axes[3] = {axisX, axisY, axisZ};
    if ((scaleFlags & kTransformNonUniformScale) == 0)
        return SphereOverlapsScaledBox(localBox, axes, position, scaleFlags, sphere);

    const Vector3f& c = localBox.m_Center;
    const Vector3f boxCenter = position + axisX * c.x + axisY * c.y + axisZ * c.z;
    const Vector3f toSphere = sphere.m_Center - boxCenter;
    const float sqrRadius = sphere.m_Radius * sphere.m_Radius;
    // The box centre belongs to the box, so reaching it settles the answer early.
    if (SqrMagnitude(toSphere) <= sqrRadius)
        return true;

    float scaledExtent[3];
    for (int i = 0; i < 3; ++i)
    {
        const float length = Magnitude(axes[i]);
        axes[i] = axes[i] / length;
        scaledExtent[i] = localBox.m_Extent[i] * length;
    }
    const float skew = std::fmax(std::fmax(std::fabs(Dot(axes[0], axes[1])), std::fabs(Dot(axes[0], axes[2]))),
                                 std::fabs(Dot(axes[1], axes[2])));
    const bool orthogonal = !(skew > 1e-4f);
    if (!orthogonal)
    {
        // Sheared box: measure along the face normals, the columns of the inverse transpose.
        Matrix4x4f axisMatrix;
        axisMatrix.SetAxes(axisX, axisY, axisZ);
        Matrix4x4f inverse;
        // If the inversion fails, the normalised edge axes and their extents stay in use.
        if (InvertMatrix3x3Of4x4(axisMatrix, inverse))
        {
            const Vector3f original[3] = {axisX, axisY, axisZ};
            for (int i = 0; i < 3; ++i)
            {
                // Column i of the transposed inverse is row i of the inverse.
                const Vector3f normal = Normalize(Vector3f(inverse.Get(i, 0), inverse.Get(i, 1), inverse.Get(i, 2)));
                axes[i] = normal;
                // Projecting the edge on the normal gives the half thickness between the two
                // opposite faces.
                scaledExtent[i] = localBox.m_Extent[i] * std::fabs(Dot(normal, original[i]));
            }
        }
    }

    float separation[3];
    for (int i = 0; i < 3; ++i)
        separation[i] = std::fmax(std::fabs(Dot(toSphere, axes[i])) - scaledExtent[i], 0.0f);
    // Perpendicular separations combine by Pythagoras into the exact distance. Skewed normals do
    // not, so below only the largest one serves as a lower bound, which can report overlap for a
    // sphere just beyond an edge or corner.
    if (orthogonal)
        return separation[0] * separation[0] + separation[1] * separation[1] + separation[2] * separation[2] < sqrRadius;
    return std::fmax(std::fmax(separation[0], separation[1]), separation[2]) < sphere.m_Radius;
}
