/*
 * Turns a polyline into one triangle strip written straight into a caller's buffer. Build maps the
 * points into build space and has PrepareSegments fill per-point scratch arrays with lengths, side
 * directions and mitres. It then walks the points in order, sampling width and colour and writing
 * vertex pairs through Emitter, with EmitCorner and EmitCap supplying the rounded parts. The
 * buffer must be sized beforehand with LineVertexCount, whose arithmetic has to stay in step with
 * the loops that emit, because nothing checks the cursor against an end. Lighting data changes the
 * bytes written per vertex but not the number of vertices.
 */
#include "Runtime/Lines/LineGeometryBuilder.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include "Runtime/Foundation/Math/Vector2.h"
#include "Runtime/Foundation/Math/Vector4.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"

uint32_t LineVertexCount(const LineParameters& parameters, uint32_t pointCount, bool loop)
{
    // Returns before the subtractions below, which are unsigned and would wrap for an open line of
    // fewer than 2 points.
    if (pointCount < 2)
        return 0;
    const uint32_t corners = uint32_t(std::max(parameters.numCornerVertices, 0));
    const uint32_t interior = loop ? pointCount - 1 : pointCount - 2;
    // An open line of 3 points with 2 corner and 1 cap vertices counts 6 + 4 + 12 = 22. Build
    // writes the same: 6 for each of the two caps, 2 for each end pair and 6 for the one joint.
    const uint32_t caps = !loop && parameters.numCapVertices >= 1 ? 4u * uint32_t(parameters.numCapVertices) + 8u : 0u;
    return 2 * pointCount + 2 * corners * interior + caps;
}

namespace
{
float Channel(const ColorRGBAf& c, int channel)
{
    return channel == 0 ? c.r : channel == 1 ? c.g : channel == 2 ? c.b : c.a;
}

// One kind of key (colour channels or alpha) at the 16-bit time T.
float EvaluateKeys(const Gradient& gradient, int count, const uint16_t* times, int channel, float t, float start)
{
    // A kind with fewer than two keys is not read at all; the caller's fallback is the answer.
    if (count < 2)
        return start;
    float T = t * 65535.0f;
    // Outside the keyed range the first or last key holds, so the searches below need no case for
    // it.
    T = std::clamp(T, float(times[0]), float(times[count - 1]));
    // Stepped mode takes the first key at or after T without blending: with keys at 0 and 65535, t
    // = 0.5 already gives the second key.
    if (gradient.m_Mode != 0)
    {
        if (!(T > float(times[0])))
            return Channel(gradient.m_Keys[0], channel);
        for (int k = 1; k < count; ++k)
            if (float(times[k]) >= T)
                return Channel(gradient.m_Keys[k], channel);
        return Channel(gradient.m_Keys[count - 1], channel);
    }
    int k = 1;
    // Stops at the last key at the latest, so k - 1 and k are both valid indices.
    while (k < count - 1 && float(times[k]) < T)
        ++k;
    const float a = Channel(gradient.m_Keys[k - 1], channel);
    const float b = Channel(gradient.m_Keys[k], channel);
    // The lower bound on the divisor keeps two keys with the same time from dividing by zero.
    const float f = std::min((T - float(times[k - 1])) / std::max(float(times[k]) - float(times[k - 1]), 1e-6f), 1.0f);
    return a + f * (b - a);
}

// Squared length under which a segment is taken to have no direction of its own. It also serves as
// the floor of the total length.
constexpr float kDegenerateSqr = 2.2555480e-5f;

Vector2f Normalise2(const Vector2f& v)
{
    const float length = std::sqrt(v.x * v.x + v.y * v.y);
    // A zero vector comes back unchanged instead of becoming NaN.
    return length > 0.0f ? Vector2f(v.x / length, v.y / length) : v;
}

Vector2f Rotate(const Vector2f& v, float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    return Vector2f(v.x * c - v.y * s, v.x * s + v.y * c);
}

float SignedAtLeast(float c)
{
    // Keeps the sign while moving the value away from zero, so 0.002 becomes 0.01 and -0.002
    // becomes -0.01.
    const float magnitude = std::max(std::fabs(c), 0.01f);
    return c < 0.0f ? -magnitude : magnitude;
}

// Views into the single block that Build owns, each with room for count entries. side[i] belongs
// to the segment that ends at point i (side[0] uses the first segment), while miter[k] belongs to
// point k + 1, so only the first count - 2 mitres are filled.
struct Scratch
{
    Vector4f* points;
    float* length;
    float* ratio;
    Vector2f* side;
    Vector2f* miter;
    uint32_t count;
};

// Writes vertices one after another and advances the cursor. SetPoint must come before the
// vertices of a point, and SetTangentSource before those that need a new tangent, because Vertex
// reuses whatever was set last. The output matrix is held by reference and has to outlive the
// emitter.
class Emitter
{
public:
    Emitter(uint8_t* cursor, const LineParameters& parameters, const Matrix4x4f& output)
        : m_Cursor(cursor), m_Output(output), m_Lit(parameters.generateLightingData), m_Normal(output.GetAxisZ())
    {
    }
    void SetPoint(ColorRGBA32 color, float u, float z)
    {
        m_Color = color;
        m_U = u;
        m_Z = z;
    }
    void SetTangentSource(const Vector2f& e) { m_TangentSource = e; }
    void Vertex(const Vector2f& xy, float v)
    {
        // The layout is the order of these writes: 12 + 4 + 8 = 24 bytes plain, and 12 more for
        // the normal and 16 for the tangent make 52 when lit. Reordering or resizing one breaks
        // the stride and the registered vertex format.
        const Vector3f position = m_Output.MultiplyPoint3(Vector3f(xy.x, xy.y, m_Z));
        Write(&position, 12);
        if (m_Lit)
            Write(&m_Normal, 12);
        Write(&m_Color, 4);
        const float uv[2] = {m_U, v};
        Write(uv, 8);
        if (m_Lit)
        {
            const Vector3f t = m_Output.MultiplyVector3(Vector3f(m_TangentSource.y, m_TangentSource.x, 0.0f));
            const float tangent[4] = {t.x, t.y, t.z, 1.0f};
            Write(tangent, 16);
        }
    }
    uint8_t* End() const { return m_Cursor; }

private:
    void Write(const void* data, size_t bytes)
    {
        std::memcpy(m_Cursor, data, bytes);
        m_Cursor += bytes;
    }
    uint8_t* m_Cursor;
    const Matrix4x4f& m_Output;
    bool m_Lit;
    Vector3f m_Normal;
    ColorRGBA32 m_Color;
    float m_U = 0.0f;
    float m_Z = 0.0f;
    Vector2f m_TangentSource{1, 0};
};

// Fills every scratch array and returns the line's length in build space. Sides are finished in a
// first pass and mitres computed in a second, since a short segment also rewrites the side of the
// point before it.
float PrepareSegments(Scratch& s, const LineParameters& parameters, const Matrix4x4f& input, const Vector3f* positions, uint32_t pointCount,
                      bool loop)
{
    const uint32_t n = s.count;
    if (loop)
    {
        // A closed line is padded with a neighbour at each end so that each point it draws is
        // interior. Stored points A B C (pointCount 4, n 6) become C A B C A B.
        for (uint32_t k = 0; k + 1 < pointCount; ++k)
            s.points[k + 1] = input.MultiplyVector4(Vector4f(positions[k], 1.0f));
        s.points[0] = s.points[pointCount - 1];
        s.points[pointCount] = s.points[1];
        // With a single stored position there is no second one to wrap to, so the first is used
        // again.
        s.points[pointCount + 1] = s.points[2 <= pointCount - 1 ? 2 : 1];
    }
    else
        for (uint32_t k = 0; k < pointCount; ++k)
            s.points[k] = input.MultiplyVector4(Vector4f(positions[k], 1.0f));

    const float width = parameters.widthMultiplier;
    const float inverse = 1.0f / (2.0f * width);
    const bool facesTransform = parameters.alignment == kLineAlignmentTransformZ;
    Vector4f lastValid(1, 0, 0, 0);
    float total = 0.0f;
    for (uint32_t i = 0; i < n; ++i)
    {
        // Point 0 has no segment before it and borrows the one between points 0 and 1.
        const uint32_t j = std::max(i, 1u);
        const Vector4f& a = s.points[j - 1];
        const Vector4f& b = s.points[j];
        Vector4f d(a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w);
        const float lengthSqr = d.x * d.x + d.y * d.y + d.z * d.z + d.w * d.w;
        const float length = std::sqrt(lengthSqr);
        // Only real segments add to the length. In C A B C A B these are entries 2 to 4, that is
        // A-B, B-C and C-A; the padding would otherwise count sides twice.
        const bool counts = loop ? (i >= 2 && i + 2 <= n) : i >= 1;
        s.length[i] = counts ? length : 0.0f;
        total += s.length[i];
        s.ratio[i] = std::sqrt(d.x * d.x + d.y * d.y) * inverse;
        // A segment of coinciding points takes the direction of the next one if that is long
        // enough, else the last good direction, which starts as the x axis.
        if (lengthSqr < kDegenerateSqr)
        {
            bool found = false;
            if (j + 1 < n)
            {
                const Vector4f& c = s.points[j + 1];
                const Vector4f forward(b.x - c.x, b.y - c.y, b.z - c.z, b.w - c.w);
                if (forward.x * forward.x + forward.y * forward.y + forward.z * forward.z + forward.w * forward.w >= kDegenerateSqr)
                {
                    d = forward;
                    lastValid = forward;
                    found = true;
                }
            }
            if (!found)
                d = lastValid;
        }
        else
            lastValid = d;
        const Vector4f& p = s.points[i];
        // In camera space the point itself is the view direction, so the side stands across both
        // it and the segment. For a transform-facing line dz is 0 and the side reduces to the
        // segment turned a quarter in the x-y plane.
        Vector3f normal = facesTransform ? Vector3f(p.x, p.y, -1.0f) : Vector3f(p.x, p.y, p.z);
        normal = Vector3f(SignedAtLeast(normal.x), SignedAtLeast(normal.y), SignedAtLeast(normal.z));
        const float dz = facesTransform ? 0.0f : d.z;
        s.side[i] = Normalise2(Vector2f(normal.y * dz - normal.z * d.y, normal.z * d.x - normal.x * dz));
        if (i >= 1 && length < 2.0f * width && !(loop && i + 2 >= n))
        {
            // On segments shorter than twice the width the two end sides are drawn towards their
            // mean, which softens the twist between them. With width 1 and a flat length of 1.5,
            // ratio is 0.75 and f is 0.5, so each side moves halfway; at a length of 1 or less
            // both become the mean.
            const float f = 2.0f * std::max(s.ratio[i] - 0.5f, 0.0f);
            const Vector2f mid((s.side[i - 1].x + s.side[i].x) * 0.5f, (s.side[i - 1].y + s.side[i].y) * 0.5f);
            s.side[i - 1] = Normalise2(Vector2f(mid.x + f * (s.side[i - 1].x - mid.x), mid.y + f * (s.side[i - 1].y - mid.y)));
            s.side[i] = Normalise2(Vector2f(mid.x + f * (s.side[i].x - mid.x), mid.y + f * (s.side[i].y - mid.y)));
        }
    }
    if (n > 2)
        for (uint32_t k = 0; k + 2 < n; ++k)
        {
            const Vector2f s1 = s.side[k + 1];
            const Vector2f s2 = s.side[k + 2];
            // The longest mitre allowed, in half widths: between 1 and 3, growing with the ratio
            // of length to width.
            const float limit = std::max(1.0f, 3.0f * std::clamp(s.ratio[k], 0.0f, 1.0f));
            // Slope of the edge at right angles to the side. The clamp turns the infinite slope of
            // a vertical edge into a usable number.
            const float m1 = std::clamp(-s1.x / s1.y, -100000.0f, 100000.0f);
            const float m2 = std::clamp(-s2.x / s2.y, -100000.0f, 100000.0f);
            Vector2f miter(-s1.x, -s1.y);
            if (!(std::fabs(m1 - m2) < 1e-5f))
            {
                const float b1 = -s1.y + m1 * s1.x;
                const float b2 = -s2.y + m2 * s2.x;
                // Intersects the two edges offset by -s1 and -s2. For s1 = (0, 1) and s2 = (1, 0),
                // m1 is 0 and m2 is clamped to -100000, which gives a point very near (-1, -1),
                // the corner of a right-angled joint.
                const float qx = (b2 - b1) / (m1 - m2);
                const float qy = b1 + m1 * qx;
                const Vector2f diff(s2.x - s1.x, s2.y - s1.y);
                const Vector2f sum(s1.x + s2.x, s1.y + s2.y);
                // Fades the mitre back to -s1 when the sides are nearly equal or nearly opposite,
                // where the intersection is ill-conditioned. Full weight is reached at a squared
                // difference and sum of 0.02.
                const float w = std::min(std::clamp(50.0f * SqrMagnitude(diff), 0.0f, 1.0f), std::clamp(50.0f * SqrMagnitude(sum), 0.0f, 1.0f));
                miter = Vector2f(w * (qx + s1.x) - s1.x, w * (qy + s1.y) - s1.y);
            }
            const float miterLength = Magnitude(miter);
            if (miterLength > limit)
                miter = miter * (limit / miterLength);
            s.miter[k] = miter;
        }
    // Never zero, so Build can divide by it even when all points coincide.
    return std::max(total, kDegenerateSqr);
}

// Sweeps half a turn from side to -side in caps + 1 steps and pairs each rim point with the
// centre. 2 cap vertices give steps of 60 degrees and 4 pairs, so 8 vertices per cap.
void EmitCap(Emitter& out, const Vector2f& centre, const Vector2f& side, float h, int caps, bool endFlag, float z)
{
    // Reverses both the sweep and the order within each pair; the two must change together to keep
    // the winding.
    const bool flip = endFlag != (z > 0.0f);
    float step = 3.14159265f / float(caps + 1);
    if (flip)
        step = -step;
    out.SetTangentSource(side);
    for (int k = 0; k <= caps + 1; ++k)
    {
        const Vector2f offset = Rotate(side, float(k) * step);
        const Vector2f rim(centre.x + offset.x * h, centre.y + offset.y * h);
        const float v = float(k) / float(caps + 1);
        if (flip)
        {
            out.Vertex(centre, 0.5f);
            out.Vertex(rim, v);
        }
        else
        {
            out.Vertex(rim, v);
            out.Vertex(centre, 0.5f);
        }
    }
}

// Fans the outer edge of a joint around its inner mitre point, writing corners + 1 pairs. It needs
// corners of at least 1, as it divides by it, and an interior point, as it reads side[i + 1] and
// miter[i - 1].
void EmitCorner(Emitter& out, const Scratch& s, uint32_t i, const Vector2f& p, float h, int corners, float z)
{
    const Vector2f s1 = s.side[i];
    const Vector2f s2 = s.side[i + 1];
    float a = std::atan2(s2.y, s2.x) - std::atan2(s1.y, s1.x);
    // Takes the shorter way round: from 170 to -170 degrees the raw difference is -340, which
    // becomes 20.
    if (a < -3.14159265f)
        a += 6.2831853f;
    else if (a > 3.14159265f)
        a -= 6.2831853f;
    // Chooses which side of the point is the inside of the turn; the mitre lies on the -side edge,
    // so a positive turn negates it.
    float g = a >= 0.0f ? -1.0f : 1.0f;
    if (z > 0.0f)
        g = -g;
    const Vector2f& miter = s.miter[i - 1];
    const Vector2f inner(p.x + g * miter.x * h, p.y + g * miter.y * h);
    for (int k = 0; k <= corners; ++k)
    {
        const Vector2f r = Rotate(s1, float(k) * a / float(corners));
        const Vector2f outer(inner.x + g * 2.0f * h * r.x, inner.y + g * 2.0f * h * r.y);
        // Whichever of the two lies on the -side edge goes first with v = 1, matching the order of
        // the mitred and end pairs so the strip does not cross over.
        const bool outerFirst = g * 2.0f * h < 0.0f;
        const Vector2f& first = outerFirst ? outer : inner;
        const Vector2f& second = outerFirst ? inner : outer;
        out.SetTangentSource(Vector2f(second.x - first.x, second.y - first.y));
        out.Vertex(first, 1.0f);
        out.Vertex(second, 0.0f);
    }
}
}  // namespace

ColorRGBA32 EvaluateGradientColor32(const Gradient& gradient, float t)
{
    ColorRGBAf c(1, 1, 1, 1);
    // Colour and alpha keys have separate times and counts but share the slots of m_Keys, alpha
    // living in the a channel.
    c.r = EvaluateKeys(gradient, gradient.m_NumColorKeys, gradient.m_ColorTime, 0, t, 1.0f);
    c.g = EvaluateKeys(gradient, gradient.m_NumColorKeys, gradient.m_ColorTime, 1, t, 1.0f);
    c.b = EvaluateKeys(gradient, gradient.m_NumColorKeys, gradient.m_ColorTime, 2, t, 1.0f);
    c.a = EvaluateKeys(gradient, gradient.m_NumAlphaKeys, gradient.m_AlphaTime, 3, t, 1.0f);
    return PackColorToRGBA32(c);
}

uint8_t* LineGeometryBuilder::Build(uint8_t* cursor, const LineParameters& parameters, const Matrix4x4f& inputMatrix,
                                    const Matrix4x4f& outputMatrix, const Vector3f* positions, uint32_t pointCount, bool loop)
{
    if (pointCount < 2)
        return cursor;
    // The two extra entries hold the wrapped neighbours of a closed line.
    const uint32_t n = loop ? pointCount + 2 : pointCount;
    // One block for every per-point array of the build.
    const size_t bytes = n * (sizeof(Vector4f) + 2 * sizeof(float) + 2 * sizeof(Vector2f));
    dynamic_array<uint8_t> block(kMemTempAlloc);
    // Left uninitialised because PrepareSegments writes everything that is read later; the two
    // mitre entries it skips are not used.
    block.resize_uninitialized(bytes);
    Scratch s;
    s.count = n;
    s.points = reinterpret_cast<Vector4f*>(block.data());
    s.length = reinterpret_cast<float*>(s.points + n);
    s.ratio = s.length + n;
    s.side = reinterpret_cast<Vector2f*>(s.ratio + n);
    s.miter = s.side + n;
    const float total = PrepareSegments(s, parameters, inputMatrix, positions, pointCount, loop);

    AnimationCurveCache curveCache;
    curveCache.Reset();
    AnimationCurve& curve = const_cast<AnimationCurve&>(parameters.widthCurve);
    const int corners = parameters.numCornerVertices;
    const int caps = parameters.numCapVertices;
    const int mode = parameters.textureMode;
    // Undoes the normalisation of raw: repeating gives u = i at point i, tiling gives the distance
    // travelled in build space, and the other modes stay within 0..1.
    const float uScale = mode == kLineTextureRepeatPerSegment ? float(n - 1) : mode == kLineTextureTile ? total : 1.0f;
    Emitter out(cursor, parameters, outputMatrix);
    // Skips the padded neighbours of a closed line, so it draws pointCount points, all of them
    // interior, and never reaches the cap code.
    const uint32_t first = loop ? 1 : 0;
    const uint32_t last = loop ? n - 2 : n - 1;
    float running = 0.0f;
    for (uint32_t i = 0; i < first; ++i)
        running += s.length[i];
    for (uint32_t i = first; i <= last; ++i)
    {
        running += s.length[i];
        const float raw = mode == kLineTextureDistributePerSegment || mode == kLineTextureRepeatPerSegment ? float(i) / float(n - 1) : running / total;
        const float t = std::clamp(raw, 0.0f, 1.0f);
        // The curve's own cache belongs to whoever samples it: a build keeps a cache of its own.
        const float h = curve.SampleAt(&curveCache, t) * parameters.widthMultiplier * 0.5f;
        const Vector4f& point = s.points[i];
        const Vector2f p(point.x, point.y);
        out.SetPoint(EvaluateGradientColor32(parameters.colorGradient, t), raw * uScale, point.z);
        const bool interior = i > 0 && i + 1 < n;
        // A closed line's last point repeats its first: it closes the strip mitred, so the joints
        // written equal the joints counted (one per stored position).
        const bool rounded = interior && corners >= 1 && !(loop && i == last);
        if (rounded)
            EmitCorner(out, s, i, p, h, corners, point.z);
        else if (interior)
        {
            const Vector2f& miter = s.miter[i - 1];
            out.SetTangentSource(s.side[std::min(i + 1, n - 1)]);
            out.Vertex(Vector2f(p.x + miter.x * h, p.y + miter.y * h), 1.0f);
            out.Vertex(Vector2f(p.x - miter.x * h, p.y - miter.y * h), 0.0f);
        }
        else
        {
            const Vector2f side = s.side[std::min(i + 1, n - 1)];
            // The start cap goes before the first pair and the end cap after the last one, which
            // keeps the strip running from one end to the other.
            if (i == 0 && caps >= 1)
                EmitCap(out, p, side, h, caps, false, point.z);
            out.SetTangentSource(side);
            out.Vertex(Vector2f(p.x - side.x * h, p.y - side.y * h), 1.0f);
            out.Vertex(Vector2f(p.x + side.x * h, p.y + side.y * h), 0.0f);
            if (i == n - 1 && caps >= 1)
                EmitCap(out, p, side, h, caps, true, point.z);
        }
    }
    return out.End();
}
