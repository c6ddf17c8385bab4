/*
 * Turns the local records of a hierarchy into world-space values, and world values back into a
 * node's space, by following h.parentIndices until -1. Local-to-world results start at the node
 * and fold in one ancestor per step. Taking a point or rotation into a node's space must begin at
 * the root, which parent links cannot reach directly, so those functions first collect an
 * AncestorChain. With VELMO_TRANSFORM_SIMD three of the walks use 4-wide vectors; otherwise they
 * forward to TransformMathScalar. The node must be a valid index whose chain ends at -1, or the
 * loops do not finish.
 */
#include "Runtime/BaseClasses/Transform/TransformMath.h"
#include "Runtime/BaseClasses/Transform/TransformLevelSimd.h"
#include "Runtime/BaseClasses/Transform/TransformTempBuffer.h"
#include "Runtime/BaseClasses/Transform/TransformType.h"

namespace
{
// The chain root .. node (root first).
class AncestorChain
{
public:
    // Counts the levels first, then fills the array from its back. For node 5 with parent 2 and
    // root 0 the count is 3, slots 2, 1, 0 receive 5, 2, 0, and reading forward gives 0, 2, 5.
    AncestorChain(const TransformHierarchy& h, int32_t node) : m_Count(CountLevels(h, node)), m_Indices(m_Count)
    {
        int k = m_Count;
        for (int32_t i = node; i != -1; i = h.parentIndices[i])
            m_Indices[--k] = i;
    }
    int size() const { return m_Count; }
    int32_t operator[](int k) { return m_Indices[k]; }

private:
    static int CountLevels(const TransformHierarchy& h, int32_t node)
    {
        int n = 0;
        for (int32_t i = node; i != -1; i = h.parentIndices[i])
            ++n;
        return n;
    }

    // Must stay declared before m_Indices: members are initialised in declaration order, and
    // m_Indices is built from this count.
    int m_Count;
    TransformTempBuffer<int32_t, 256> m_Indices;
};

// Scale, then rotation, then translation; the order matters. Unrotated, with position x 1 and
// scale 2, a point at x 3 lands at 1 + 2 · 3 = 7.
Vector3f ApplyLevel(const TransformTRS& level, const Vector3f& p)
{
    return level.position + RotateByQuaternionMatrix(level.rotation, Scale(p, level.scale));
}

// Undoes ApplyLevel in reverse order: x 7 becomes (7 - 1) / 2 = 3. The conjugate inverts the
// rotation only for unit quaternions. An axis with zero scale yields 0, not infinity.
Vector3f ApplyInverseLevel(const TransformTRS& level, const Vector3f& p)
{
    return Scale(RotateByQuaternionMatrix(Conjugate(level.rotation), p - level.position), InverseScale(level.scale));
}

// A 3x3 matrix as three columns: the hot loops build and multiply these without the identity
// set-up of Matrix3x3f. Products sum in the same order as the Matrix3x3f operators.
struct Columns3
{
    Vector3f c0, c1, c2;

    Vector3f Apply(const Vector3f& v) const { return c0 * v.x + c1 * v.y + c2 * v.z; }
    Columns3 operator*(const Columns3& b) const { return Columns3{Apply(b.c0), Apply(b.c1), Apply(b.c2)}; }
    Matrix3x3f ToMatrix() const
    {
        return Matrix3x3f(c0.x, c1.x, c2.x, c0.y, c1.y, c2.y, c0.z, c1.z, c2.z);
    }
};

// Same entries as RotateByQuaternionMatrix, also without normalising. For q = (0, 0, 1, 0) the
// columns are (-1, 0, 0), (0, -1, 0), (0, 0, 1), a half turn about z.
Columns3 RotationColumns(const Quaternionf& q)
{
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    return Columns3{Vector3f(1.0f - 2.0f * (y * y + z * z), 2.0f * (x * y + z * w), 2.0f * (x * z - y * w)),
                    Vector3f(2.0f * (x * y - z * w), 1.0f - 2.0f * (x * x + z * z), 2.0f * (y * z + x * w)),
                    Vector3f(2.0f * (x * z + y * w), 2.0f * (y * z - x * w), 1.0f - 2.0f * (x * x + y * y))};
}

Columns3 RotationScaleColumns(const TransformTRS& level)
{
    const Columns3 r = RotationColumns(level.rotation);
    return Columns3{r.c0 * level.scale.x, r.c1 * level.scale.y, r.c2 * level.scale.z};
}

// Multiplying every column componentwise by the inverse scale scales the rows, which puts the
// diagonal matrix left of the rotation, as the inverse of rotation · scale requires.
Columns3 InverseRotationScaleColumns(const TransformTRS& level)
{
    const Columns3 r = RotationColumns(Conjugate(level.rotation));
    const Vector3f inverse = InverseScale(level.scale);
    return Columns3{Scale(r.c0, inverse), Scale(r.c1, inverse), Scale(r.c2, inverse)};
}

Matrix4x4f AffineMatrix(const Columns3& m, const Vector3f& t)
{
    Matrix4x4f out;
    out.SetAxesAndPosition(t, m.c0, m.c1, m.c2);
    return out;
}

Matrix3x3f Transposed(const Matrix3x3f& m)
{
    Matrix3x3f t = m;
    t.Transpose();
    return t;
}
}

Matrix3x3f RotationScaleMatrix(const Quaternionf& q, const Vector3f& s)
{
    Matrix3x3f m;
    QuaternionToMatrix(q, m);
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            m.Get(r, c) *= s[c];
    return m;
}

Matrix3x3f InverseRotationScaleMatrix(const Quaternionf& q, const Vector3f& s)
{
    Matrix3x3f m;
    QuaternionToMatrix(Conjugate(q), m);
    const Vector3f inverse = InverseScale(s);
    // Factor r goes to row r, whereas RotationScaleMatrix scales column c. A scale component near
    // zero leaves a zero row, so the result is then no true inverse.
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            m.Get(r, c) *= inverse[r];
    return m;
}

// One float at a time: the form every platform can run, and the reference the 4-wide forms equal.
namespace TransformMathScalar
{
// A node's own rotation and scale do not move its origin, so the walk starts at the parent.
// Position x 1 under an unrotated parent at x 5 with scale 2 gives 5 + 2 · 1 = 7.
Vector3f ComputeWorldPosition(const TransformHierarchy& h, int32_t node)
{
    const TransformTRS* trs = h.localTRS;
    Vector3f p = trs[node].position;
    for (int32_t a = h.parentIndices[node]; a != -1; a = h.parentIndices[a])
        p = ApplyLevel(trs[a], p);
    return p;
}

Matrix4x4f ComputeLocalToWorldMatrix(const TransformHierarchy& h, int32_t node)
{
    const TransformTRS* trs = h.localTRS;
    Columns3 m = RotationScaleColumns(trs[node]);
    Vector3f t = trs[node].position;
    for (int32_t a = h.parentIndices[node]; a != -1; a = h.parentIndices[a])
    {
        // Built once per ancestor and used for both the axes and the translation; the ancestor
        // multiplies from the left because it acts after everything below it.
        const Columns3 rs = RotationScaleColumns(trs[a]);
        m = rs * m;
        t = trs[a].position + rs.Apply(t);
    }
    return AffineMatrix(m, t);
}

Matrix3x3f ComputeWorldRotationAndScale(const TransformHierarchy& h, int32_t node)
{
    const TransformTRS* trs = h.localTRS;
    Columns3 m = RotationScaleColumns(trs[node]);
    for (int32_t a = h.parentIndices[node]; a != -1; a = h.parentIndices[a])
        m = RotationScaleColumns(trs[a]) * m;
    return m.ToMatrix();
}
}  // namespace TransformMathScalar

#if defined(VELMO_TRANSFORM_SIMD)
namespace
{
Columns3 ToColumns3(const TransformSimd::Columns& m)
{
    return Columns3{TransformSimd::ToVector3(m.c0), TransformSimd::ToVector3(m.c1), TransformSimd::ToVector3(m.c2)};
}

// position of node in world space, with the walk starting at `first` (the node itself or its parent).
__m128 WorldPointFrom(const TransformHierarchy& h, int32_t first, __m128 p)
{
    // For a root's position the caller passes its parent, -1, and p comes back unchanged.
    for (int32_t a = first; a != -1; a = h.parentIndices[a])
        p = TransformSimd::ApplyLevel(h.localTRS[a], p);
    return p;
}
}  // namespace

Vector3f ComputeWorldPosition(const TransformHierarchy& h, int32_t node)
{
    // _mm_load_ps reads four floats from a 16-byte aligned address, so position must keep that
    // alignment in TransformTRS and have a readable float after z.
    return TransformSimd::ToVector3(WorldPointFrom(h, h.parentIndices[node], _mm_load_ps(&h.localTRS[node].position.x)));
}

// Keep the steps in the order of the scalar form: float sums depend on grouping, so rearranging
// one form alone can break their bitwise equality.
Matrix4x4f ComputeLocalToWorldMatrix(const TransformHierarchy& h, int32_t node)
{
    const TransformTRS* trs = h.localTRS;
    TransformSimd::Columns m = TransformSimd::RotationScaleColumns(trs[node]);
    __m128 t = _mm_load_ps(&trs[node].position.x);
    for (int32_t a = h.parentIndices[node]; a != -1; a = h.parentIndices[a])
    {
        const TransformSimd::Columns rs = TransformSimd::RotationScaleColumns(trs[a]);
        m = TransformSimd::Multiply(rs, m);
        t = _mm_add_ps(_mm_load_ps(&trs[a].position.x), TransformSimd::Apply(rs, t));
    }
    return TransformSimd::AffineMatrix(m, t);
}

Matrix3x3f ComputeWorldRotationAndScale(const TransformHierarchy& h, int32_t node)
{
    const TransformTRS* trs = h.localTRS;
    TransformSimd::Columns m = TransformSimd::RotationScaleColumns(trs[node]);
    for (int32_t a = h.parentIndices[node]; a != -1; a = h.parentIndices[a])
        m = TransformSimd::Multiply(TransformSimd::RotationScaleColumns(trs[a]), m);
    return ToColumns3(m).ToMatrix();
}
#else
Vector3f ComputeWorldPosition(const TransformHierarchy& h, int32_t node)
{
    return TransformMathScalar::ComputeWorldPosition(h, node);
}
Matrix4x4f ComputeLocalToWorldMatrix(const TransformHierarchy& h, int32_t node)
{
    return TransformMathScalar::ComputeLocalToWorldMatrix(h, node);
}
Matrix3x3f ComputeWorldRotationAndScale(const TransformHierarchy& h, int32_t node)
{
    return TransformMathScalar::ComputeWorldRotationAndScale(h, node);
}
#endif

// An ancestor with mirrored axes reverses some turns below it. Under scale (-1, 1, 1) a child
// rotation (0, 0, z, w) enters the product as (0, 0, -z, w). The node's own scale plays no part,
// and the product is not normalised again.
Quaternionf ComputeWorldRotation(const TransformHierarchy& h, int32_t node)
{
    const TransformTRS* trs = h.localTRS;
    Quaternionf q = trs[node].rotation;
    for (int32_t a = h.parentIndices[node]; a != -1; a = h.parentIndices[a])
        q = trs[a].rotation * AdjustRotationForSignedScale(trs[a].scale, q);
    return q;
}

void ComputeWorldPositionAndRotation(const TransformHierarchy& h, int32_t node, Vector3f& position, Quaternionf& rotation)
{
    position = ComputeWorldPosition(h, node);
    rotation = ComputeWorldRotation(h, node);
}

Matrix4x4f ComputeWorldToLocalMatrix(const TransformHierarchy& h, int32_t node)
{
    // W = inv(node) · inv(parent) · ... · inv(root), accumulated while walking up.
    const TransformTRS* trs = h.localTRS;
    Columns3 w = InverseRotationScaleColumns(trs[node]);
    // The inverse of x -> M·x + p is x -> inv(M)·x - inv(M)·p, hence the negated product.
    Vector3f t = -w.Apply(trs[node].position);
    for (int32_t a = h.parentIndices[node]; a != -1; a = h.parentIndices[a])
    {
        const Columns3 level = InverseRotationScaleColumns(trs[a]);
        const Vector3f levelT = -level.Apply(trs[a].position);
        // Needs w as it was before this level, so it must precede the update of w. Unrotated, node
        // at x 1 and parent at x 5 with scale 2: t = 1 · -2.5 - 1 = -3.5, then w = 0.5, and world
        // x 7 maps to 0.
        t = w.Apply(levelT) + t;
        w = w * level;
    }
    return AffineMatrix(w, t);
}

// The axes come from the world quaternion alone, so they carry no scale or skew, but the position
// still includes the ancestors' scales.
Matrix4x4f ComputeLocalToWorldRigidMatrix(const TransformHierarchy& h, int32_t node)
{
    Vector3f p;
    Quaternionf q;
    ComputeWorldPositionAndRotation(h, node, p, q);
    Matrix3x3f r;
    QuaternionToMatrix(q, r);
    Matrix4x4f out(r);
    out.SetPosition(p);
    return out;
}

Matrix4x4f ComputeWorldToLocalRigidMatrix(const TransformHierarchy& h, int32_t node)
{
    Vector3f p;
    Quaternionf q;
    ComputeWorldPositionAndRotation(h, node, p, q);
    Matrix3x3f r;
    QuaternionToMatrix(q, r);
    // The transpose inverts a rotation matrix. It must come before the translation is computed,
    // which needs the inverted axes.
    r.Transpose();
    Matrix4x4f out(r);
    out.SetPosition(-r.MultiplyVector3(p));
    return out;
}

// For a root the rotations cancel and diag(scale) remains. Off-diagonal terms can appear when a
// rotated node sits below a non-uniformly scaled ancestor.
Matrix3x3f ComputeWorldScaleMatrix(const TransformHierarchy& h, int32_t node)
{
    Matrix3x3f r;
    QuaternionToMatrix(ComputeWorldRotation(h, node), r);
    return Transposed(r) * ComputeWorldRotationAndScale(h, node);
}

Matrix3x3f ComputeInverseParentRotationAndScale(const TransformHierarchy& h, int32_t node)
{
    Columns3 m{Vector3f::xAxis, Vector3f::yAxis, Vector3f::zAxis};
    for (int32_t a = h.parentIndices[node]; a != -1; a = h.parentIndices[a])
        m = m * InverseRotationScaleColumns(h.localTRS[a]);
    return m.ToMatrix();
}

uint32_t ComputeWorldTransformType(const TransformHierarchy& h, int32_t node)
{
    uint32_t type = h.transformTypes[node];
    for (int32_t a = h.parentIndices[node]; a != -1; a = h.parentIndices[a])
        type = CombineTransformType(type, h.transformTypes[a]);
    // Runs once, after the root's type is combined; the loop carries the unfinished value.
    return FinishTransformType(type);
}

// The point lies in the node's own space, so the node's level is applied too, unlike in
// ComputeWorldPosition; the point (0, 0, 0) gives the node's position.
Vector3f TransformPointToWorld(const TransformHierarchy& h, int32_t node, const Vector3f& point)
{
#if defined(VELMO_TRANSFORM_SIMD)
    return TransformSimd::ToVector3(WorldPointFrom(h, node, TransformSimd::Load(point)));
#else
    Vector3f p = point;
    for (int32_t a = node; a != -1; a = h.parentIndices[a])
        p = ApplyLevel(h.localTRS[a], p);
    return p;
#endif
}

Vector3f TransformDirectionToWorld(const TransformHierarchy& h, int32_t node, const Vector3f& direction)
{
    const TransformTRS* trs = h.localTRS;
    Vector3f d = RotateByQuaternionMatrix(trs[node].rotation, direction);
    for (int32_t a = h.parentIndices[node]; a != -1; a = h.parentIndices[a])
    {
        // Only the sign of an ancestor's scale counts, so length is kept: under scale (-3, 1, 1),
        // (1, 0, 0) becomes (-1, 0, 0). This mirrors the vector itself, so rotating by
        // ComputeWorldRotation can give another result.
        const Vector3f& s = trs[a].scale;
        if (s.x < 0.0f)
            d.x = -d.x;
        if (s.y < 0.0f)
            d.y = -d.y;
        if (s.z < 0.0f)
            d.z = -d.z;
        d = RotateByQuaternionMatrix(trs[a].rotation, d);
    }
    return d;
}

// The root was applied last on the way up, so it is undone first. World x 7 under a root at x 5
// with scale 2 becomes 1, and a node at x 1 then gives 0.
Vector3f InverseTransformPointOfNode(const TransformHierarchy& h, int32_t node, const Vector3f& point)
{
    AncestorChain chain(h, node);
    Vector3f p = point;
    for (int k = 0; k < chain.size(); ++k)
        p = ApplyInverseLevel(h.localTRS[chain[k]], p);
    return p;
}

// The node's own level is undone as well, so the result is the local rotation a child of node
// needs to have this world rotation.
Quaternionf WorldToLocalRotationOfNode(const TransformHierarchy& h, int32_t node, const Quaternionf& rotation)
{
    AncestorChain chain(h, node);
    Quaternionf q = rotation;
    for (int k = 0; k < chain.size(); ++k)
    {
        const TransformTRS& level = h.localTRS[chain[k]];
        // Reverses one step of ComputeWorldRotation: the rotation is removed first, then the same
        // sign flips are applied, which cancel themselves when repeated.
        q = AdjustRotationForSignedScale(level.scale, Conjugate(level.rotation) * q);
    }
    return q;
}

// Both references are input and output; they are written only after the walk, which builds the
// chain once for the two conversions.
void WorldToLocalPositionAndRotation(const TransformHierarchy& h, int32_t node, Vector3f& position, Quaternionf& rotation)
{
    AncestorChain chain(h, node);
    Vector3f p = position;
    Quaternionf q = rotation;
    for (int k = 0; k < chain.size(); ++k)
    {
        const TransformTRS& level = h.localTRS[chain[k]];
        p = ApplyInverseLevel(level, p);
        q = AdjustRotationForSignedScale(level.scale, Conjugate(level.rotation) * q);
    }
    position = p;
    rotation = q;
}
