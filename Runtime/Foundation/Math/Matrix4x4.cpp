/*
 * Builds, combines and applies column-major 4x4 matrices: element (row, column) sits at m_Data[4 *
 * column + row], so translation is at 12 to 14 and the bottom row at 3, 7, 11 and 15.
 * ScaleColumns, PostTranslate and MultiplyInPlace multiply on the right, so the added operation
 * acts on a point first. General products go through Matrix4x4Product, which picks a scalar, SSE2
 * or FMA form; MultiplyAffine is a separate path in plain arithmetic. The array transforms run
 * each element through the single-vector methods.
 */
#include "Runtime/Foundation/Math/Matrix4x4.h"
#include <cmath>
#include <cstring>
#include "Runtime/Foundation/Math/FusedMultiplyAdd.h"
#include "Runtime/Foundation/Math/Matrix3x3.h"

namespace
{
const float kIdentityData[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
const float kDegToRad = 3.14159265358979323846f / 180.0f;
}

const Matrix4x4f Matrix4x4f::identity = Matrix4x4f(kIdentityData);

Matrix4x4f::Matrix4x4f(const float data[16])
{
    std::memcpy(m_Data, data, sizeof(m_Data));
}

Matrix4x4f::Matrix4x4f(const Matrix3x3f& m)
{
    m.ToMatrix4x4(*this);
}

void Matrix4x4f::SetColumn(int column, const Vector4f& v)
{
    float* c = m_Data + column * 4;
    c[0] = v.x; c[1] = v.y; c[2] = v.z; c[3] = v.w;
}

Matrix4x4f& Matrix4x4f::SetIdentity()
{
    // Copies from the constant array rather than from Matrix4x4f::identity, so it does not depend
    // on that object having been constructed yet.
    std::memcpy(m_Data, kIdentityData, sizeof(m_Data));
    return *this;
}

Matrix4x4f& Matrix4x4f::SetZero()
{
    std::memset(m_Data, 0, sizeof(m_Data));
    return *this;
}

Matrix4x4f& Matrix4x4f::SetScale(const Vector3f& s)
{
    SetIdentity();
    m_Data[0] = s.x;
    m_Data[5] = s.y;
    m_Data[10] = s.z;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetTranslation(const Vector3f& t)
{
    SetIdentity();
    SetPosition(t);
    return *this;
}

Matrix4x4f& Matrix4x4f::SetTranslationRotation(const Vector3f& t, const Quaternionf& q)
{
    QuaternionToMatrix(q, *this);
    SetPosition(t);
    return *this;
}

Matrix4x4f& Matrix4x4f::SetTranslationRotationScale(const Vector3f& t, const Quaternionf& q, const Vector3f& s)
{
    QuaternionToMatrix(q, *this);
    for (int r = 0; r < 3; ++r)
    {
        // Scaling the columns of the rotation gives T · R · S: a point is scaled, then rotated,
        // then moved. The translation is set afterwards and stays unscaled.
        m_Data[r] *= s.x;
        m_Data[4 + r] *= s.y;
        m_Data[8 + r] *= s.z;
    }
    SetPosition(t);
    return *this;
}

Matrix4x4f& Matrix4x4f::SetAxes(const Vector3f& x, const Vector3f& y, const Vector3f& z)
{
    return SetAxesAndPosition(Vector3f::zero, x, y, z);
}

Matrix4x4f& Matrix4x4f::SetAxesAndPosition(const Vector3f& position, const Vector3f& x, const Vector3f& y, const Vector3f& z)
{
    // The axes become columns, so the matrix carries (1, 0, 0) to position + x. The axes are
    // stored as given, without normalising.
    SetColumn(0, Vector4f(x, 0.0f));
    SetColumn(1, Vector4f(y, 0.0f));
    SetColumn(2, Vector4f(z, 0.0f));
    SetColumn(3, Vector4f(position, 1.0f));
    return *this;
}

Matrix4x4f& Matrix4x4f::SetRows(const Vector3f& a, const Vector3f& b, const Vector3f& c)
{
    SetIdentity();
    for (int col = 0; col < 3; ++col)
    {
        // The vectors become rows, the transpose of SetAxes. For perpendicular unit vectors this
        // is the inverse rotation: it carries a to (1, 0, 0).
        Get(0, col) = a[col];
        Get(1, col) = b[col];
        Get(2, col) = c[col];
    }
    return *this;
}

Matrix4x4f& Matrix4x4f::SetPerspective(float fieldOfViewYDegrees, float aspect, float zNear, float zFar)
{
    const float cotangent = 1.0f / std::tan(fieldOfViewYDegrees * kDegToRad * 0.5f);
    // This call clears the matrix and writes the same factor for x and y, so the aspect correction
    // must follow it. For 90 degrees and aspect 2 the cotangent is 1, giving 0.5 for x and 1 for
    // y.
    SetPerspectiveCotangent(cotangent, zNear, zFar);
    m_Data[0] = cotangent / aspect;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetPerspectiveCotangent(float cotangent, float zNear, float zFar)
{
    SetZero();
    m_Data[0] = cotangent;
    m_Data[5] = cotangent;
    // Maps z = -zNear to -1 and z = -zFar to 1 after the divide by w. For 1 and 3 the terms are -2
    // and -3: z = -1 gives -1 / 1, and z = -3 gives 3 / 3.
    m_Data[10] = (zNear + zFar) / (zNear - zFar);
    m_Data[14] = 2.0f * zNear * zFar / (zNear - zFar);
    // Makes w equal to -z, which is what causes the perspective shrink with distance.
    m_Data[11] = -1.0f;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetOrthographic(float left, float right, float bottom, float top, float zNear, float zFar)
{
    SetZero();
    // The range left..right maps to -1..1: for 0 and 4 the factor is 0.5 and the offset -1, so x =
    // 4 lands on 1. Equal bounds on an axis would divide by zero.
    m_Data[0] = 2.0f / (right - left);
    m_Data[12] = -(left + right) / (right - left);
    m_Data[5] = 2.0f / (top - bottom);
    m_Data[13] = -(bottom + top) / (top - bottom);
    m_Data[10] = -2.0f / (zFar - zNear);
    m_Data[14] = -(zNear + zFar) / (zFar - zNear);
    m_Data[15] = 1.0f;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetFrustum(float left, float right, float bottom, float top, float zNear, float zFar)
{
    SetZero();
    m_Data[0] = 2.0f * zNear / (right - left);
    // Nonzero only for an off-centre frustum: left -1 and right 3 give 2 / 4 = 0.5. It sits in the
    // z column, so the shift survives the divide by w.
    m_Data[8] = (left + right) / (right - left);
    m_Data[5] = 2.0f * zNear / (top - bottom);
    m_Data[9] = (bottom + top) / (top - bottom);
    m_Data[10] = -(zNear + zFar) / (zFar - zNear);
    m_Data[14] = -2.0f * zFar * zNear / (zFar - zNear);
    m_Data[11] = -1.0f;
    return *this;
}

// Yields the same matrix as SetFrustum but takes top before bottom; mixing up the two argument
// orders negates both y terms.
Matrix4x4f& Matrix4x4f::SetFrustumTopFirst(float left, float right, float top, float bottom, float zNear, float zFar)
{
    SetZero();
    m_Data[0] = 2.0f * zNear / (right - left);
    m_Data[8] = (left + right) / (right - left);
    m_Data[5] = 2.0f * zNear / (top - bottom);
    m_Data[9] = (top + bottom) / (top - bottom);
    m_Data[10] = -(zNear + zFar) / (zFar - zNear);
    m_Data[14] = -2.0f * zFar * zNear / (zFar - zNear);
    m_Data[11] = -1.0f;
    return *this;
}

void Matrix4x4f::ReplaceNearFar(float currentNear, float newNear, float newFar)
{
    // A bottom row of exactly (0, 0, 0, 1) marks an orthographic matrix. Only its depth terms
    // change then, and currentNear is not used.
    const bool orthographic = m_Data[3] == 0.0f && m_Data[7] == 0.0f && m_Data[11] == 0.0f && m_Data[15] == 1.0f;
    if (orthographic)
    {
        m_Data[10] = -2.0f / (newFar - newNear);
        m_Data[14] = -(newNear + newFar) / (newFar - newNear);
        return;
    }
    // Undoes the frustum formulas to recover the window on the near plane. With currentNear 1 and
    // m_Data[0] = m_Data[8] = 0.5, width is 4, right is 3 and left is -1.
    const float width = 2.0f * currentNear / m_Data[0];
    const float height = 2.0f * currentNear / m_Data[5];
    float right = width * (m_Data[8] + 1.0f) / 2.0f;
    float left = right - width;
    float top = height * (m_Data[9] + 1.0f) / 2.0f;
    float bottom = top - height;
    // Scaling the window with the near distance keeps the field of view: for newNear 2 it becomes
    // -2..6, and 2 · 2 / 8 is again 0.5. currentNear cancels out apart from rounding, but it must
    // not be zero.
    const float ratio = newNear / currentNear;
    left *= ratio;
    right *= ratio;
    top *= ratio;
    bottom *= ratio;
    SetFrustumTopFirst(left, right, top, bottom, newNear, newFar);
}

Matrix4x4f& Matrix4x4f::MultiplyInPlace(const Matrix4x4f& other)
{
    // Using this object as both input and output works because each product form finishes reading
    // its inputs before it writes out.
    Matrix4x4Product(*this, other, *this);
    return *this;
}

Matrix4x4f& Matrix4x4f::ScaleColumns(const Vector3f& s)
{
    // All four rows are scaled, which equals multiplying by a scale matrix on the right even when
    // the bottom row is a projection's. The translation column stays as it is.
    for (int r = 0; r < 4; ++r)
    {
        m_Data[r] *= s.x;
        m_Data[4 + r] *= s.y;
        m_Data[8 + r] *= s.z;
    }
    return *this;
}

Matrix4x4f& Matrix4x4f::PostTranslate(const Vector3f& t)
{
    // Equals multiplying by a translation on the right. Only the last column is written and the
    // sums read only the other three, so no copy is needed.
    for (int r = 0; r < 4; ++r)
        m_Data[12 + r] += m_Data[r] * t.x + m_Data[4 + r] * t.y + m_Data[8 + r] * t.z;
    return *this;
}

Matrix4x4f& Matrix4x4f::Transpose()
{
    for (int r = 0; r < 4; ++r)
    {
        for (int c = r + 1; c < 4; ++c)
        {
            float t = Get(r, c);
            Get(r, c) = Get(c, r);
            Get(c, r) = t;
        }
    }
    return *this;
}

double Matrix4x4f::GetDeterminantDouble() const
{
    // Widening first makes the product of any two elements exact, since 24 + 24 significant bits
    // fit in a double; rounding enters only in the later steps.
    double m[16];
    for (int i = 0; i < 16; ++i)
        m[i] = m_Data[i];
    // Expansion by the 2x2 minors of the first two and last two columns.
    const double s0 = m[0] * m[5] - m[1] * m[4];
    const double s1 = m[0] * m[6] - m[2] * m[4];
    const double s2 = m[0] * m[7] - m[3] * m[4];
    const double s3 = m[1] * m[6] - m[2] * m[5];
    const double s4 = m[1] * m[7] - m[3] * m[5];
    const double s5 = m[2] * m[7] - m[3] * m[6];
    const double c5 = m[10] * m[15] - m[11] * m[14];
    const double c4 = m[9] * m[15] - m[11] * m[13];
    const double c3 = m[9] * m[14] - m[10] * m[13];
    const double c2 = m[8] * m[15] - m[11] * m[12];
    const double c1 = m[8] * m[14] - m[10] * m[12];
    const double c0 = m[8] * m[13] - m[9] * m[12];
    // Each minor of the first two columns pairs with the minor of the last two columns over the
    // other two rows, and the signs alternate by row choice. Changing one sign or pairing breaks
    // the result without any visible failure.
    return s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
}

float Matrix4x4f::GetDeterminant() const
{
    return static_cast<float>(GetDeterminantDouble());
}

Vector3f Matrix4x4f::MultiplyPoint3(const Vector3f& p) const
{
    // The bottom row is ignored and nothing is divided by w, so this suits affine matrices;
    // projections need PerspectiveMultiplyPoint3.
    return Vector3f(m_Data[0] * p.x + m_Data[4] * p.y + m_Data[8] * p.z + m_Data[12],
                    m_Data[1] * p.x + m_Data[5] * p.y + m_Data[9] * p.z + m_Data[13],
                    m_Data[2] * p.x + m_Data[6] * p.y + m_Data[10] * p.z + m_Data[14]);
}

Vector3f Matrix4x4f::MultiplyVector3(const Vector3f& v) const
{
    // Leaves out the last column, so directions do not pick up the translation.
    return Vector3f(m_Data[0] * v.x + m_Data[4] * v.y + m_Data[8] * v.z,
                    m_Data[1] * v.x + m_Data[5] * v.y + m_Data[9] * v.z,
                    m_Data[2] * v.x + m_Data[6] * v.y + m_Data[10] * v.z);
}

Vector4f Matrix4x4f::MultiplyVector4(const Vector4f& v) const
{
    Vector4f out;
    for (int r = 0; r < 4; ++r)
        out[r] = m_Data[r] * v.x + m_Data[4 + r] * v.y + m_Data[8 + r] * v.z + m_Data[12 + r] * v.w;
    return out;
}

bool Matrix4x4f::PerspectiveMultiplyPoint3(const Vector3f& p, Vector3f& out) const
{
    const Vector4f h = MultiplyVector4(Vector4f(p, 1.0f));
    // A w near zero has no finite image, so out becomes zero and the result false. A clearly
    // negative w passes and is divided like any other, so true does not mean the point is in front
    // of the viewer.
    if (std::fabs(h.w) <= 1e-7f)
    {
        out = Vector3f::zero;
        return false;
    }
    out = Vector3f(h.x / h.w, h.y / h.w, h.z / h.w);
    return true;
}

void CopyMatrix4x4(const float* source, float* destination)
{
    // memmove keeps the copy correct when the two ranges overlap.
    std::memmove(destination, source, 16 * sizeof(float));
}

namespace
{
void Matrix4x4ProductScalar(const float* a, const float* b, float* out)
{
    float result[16];
    for (int j = 0; j < 4; ++j)
    {
        for (int r = 0; r < 4; ++r)
        {
            // One plain multiply and then three fused steps, in this order. The SIMD forms follow
            // the same sequence; reordering terms in one of them would change the last bits and
            // make results depend on the processor.
            float acc = a[r] * b[4 * j];
            acc = FusedMultiplyAdd(a[4 + r], b[4 * j + 1], acc);
            acc = FusedMultiplyAdd(a[8 + r], b[4 * j + 2], acc);
            acc = FusedMultiplyAdd(a[12 + r], b[4 * j + 3], acc);
            result[4 * j + r] = acc;
        }
    }
    // Writing out only now lets it be the same array as a or b.
    std::memcpy(out, result, sizeof(result));
}

#if VELMO_MATH_SSE2
// The fused step is a template argument, so it is fixed at compile time and the call can be
// inlined into the loop.
template<__m128 (*Fma)(__m128, __m128, __m128)>
inline void Matrix4x4ProductSimd(const float* a, const float* b, float* out)
{
    const __m128 a0 = _mm_loadu_ps(a), a1 = _mm_loadu_ps(a + 4), a2 = _mm_loadu_ps(a + 8), a3 = _mm_loadu_ps(a + 12);
    const __m128 b0 = _mm_loadu_ps(b), b1 = _mm_loadu_ps(b + 4), b2 = _mm_loadu_ps(b + 8), b3 = _mm_loadu_ps(b + 12);
    __m128 columns[4];
    const __m128 bs[4] = {b0, b1, b2, b3};
    for (int j = 0; j < 4; ++j)
    {
        const __m128 bj = bs[j];
        // The shuffle repeats one element of b's column in all four lanes, so each step adds a
        // whole column of a, weighted by that element.
        __m128 acc = _mm_mul_ps(a0, _mm_shuffle_ps(bj, bj, _MM_SHUFFLE(0, 0, 0, 0)));
        acc = Fma(a1, _mm_shuffle_ps(bj, bj, _MM_SHUFFLE(1, 1, 1, 1)), acc);
        acc = Fma(a2, _mm_shuffle_ps(bj, bj, _MM_SHUFFLE(2, 2, 2, 2)), acc);
        acc = Fma(a3, _mm_shuffle_ps(bj, bj, _MM_SHUFFLE(3, 3, 3, 3)), acc);
        columns[j] = acc;
    }
    for (int j = 0; j < 4; ++j)
        _mm_storeu_ps(out + 4 * j, columns[j]);
}

// The target attribute allows FMA instructions in this function alone. A processor without them
// cannot execute it, so callers must check CpuHasFma first, as Matrix4x4Product does.
__attribute__((target("fma"))) void Matrix4x4ProductFma(const float* a, const float* b, float* out)
{
    const __m128 a0 = _mm_loadu_ps(a), a1 = _mm_loadu_ps(a + 4), a2 = _mm_loadu_ps(a + 8), a3 = _mm_loadu_ps(a + 12);
    const __m128 bs[4] = {_mm_loadu_ps(b), _mm_loadu_ps(b + 4), _mm_loadu_ps(b + 8), _mm_loadu_ps(b + 12)};
    __m128 columns[4];
    for (int j = 0; j < 4; ++j)
    {
        const __m128 bj = bs[j];
        __m128 acc = _mm_mul_ps(a0, _mm_shuffle_ps(bj, bj, _MM_SHUFFLE(0, 0, 0, 0)));
        acc = _mm_fmadd_ps(a1, _mm_shuffle_ps(bj, bj, _MM_SHUFFLE(1, 1, 1, 1)), acc);
        acc = _mm_fmadd_ps(a2, _mm_shuffle_ps(bj, bj, _MM_SHUFFLE(2, 2, 2, 2)), acc);
        acc = _mm_fmadd_ps(a3, _mm_shuffle_ps(bj, bj, _MM_SHUFFLE(3, 3, 3, 3)), acc);
        columns[j] = acc;
    }
    for (int j = 0; j < 4; ++j)
        _mm_storeu_ps(out + 4 * j, columns[j]);
}
#endif
}

namespace math_detail
{
// Exposed for tests that pin every implementation to the same bits.
void Matrix4x4ProductReference(const float* a, const float* b, float* out) { Matrix4x4ProductScalar(a, b, out); }
#if VELMO_MATH_SSE2
void Matrix4x4ProductSse2(const float* a, const float* b, float* out) { Matrix4x4ProductSimd<FusedMultiplyAddSse2>(a, b, out); }
#endif
}

void Matrix4x4Product(const Matrix4x4f& a, const Matrix4x4f& b, Matrix4x4f& out)
{
#if VELMO_MATH_SSE2
    // Both branches give the same bits, so the choice affects speed only.
    if (CpuHasFma())
        Matrix4x4ProductFma(a.m_Data, b.m_Data, out.m_Data);
    else
        Matrix4x4ProductSimd<FusedMultiplyAddSse2>(a.m_Data, b.m_Data, out.m_Data);
#else
    Matrix4x4ProductScalar(a.m_Data, b.m_Data, out.m_Data);
#endif
}

void MultiplyAffine(const Matrix4x4f& a, const Matrix4x4f& b, Matrix4x4f& out)
{
    // The loops write out while they are still reading both inputs, so the copies are needed when
    // out is a or b.
    const Matrix4x4f lhs = a;
    const Matrix4x4f rhs = b;
    const float* l = lhs.m_Data;
    const float* r = rhs.m_Data;
    for (int j = 0; j < 3; ++j)
    {
        for (int row = 0; row < 3; ++row)
            out.m_Data[4 * j + row] = l[row] * r[4 * j] + l[4 + row] * r[4 * j + 1] + l[8 + row] * r[4 * j + 2];
        // The bottom row is set to (0, 0, 0, 1) whatever the inputs hold, so a projection passed
        // in here loses its perspective part.
        out.m_Data[4 * j + 3] = 0.0f;
    }
    // Adds a's translation to b's translation carried through a's 3x3 part: scale 2 with offset 1,
    // applied to offset 3, gives 1 + 2 · 3 = 7.
    for (int row = 0; row < 3; ++row)
        out.m_Data[12 + row] = l[12 + row] + (l[row] * r[12] + l[4 + row] * r[13] + l[8 + row] * r[14]);
    out.m_Data[15] = 1.0f;
}

bool MatricesNearlyEqual(const Matrix4x4f& a, const Matrix4x4f& b, float tolerance)
{
    for (int i = 0; i < 16; ++i)
    {
        // The negated comparison also rejects NaN, which a plain greater-than test would let
        // through.
        if (!(std::fabs(a.m_Data[i] - b.m_Data[i]) <= tolerance))
            return false;
    }
    return true;
}

int ClassifyMatrixScale(const Matrix4x4f& m, float tolerance)
{
    float lengths[3];
    for (int c = 0; c < 3; ++c)
    {
        const float* col = m.m_Data + 4 * c;
        // These are squared lengths, so the sign of a scale is lost and a mirrored axis of length
        // 1 counts as unscaled.
        lengths[c] = col[0] * col[0] + col[1] * col[1] + col[2] * col[2];
    }
    const float smallest = std::fmin(std::fmin(lengths[0], lengths[1]), lengths[2]);
    const float largest = std::fmax(std::fmax(lengths[0], lengths[1]), lengths[2]);
    // The tolerance applies to squared lengths here: with 0.001, a length of 1.0004 passes
    // (1.0008) and 1.0006 does not (1.0012).
    if (smallest >= 1.0f - tolerance && largest <= 1.0f + tolerance)
        return kMatrixNoScale;
    // Compares true lengths, so scale (2, 2, 2) has ratio 1 and is uniform. The zero check
    // prevents a division by zero and sends a matrix with a collapsed axis to the non-uniform
    // case.
    if (smallest != 0.0f && std::sqrt(largest) / std::sqrt(smallest) < 1.0f + tolerance)
        return kMatrixUniformScale;
    return kMatrixNonUniformScale;
}

void TransformPointArray(const Matrix4x4f& m, const void* input, size_t inputStride, void* output, size_t outputStride, size_t count)
{
    const unsigned char* in = static_cast<const unsigned char*>(input);
    unsigned char* out = static_cast<unsigned char*>(output);
    for (size_t i = 0; i < count; ++i, in += inputStride, out += outputStride)
    {
        Vector3f p;
        // Copying bytes puts no alignment demand on the strided data. Each element is read in full
        // before it is written, so input and output may be the same buffer with equal strides of
        // at least one vector.
        std::memcpy(&p, in, sizeof(p));
        const Vector3f q = m.MultiplyPoint3(p);
        std::memcpy(out, &q, sizeof(q));
    }
}

void TransformDirectionArray(const Matrix4x4f& m, const void* input, size_t inputStride, void* output, size_t outputStride, size_t count)
{
    const unsigned char* in = static_cast<const unsigned char*>(input);
    unsigned char* out = static_cast<unsigned char*>(output);
    for (size_t i = 0; i < count; ++i, in += inputStride, out += outputStride)
    {
        Vector3f v;
        std::memcpy(&v, in, sizeof(v));
        // Results are not renormalised, so scale in the matrix changes their length.
        const Vector3f q = m.MultiplyVector3(v);
        std::memcpy(out, &q, sizeof(q));
    }
}
