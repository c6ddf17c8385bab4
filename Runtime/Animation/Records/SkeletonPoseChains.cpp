/*
 * Converts transforms between local and global poses along parent chains, maps joint parameters to
 * rotations and back, and bends, stretches and turns three-node limbs. The chain functions collect
 * the nodes from a start up to a stop node and update just those, so global results need a current
 * global parent above the stop. SolveLimb and TurnLimbToHint rotate in global space, write the
 * result back as a local rotation and recompute the chain below it. StretchLimb changes local
 * translations only, which leaves the globals for the caller to recompute.
 */
#include "Runtime/Animation/Records/SkeletonPoseChains.h"

#include "Runtime/Animation/Records/RecordMath.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace movrel
{
using namespace math;

namespace
{
constexpr float kPi = 3.14159265358979f;
// Just below pi / 2 (1.5707963), so a clamped half angle keeps a small positive cosine and its
// tangent stays finite.
constexpr float kHalfPiClamp = 1.5707954f;

int32_t Parent(const Skeleton& skeleton, int32_t i) { return skeleton.nodes[i].parentId; }

// Null when the node has no axes record or its index lies past the array; callers then use the
// plain, unlimited form.
const LimitedAxes* AxesOf(const Skeleton& skeleton, int32_t i)
{
    const int32_t a = skeleton.nodes[i].axesId;
    return a >= 0 && static_cast<uint32_t>(a) < skeleton.axes.size() ? &skeleton.axes[a] : nullptr;
}

// The nodes from i up to `stop` (inclusive) or the root, nearest first; at most the node count (a loop ends it).
uint32_t ChainUp(const Skeleton& skeleton, int32_t i, int32_t stop, int32_t* chain)
{
    uint32_t n = 0;
    const uint32_t limit = skeleton.NodeCount();
    // If `stop` is not above i, the walk runs on to the root. A negative i gives an empty chain.
    for (int32_t at = i; at >= 0 && n < limit; at = Parent(skeleton, at))
    {
        chain[n++] = at;
        if (at == stop)
            break;
    }
    return n;
}

// Small chains on the stack, long ones in a block of their own.
class ChainBuffer
{
public:
    // Callers pass the node count, which is the most ChainUp writes: 64 nodes still fit inline, 65
    // allocate.
    explicit ChainBuffer(uint32_t count) : m_Data(count <= 64 ? m_Inline : new int32_t[count]) {}
    ~ChainBuffer()
    {
        if (m_Data != m_Inline)
            delete[] m_Data;
    }
    // A copied m_Data would point into the other object's m_Inline, or be deleted twice.
    ChainBuffer(const ChainBuffer&) = delete;
    ChainBuffer& operator=(const ChainBuffer&) = delete;
    int32_t* Data() { return m_Data; }

private:
    int32_t m_Inline[64];
    int32_t* m_Data;
};

float4 SignFactors(const float4& sign)
{
    return F4(std::signbit(sign.x) ? -1.0f : 1.0f, std::signbit(sign.y) ? -1.0f : 1.0f,
              std::signbit(sign.z) ? -1.0f : 1.0f, 1.0f);
}

// Each side of 0 scales by its own limit: with min -1.2 and max 0.5, a parameter of -0.5 gives
// -0.6 and 0.5 gives 0.25. A limit of 0 locks that side at 0, and a limit on the opposite side of
// 0 passes the value through unscaled.
float AngleFromParameter(float v, float min, float max)
{
    if (v < 0.0f)
        return min < 0.0f ? v * -min : min > 0.0f ? v : 0.0f;
    return max > 0.0f ? v * max : max < 0.0f ? v : 0.0f;
}
// Undoes AngleFromParameter wherever the limit is not 0: -0.6 with min -1.2 gives 0.6 / -1.2 =
// -0.5.
float ParameterFromAngle(float a, float min, float max)
{
    if (a < 0.0f)
        return min < 0.0f ? -a / min : min > 0.0f ? a : 0.0f;
    return max > 0.0f ? a / max : max < 0.0f ? a : 0.0f;
}

// tan of half the wrapped, clamped angle.
float HalfAngleTangent(float angle)
{
    if (!std::isfinite(angle))
        return 0.0f;
    // Wraps into -pi to pi. fmod keeps the sign of its input, hence the added turn for negatives.
    // An angle of 3 pi / 2 becomes -pi / 2, whose half is -pi / 4 and whose tangent is -1.
    float wrapped = std::fmod(angle + kPi, 2.0f * kPi);
    if (wrapped < 0.0f)
        wrapped += 2.0f * kPi;
    wrapped -= kPi;
    const float half = std::clamp(wrapped * 0.5f, -kHalfPiClamp, kHalfPiClamp);
    const float x = half / (2.0f * kPi);
    const float sine = PolySin2Pi(x);
    // cos(2 pi x) equals sin(2 pi (0.25 - |x|)), so the sine polynomial serves for both.
    const float cosine = PolySin2Pi(0.25f - std::fabs(x));
    return cosine != 0.0f ? sine / cosine : 0.0f;
}

// Keeps a divisor at least 0.000001 from zero without changing its sign, so dividing by w stays
// finite near half turns.
float SafeW(float w) { return std::fabs(w) < 0.000001f ? (std::signbit(w) ? -0.000001f : 0.000001f) : w; }

float Length(const float4& v) { return Length3(v); }

// A rotation of `angle` about the unit `axis`, its half-angle sine and cosine by the polynomial.
float4 AxisAngle(const float4& axis, float angle)
{
    // The clamp limits the rotation to just under pi either way.
    float half = std::clamp(angle * 0.5f, -kHalfPiClamp, kHalfPiClamp);
    const float x = half / (2.0f * kPi);
    const float s = PolySin2Pi(x);
    const float c = PolySin2Pi(0.25f - std::fabs(x));
    return F4(axis.x * s, axis.y * s, axis.z * s, c);
}

// Removes the parent's global rotation from the node's, so both globals must be current. Only the
// rotation is written; translation and scale stay.
void SetLocalRotationFromGlobal(const Skeleton& skeleton, const SkeletonPose& global, SkeletonPose& local, int32_t i)
{
    const int32_t p = Parent(skeleton, i);
    local.transforms[i].q =
        p < 0 ? global.transforms[i].q : QuatNormalize(QuatMul(QuatConj(global.transforms[p].q), global.transforms[i].q));
}
} // namespace

// sin(2 pi x), with x in turns. Callers fold x into -0.25 to 0.25 first; at 0.25 the polynomial
// gives about 1.
float PolySin2Pi(float x)
{
    const float x2 = x * x;
    return x * (6.283185f + x2 * (-41.34166f + x2 * (81.60182f + x2 * (-76.56862f + x2 * 39.657032f))));
}

void PolySinCosHalf(float angle, float& sine, float& cosine)
{
    // Half the angle in turns: 0.15915494 is 1 / (2 pi).
    const float h = angle * 0.5f * 0.15915494f;
    auto round = [](float u) {
        // Adding and subtracting 2^23 with the sign of u leaves no fraction bits, which rounds u
        // to the nearest whole turn. Reassociating the two operations would cancel the rounding.
        const float c = std::copysign(8388608.0f, u);
        return (u + c) - c;
    };
    // The sine is taken as a cosine a quarter turn later, so both results share one folding. For
    // angle pi, h is 0.25 and a is 0: sine PolySin2Pi(0.25) = 1, cosine PolySin2Pi(0) = 0.
    const float a = h - 0.25f;
    sine = PolySin2Pi(0.25f - std::fabs(a - round(a)));
    cosine = PolySin2Pi(0.25f - std::fabs(h - round(h)));
}

float PolyAtan(float y)
{
    // The polynomial only sees values from -1 to 1; larger ones go through atan(y) = ±pi / 2 -
    // atan(1 / y). For y = 2 that is 1.5708 - 0.4636 = 1.1071.
    const bool inverted = std::fabs(y) > 1.0f;
    const float t = inverted ? 1.0f / y : y;
    const float t2 = t * t;
    const float p =
        t * (0.99999946f +
             t2 * (-0.3332646f +
                   t2 * (0.19881524f + t2 * (-0.13487266f + t2 * (0.08387136f + t2 * (-0.037013143f + t2 * 0.007862508f))))));
    if (!inverted)
        return p;
    return (y > 0.0f ? kPi * 0.5f : -kPi * 0.5f) - p;
}

float PolyAcos(float x)
{
    x = std::clamp(x, -1.0f, 1.0f);
    if (x == 0.0f)
        return kPi * 0.5f;
    const float a = PolyAtan(std::sqrt(1.0f - x * x) / std::fabs(x));
    return x > 0.0f ? a : kPi - a;
}

// A component near 0 gets reciprocal 0 instead of infinity, so RelativeTransform yields 0 on a
// collapsed axis rather than NaN.
float4 ScaleReciprocal(const float4& s)
{
    auto r = [](float v) { return std::fabs(v) < 1e-9f ? 0.0f : 1.0f / v; };
    return F4(r(s.x), r(s.y), r(s.z), r(s.w));
}

// The child's offset is scaled, then rotated, then moved by the parent. Scales multiply per
// component, so no shear is represented, and the rotation product is not renormalised.
xform ComposeTransform(const xform& parent, const xform& child)
{
    xform x;
    x.t = parent.t + QuatRotate(parent.q, parent.s * child.t);
    x.t.w = 0.0f;
    x.q = QuatMul(parent.q, child.q);
    x.s = parent.s * child.s;
    return x;
}

// Undoes ComposeTransform in reverse order, as long as no parent scale is near 0. With an
// unrotated parent at x = 1 and scale 2, a child at 3 composes to 7, and (7 - 1) * 0.5 is 3 again.
xform RelativeTransform(const xform& parent, const xform& global)
{
    const float4 inverseScale = ScaleReciprocal(parent.s);
    const float4 conj = QuatConj(parent.q);
    xform x;
    x.t = QuatRotate(conj, global.t - parent.t) * inverseScale;
    x.t.w = 0.0f;
    x.q = QuatMul(conj, global.q);
    x.s = global.s * inverseScale;
    return x;
}

void ComputeGlobalChain(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global, int32_t i,
                        int32_t stop)
{
    ChainBuffer buffer(skeleton.NodeCount());
    int32_t* chain = buffer.Data();
    const uint32_t n = ChainUp(skeleton, i, stop, chain);
    // The chain is stored nearest first, so it is walked backwards: each parent's global must be
    // ready before its child is composed. Nodes branching off the chain keep their old globals.
    for (uint32_t k = n; k-- > 0;)
    {
        const int32_t node = chain[k];
        const int32_t p = Parent(skeleton, node);
        global.transforms[node] =
            p < 0 ? local.transforms[node] : ComposeTransform(global.transforms[p], local.transforms[node]);
    }
}

void ComputeLocalChain(const Skeleton& skeleton, const SkeletonPose& global, SkeletonPose& local, int32_t i,
                       int32_t stop)
{
    ChainBuffer buffer(skeleton.NodeCount());
    int32_t* chain = buffer.Data();
    const uint32_t n = ChainUp(skeleton, i, stop, chain);
    // Children come first, so a parent's global is read before its own entry is written, even if
    // both arguments are one pose.
    for (uint32_t k = 0; k < n; ++k)
    {
        const int32_t node = chain[k];
        const int32_t p = Parent(skeleton, node);
        local.transforms[node] =
            p < 0 ? global.transforms[node] : RelativeTransform(global.transforms[p], global.transforms[node]);
    }
}

// Updates rotations alone and normalises at every step, so rounding does not build up along a long
// chain. Global translations and scales are left as they were.
void ComputeGlobalRotationChain(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global, int32_t i,
                                int32_t stop)
{
    ChainBuffer buffer(skeleton.NodeCount());
    int32_t* chain = buffer.Data();
    const uint32_t n = ChainUp(skeleton, i, stop, chain);
    for (uint32_t k = n; k-- > 0;)
    {
        const int32_t node = chain[k];
        const int32_t p = Parent(skeleton, node);
        global.transforms[node].q = p < 0 ? local.transforms[node].q
                                          : QuatNormalize(QuatMul(global.transforms[p].q, local.transforms[node].q));
    }
}

void ComputeLocalRotationChain(const Skeleton& skeleton, const SkeletonPose& global, SkeletonPose& local, int32_t i,
                               int32_t stop)
{
    ChainBuffer buffer(skeleton.NodeCount());
    int32_t* chain = buffer.Data();
    const uint32_t n = ChainUp(skeleton, i, stop, chain);
    for (uint32_t k = 0; k < n; ++k)
        SetLocalRotationFromGlobal(skeleton, global, local, chain[k]);
}

float4 GlobalRotationFromLocal(const Skeleton& skeleton, const SkeletonPose& local, int32_t i)
{
    float4 c = local.transforms[i].q;
    uint32_t steps = 0;
    for (int32_t p = Parent(skeleton, i); p >= 0 && steps < skeleton.NodeCount(); p = Parent(skeleton, p), ++steps)
    {
        // A mirrored parent scale reverses the sense of rotations beneath it. With only x
        // negative, the y and z components of c flip and x stays. The sizes of the scales do not
        // matter here.
        const float4 sign = SignFactors(local.transforms[p].s);
        const float4 adjusted = F4(c.x * sign.y * sign.z, c.y * sign.x * sign.z, c.z * sign.x * sign.y, c.w);
        c = QuatMul(local.transforms[p].q, adjusted);
    }
    return c;
}

// With duplicate identifiers the lowest index wins; -1 means not found.
int32_t FindNodeByID(const Skeleton& skeleton, uint32_t id)
{
    for (uint32_t i = 0; i < skeleton.NodeCount(); ++i)
        if (skeleton.ids[i] == id)
            return static_cast<int32_t>(i);
    return -1;
}

// `out` needs one entry per node of `from`; nodes whose identifier `to` lacks get -1. Each lookup
// is a linear search, so the cost is the product of the two node counts.
void BuildNodeRemap(int32_t* out, const Skeleton& from, const Skeleton& to)
{
    for (uint32_t i = 0; i < from.NodeCount(); ++i)
        out[i] = FindNodeByID(to, from.ids[i]);
}

void InvertNodeRemap(int32_t* out, const int32_t* remap, const Skeleton& from, const Skeleton& to)
{
    // `out` is indexed by the nodes of `to`, and those nothing maps to stay -1. The last duplicate
    // wins: for three target nodes, remap {2, -1, 0, 2} gives {2, -1, 3}.
    std::fill(out, out + to.NodeCount(), -1);
    for (uint32_t k = 0; k < from.NodeCount(); ++k)
        if (remap[k] >= 0 && static_cast<uint32_t>(remap[k]) < to.NodeCount())
            out[remap[k]] = static_cast<int32_t>(k);
}

MaskCopy* CreateMaskCopy(uint32_t count, const uint64_t* source, memory::Allocator& allocator)
{
    auto* record = static_cast<MaskCopy*>(allocator.Allocate(sizeof(MaskCopy), 8));
    if (record == nullptr)
        return nullptr;
    new (record) MaskCopy();
    if (!memory::AllocateArray(allocator, record->elements, count, 8))
    {
        allocator.Deallocate(record);
        return nullptr;
    }
    // `source` must hold at least `count` values. The record keeps its own copy, so the source may
    // change afterwards.
    std::copy(source, source + record->elements.size(), record->elements.begin());
    return record;
}

void DestroyMaskCopy(MaskCopy* record, memory::Allocator& allocator)
{
    if (record == nullptr)
        return;
    memory::DeallocateArray(allocator, record->elements);
    allocator.Deallocate(record);
}

// Only the local rotation changes; globals from node i down need recomputing before they are read.
float4 RotationFromAxesParameters(const Skeleton& skeleton, SkeletonPose& local, const float4& parameters, int32_t i)
{
    const float4 rotation = AxesRotation(skeleton, parameters, i);
    local.transforms[i].q = rotation;
    return rotation;
}

float4 AxesRotation(const Skeleton& skeleton, const float4& parameters, int32_t i)
{
    const LimitedAxes* axes = AxesOf(skeleton, i);
    float4 rotation;
    if (axes == nullptr)
    {
        // Without an axes record the parameters are half-angle tangents: the vector part over a
        // scalar part of 1.
        rotation = QuatNormalize(F4(parameters.x, parameters.y, parameters.z, 1.0f));
    }
    else
    {
        float4 r;
        if (axes->type == 3)
        {
            // Euler angles in radians, applied x first: qz * qy * qx.
            float sx, cx, sy, cy, sz, cz;
            PolySinCosHalf(parameters.x, sx, cx);
            PolySinCosHalf(parameters.y, sy, cy);
            PolySinCosHalf(parameters.z, sz, cz);
            r = QuatMul(QuatMul(F4(0, 0, sz, cz), F4(0, sy, 0, cy)), F4(sx, 0, 0, cx));
        }
        else
        {
            const float4 sign = SignFactors(axes->sign);
            const float hx = HalfAngleTangent(AngleFromParameter(parameters.x, axes->min.x, axes->max.x)) * sign.x;
            const float hy = HalfAngleTangent(AngleFromParameter(parameters.y, axes->min.y, axes->max.y)) * sign.y;
            const float hz = HalfAngleTangent(AngleFromParameter(parameters.z, axes->min.z, axes->max.z)) * sign.z;
            // Type 1 is the product of the y-z swing and the x twist with the twist applied first;
            // type 2 applies the swing first. The cross terms come from multiplying the two out
            // with w = 1. For hx = hy = 1 and hz = 0, type 1 gives (1, 1, -1, 1) and type 2 gives
            // (1, 1, 1, 1).
            if (axes->type == 1)
                r = F4(hx, hy + hx * hz, hz - hx * hy, 1.0f);
            else if (axes->type == 2)
                r = F4(hx, hy - hx * hz, hz + hx * hy, 1.0f);
            else
                r = F4(hx, hy, hz, 1.0f);
            r = QuatNormalize(r);
        }
        rotation = QuatNormalize(QuatMul(QuatMul(axes->preQ, r), QuatConj(axes->postQ)));
    }
    return rotation;
}

float4 AxesParametersFromRotation(const Skeleton& skeleton, const SkeletonPose& local, int32_t i)
{
    return AxesParametersOf(skeleton, local.transforms[i].q, i);
}

float4 AxesParametersOf(const Skeleton& skeleton, const float4& q, int32_t i)
{
    const LimitedAxes* axes = AxesOf(skeleton, i);
    if (axes == nullptr)
    {
        const float w = SafeW(q.w);
        return F4(q.x / w, q.y / w, q.z / w, 0.0f);
    }
    // Strips the pre and post rotations that AxesRotation wraps around r.
    const float4 r = QuatMul(QuatMul(QuatConj(axes->preQ), q), axes->postQ);
    float4 angles;
    if (axes->type == 3)
    {
        // The Euler angles of r = qz * qy * qx; at the pole z is 0 and x carries the rest.
        const float x = r.x, y = r.y, z = r.z, w = r.w;
        const float pole = 2.0f * (x * z - w * y);
        // Rounding can push the sine slightly past 1, where asin would return NaN.
        const float pitch = std::asin(std::clamp(2.0f * (w * y - x * z), -1.0f, 1.0f));
        if (pole * pole < 0.99999595f)
            angles = F4(std::atan2(2.0f * (y * z + w * x), w * w - x * x - y * y + z * z), pitch,
                        std::atan2(2.0f * (x * y + w * z), w * w + x * x - y * y - z * z), 0.0f);
        else
            angles = F4(2.0f * std::atan2(x, w), pitch, 0.0f, 0.0f);
    }
    else
    {
        const float w = SafeW(r.w);
        const float vx = r.x / w, vy = r.y / w, vz = r.z / w;
        // Solves the cross terms of types 1 and 2 for the separate tangents. The type 1 result (1,
        // 1, -1) has a = 1 and d = 2, so y is (1 + 1) / 2 = 1 and z is (-1 + 1) / 2 = 0. Other
        // types have no cross terms: a = 0 leaves y and z as they are.
        const float a = axes->type == 1 ? vx : axes->type == 2 ? -vx : 0.0f;
        const float d = 1.0f + a * a;
        const float4 h = F4(vx, (vy - a * vz) / d, (vz + a * vy) / d, 0.0f) * SignFactors(axes->sign);
        angles = F4(2.0f * std::atan(h.x), 2.0f * std::atan(h.y), 2.0f * std::atan(h.z), 0.0f);
    }
    return F4(ParameterFromAngle(angles.x, axes->min.x, axes->max.x),
              ParameterFromAngle(angles.y, axes->min.y, axes->max.y),
              ParameterFromAngle(angles.z, axes->min.z, axes->max.z), 0.0f);
}

// Turns `rotation` by the shortest arc that brings its x axis, seen through postQ, onto that of
// `reference`. The arc multiplies on the left because both directions are in the space the
// rotations map into.
float4 AlignAxisDirection(const Skeleton& skeleton, const float4& reference, const float4& rotation, int32_t i)
{
    const LimitedAxes* axes = AxesOf(skeleton, i);
    const float4 post = axes != nullptr ? axes->postQ : QuatIdentity();
    const float4 xAxis = F4(1, 0, 0, 0);
    const float4 u = QuatRotate(QuatNormalize(QuatMul(reference, post)), xAxis);
    const float4 v = QuatRotate(QuatNormalize(QuatMul(rotation, post)), xAxis);
    return QuatNormalize(QuatMul(QuatArc(v, u), rotation));
}

void SolveLimb(const Skeleton& skeleton, int32_t top, int32_t middle, int32_t end, const float4& goal,
               SkeletonPose& local, SkeletonPose& global, float weight)
{
    const float w = std::clamp(weight, 0.0f, 1.0f);
    const float4 topStart = local.transforms[top].q;
    const float4 middleStart = local.transforms[middle].q;

    // Keeps x, drops y and takes 90% of z before the solve. The globals from the middle down must
    // follow, since the lengths below are measured from them.
    const float4 reduced = AxesParametersFromRotation(skeleton, local, middle) * F4(1.0f, 0.0f, 0.9f, 0.0f);
    RotationFromAxesParameters(skeleton, local, reduced, middle);
    ComputeGlobalChain(skeleton, local, global, end, middle);

    const float4 topAt = global.transforms[top].t;
    const float4 middleAt = global.transforms[middle].t;
    const float4 endAt = global.transforms[end].t;
    const float a = Length(middleAt - topAt);
    const float b = Length(endAt - middleAt);
    const float c = Length(endAt - topAt);
    const float d = Length(goal - topAt);
    if (a > 0.0f && b > 0.0f)
    {
        const float cosNow = std::clamp((a * a + b * b - c * c) / (2.0f * a * b), -1.0f, 1.0f);
        // Law of cosines for the inner angle at the middle node. The clamp makes a goal out of
        // reach straighten the limb and one too close fold it.
        const float cosWant = std::clamp((a * a + b * b - d * d) / (2.0f * a * b), -1.0f, 1.0f);
        const float4 axis = Normalize3(Cross3(middleAt - topAt, endAt - middleAt));
        if (Dot3(axis, axis) > 0.0f)
        {
            // A positive turn about this axis closes the joint. With a = b = 1, an inner angle of
            // 90 degrees and a goal at distance 1, the wanted angle is 60 and the bend is 30. A
            // straight limb has no bend axis and is left alone.
            const float4 bend = AxisAngle(axis, PolyAcos(cosNow) - PolyAcos(cosWant));
            global.transforms[middle].q = QuatNormalize(QuatMul(bend, global.transforms[middle].q));
            SetLocalRotationFromGlobal(skeleton, global, local, middle);
        }
    }
    const float4 middleSolved = AlignSign(middleStart, local.transforms[middle].q);
    // Blends the middle first, so the arc below aims the end position that the blended joint
    // really gives.
    local.transforms[middle].q = QuatNormalize(middleStart + (middleSolved - middleStart) * w);
    ComputeGlobalChain(skeleton, local, global, end, middle);

    const float4 arc = QuatArc(global.transforms[end].t - topAt, goal - topAt);
    global.transforms[top].q = QuatNormalize(QuatMul(arc, global.transforms[top].q));
    SetLocalRotationFromGlobal(skeleton, global, local, top);
    const float4 topSolved = local.transforms[top].q;
    const float4 start = AlignSign(topSolved, topStart);
    // The top returns to its start by (1 - w)^4, much faster than the middle: at weight 0.5 the
    // middle is halfway but the top keeps only 6.25% of its start. At 0 both return to their start
    // rotations.
    const float rest = (1.0f - w) * (1.0f - w);
    local.transforms[top].q = QuatNormalize(topSolved + (start - topSolved) * (rest * rest));
    ComputeGlobalChain(skeleton, local, global, end, top);
}

void StretchLimb(int32_t top, int32_t middle, int32_t end, const float4& goal, float stretch, SkeletonPose& local,
                 const SkeletonPose& global)
{
    // Written as a negated comparison so that NaN also leaves here; the tests below do the same.
    if (!(stretch > 0.0f))
        return;
    const float4 topAt = global.transforms[top].t;
    const float length = Length(global.transforms[middle].t - topAt) +
                         Length(global.transforms[end].t - global.transforms[middle].t);
    if (!(length > 0.0f))
        return;
    const float ratio = Length(goal - topAt) / length;
    if (!(ratio > 1.0f - stretch))
        return;
    // k rises from 0 at ratio 1 - stretch to 1 at 1 + stretch, and squaring it eases the start.
    // With stretch 0.1, a ratio of 1 gives k = 0.5 and factor 1.025; a ratio of 1.1 gives factor
    // 1.1, just enough to reach the goal.
    const float k = std::clamp((ratio - (1.0f - stretch)) / (2.0f * stretch), 0.0f, 1.0f);
    const float factor = 1.0f + stretch * k * k;
    local.transforms[middle].t = local.transforms[middle].t * factor;
    local.transforms[end].t = local.transforms[end].t * factor;
}

void TurnLimbToHint(const Skeleton& skeleton, int32_t top, int32_t middle, int32_t end, const float4& hint,
                    SkeletonPose& local, SkeletonPose& global, float weight, float threshold)
{
    const float4 topAt = global.transforms[top].t;
    const float4 n = Normalize3(global.transforms[end].t - topAt);
    if (Dot3(n, n) == 0.0f)
        return;
    const float4 m = global.transforms[middle].t - topAt;
    const float4 h = hint - topAt;
    // The parts of the middle and hint offsets at right angles to the top-to-end line. Turning one
    // onto the other spins the limb about that line, so the end node stays where it is.
    const float4 A = m - n * Dot3(m, n);
    const float4 H = h - n * Dot3(h, n);
    const float lengthA = Length(A);
    const float lengthH = Length(H);
    if (lengthA == 0.0f || lengthH == 0.0f)
        return;
    // A nearly straight limb has no dependable bend direction, so nothing turns until the middle
    // stands off the line by more than this share of the limb's length.
    const float limit = threshold * (Length(m) + Length(global.transforms[end].t - global.transforms[middle].t));
    if (!(lengthA > limit))
        return;
    // Fades in between one and two limits: with limit 0.1 and lengthA 0.15, f is half the weight.
    // At limit 0 the first branch is taken, which avoids 0 / 0.
    const float f = weight * (lengthA > 2.0f * limit ? 1.0f : 1.0f - (2.0f * limit - lengthA) / (2.0f * limit - limit));
    // Scaling only the cross product scales the tangent of the half angle, not the angle: f = 0.5
    // on a 90 degree turn gives about 53 degrees.
    const float4 c = Cross3(A, H) * f;
    const float4 turn = QuatNormalize(F4(c.x, c.y, c.z, Dot3(A, H) + lengthA * lengthH));
    global.transforms[top].q = QuatNormalize(QuatMul(turn, global.transforms[top].q));
    SetLocalRotationFromGlobal(skeleton, global, local, top);
    ComputeGlobalChain(skeleton, local, global, end, top);
}
} // namespace movrel
