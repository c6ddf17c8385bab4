/*
 * Checks the 4x4 matrix product, inverses, determinant, projections and array transforms, and the
 * 3x3 inverse. Matrices are column-major, so element (row r, column j) is m_Data[4 * j + r]. Where
 * the arithmetic is fully prescribed the tests compare bits; where rounding may differ they allow
 * a tolerance. Random inputs come from generators with fixed seeds, and their checks rest on
 * properties such as m * inverse being the identity, not on stored results.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <random>
#include "Runtime/Foundation/Math/EulerAngles.h"
#include "Runtime/Foundation/Math/Matrix3x3.h"
#include "Runtime/Foundation/Math/Matrix4x4.h"

namespace
{
// Fills all 16 elements independently, so the result is in general not affine; tests that need a
// bottom row of (0, 0, 0, 1) use RandomTRS instead.
Matrix4x4f RandomMatrix(std::mt19937& rng, float range = 10.0f)
{
    std::uniform_real_distribution<float> d(-range, range);
    Matrix4x4f m;
    for (float& f : m.m_Data)
        f = d(rng);
    return m;
}

// Builds an affine matrix with a random position and rotation but a scale chosen by the caller, so
// a test can know the determinant or the scale class beforehand. The compiler may choose the order
// in which the arguments draw from rng, so callers should not depend on particular values.
Matrix4x4f RandomTRS(std::mt19937& rng, const Vector3f& scale)
{
    std::uniform_real_distribution<float> angle(-3.0f, 3.0f);
    std::uniform_real_distribution<float> pos(-50.0f, 50.0f);
    Matrix4x4f m;
    m.SetTranslationRotationScale(Vector3f(pos(rng), pos(rng), pos(rng)),
                                  EulerToQuaternion(Vector3f(angle(rng), angle(rng), angle(rng)), kOrderZXY), scale);
    return m;
}

// Compares 16 floats as raw bytes, which is stricter than ==: 0.0 and -0.0 count as different.
// Both pointers must reach 16 readable floats.
void ExpectBitsEqual(const float* expected, const float* actual, const char* what)
{
    EXPECT_EQ(0, std::memcmp(expected, actual, 16 * sizeof(float))) << what;
}

void ExpectNearIdentity(const Matrix4x4f& m, float tolerance)
{
    EXPECT_TRUE(MatricesNearlyEqual(m, Matrix4x4f::identity, tolerance));
}
}

// The product is defined down to the last bit. Column 0's term is a plain rounded multiplication,
// then columns 1, 2 and 3 are added in that order, each with a single fused rounding. Another
// order or a separate multiply and add could change the last bit, and then the scalar and SSE2
// forms would no longer agree with each other.
TEST(Matrix4x4, ProductIsTheFusedColumnSumInEveryImplementation)
{
    std::mt19937 rng(7);
    for (int round = 0; round < 2000; ++round)
    {
        const Matrix4x4f a = RandomMatrix(rng);
        const Matrix4x4f b = RandomMatrix(rng);
        float expected[16];
        // j picks the column of b and of the result, r the row of a. The innermost term is
        // evaluated first, so the nesting reads backwards from column 3 to column 0.
        for (int j = 0; j < 4; ++j)
            for (int r = 0; r < 4; ++r)
                expected[4 * j + r] = std::fmaf(a[12 + r], b[4 * j + 3],
                                                std::fmaf(a[8 + r], b[4 * j + 2], std::fmaf(a[4 + r], b[4 * j + 1], a[r] * b[4 * j])));
        Matrix4x4f out;
        Matrix4x4Product(a, b, out);
        ExpectBitsEqual(expected, out.m_Data, "active");
        float reference[16];
        math_detail::Matrix4x4ProductReference(a.m_Data, b.m_Data, reference);
        ExpectBitsEqual(expected, reference, "scalar");
#if defined(__SSE2__)
        float sse2[16];
        math_detail::Matrix4x4ProductSse2(a.m_Data, b.m_Data, sse2);
        ExpectBitsEqual(expected, sse2, "sse2");
#endif
        // One bad round is enough; stopping here keeps a broken product from printing failures for
        // the remaining rounds.
        if (HasFailure())
            return;
    }
}

TEST(Matrix4x4, ProductAndMultiplyInPlaceAllowAliasing)
{
    std::mt19937 rng(8);
    const Matrix4x4f a = RandomMatrix(rng);
    const Matrix4x4f b = RandomMatrix(rng);
    Matrix4x4f expected;
    Matrix4x4Product(a, b, expected);

    // The output is the left operand here and the right one below. A product that stored results
    // before it had finished reading its inputs would mix old and new elements.
    Matrix4x4f intoA = a;
    Matrix4x4Product(intoA, b, intoA);
    ExpectBitsEqual(expected.m_Data, intoA.m_Data, "out is a");
    Matrix4x4f intoB = b;
    Matrix4x4Product(a, intoB, intoB);
    ExpectBitsEqual(expected.m_Data, intoB.m_Data, "out is b");
    Matrix4x4f inPlace = a;
    inPlace.MultiplyInPlace(b);
    ExpectBitsEqual(expected.m_Data, inPlace.m_Data, "in place");
}

TEST(Matrix4x4, FullInverseRejectsSingularMatricesWithAZeroResult)
{
    Matrix4x4f zeroColumn;
    zeroColumn.SetTranslation(Vector3f(1, 2, 3));
    // Elements 0 to 3 are the whole first column, so no row offers a pivot for it.
    zeroColumn.m_Data[0] = zeroColumn.m_Data[1] = zeroColumn.m_Data[2] = zeroColumn.m_Data[3] = 0.0f;
    Matrix4x4f repeatedRow;
    // Rows 0 and 2 are equal, so elimination cancels one against the other and the determinant is
    // 0.
    repeatedRow.SetRows(Vector3f(1, 2, 3), Vector3f(4, 5, 6), Vector3f(1, 2, 3));
    Matrix4x4f zero;
    zero.SetZero();

    for (const Matrix4x4f& m : {zeroColumn, repeatedRow})
    {
        // Starting from the identity makes the zeroing visible: an inverse that returned false
        // without touching out would fail the comparison below.
        Matrix4x4f out = Matrix4x4f::identity;
        EXPECT_FALSE(InvertMatrix4x4Full(m, out));
        ExpectBitsEqual(zero.m_Data, out.m_Data, "zeroed");
    }
}

TEST(Matrix4x4, FullInverseOfPermutationIsItsTranspose)
{
    // Rows picked in the order 2, 0, 3, 1: every column needs a row swap to find its pivot.
    Matrix4x4f p;
    p.SetZero();
    p.Get(0, 2) = 1.0f;
    p.Get(1, 0) = 1.0f;
    p.Get(2, 3) = 1.0f;
    p.Get(3, 1) = 1.0f;
    Matrix4x4f inverse;
    ASSERT_TRUE(InvertMatrix4x4Full(p, inverse));
    // A permutation matrix is orthogonal, so its inverse is its transpose. The bitwise comparison
    // also requires that the zeros come out as +0, not -0.
    Matrix4x4f transposed = p;
    transposed.Transpose();
    ExpectBitsEqual(transposed.m_Data, inverse.m_Data, "transpose");
}

TEST(Matrix4x4, FullInverseTimesMatrixIsIdentity)
{
    std::mt19937 rng(9);
    int checked = 0;
    for (int round = 0; round < 500; ++round)
    {
        const Matrix4x4f m = RandomMatrix(rng);
        // Near-singular matrices magnify rounding errors, so they are skipped rather than
        // loosening the tolerance for the others.
        if (std::fabs(m.GetDeterminant()) < 1.0f)
            continue;
        Matrix4x4f inverse;
        ASSERT_TRUE(InvertMatrix4x4Full(m, inverse));
        ExpectNearIdentity(m * inverse, 2e-3f);
        ++checked;
    }
    // Makes sure the skip above has not emptied the test: more than 400 of the 500 matrices must
    // have been inverted.
    EXPECT_GT(checked, 400);
    // A projection: not affine, bottom row (0, 0, -1, 0).
    Matrix4x4f projection;
    projection.SetPerspective(60.0f, 1.5f, 0.3f, 1000.0f);
    Matrix4x4f inverse;
    ASSERT_TRUE(InvertMatrix4x4Full(projection, inverse));
    ExpectNearIdentity(projection * inverse, 1e-4f);
}

TEST(Matrix4x4, AffineInverseUndoesTranslationRotationScale)
{
    std::mt19937 rng(10);
    for (int round = 0; round < 200; ++round)
    {
        const Matrix4x4f m = RandomTRS(rng, Vector3f(0.5f, 2.0f, 3.0f));
        Matrix4x4f inverse;
        ASSERT_TRUE(InvertMatrix3x3Of4x4(m, inverse));
        ExpectNearIdentity(m * inverse, 1e-4f);
        // The bottom row is compared exactly, with no tolerance, because the inverse of an affine
        // matrix is itself affine.
        EXPECT_EQ(inverse.GetRow(3), Vector4f(0, 0, 0, 1));
    }
}

TEST(Matrix4x4, AffineInverseRejectsTinyDeterminants)
{
    struct Case { float scale; bool invertible; };
    // det² = scale^6: 1e-30 is below the 1e-25 limit, 1e-24 above it.
    const Case cases[] = {{1e-5f, false}, {1e-4f, true}, {0.0f, false}};
    for (const Case& c : cases)
    {
        Matrix4x4f m;
        m.SetScale(Vector3f(c.scale, c.scale, c.scale));
        m.SetPosition(Vector3f(1, 2, 3));
        // As in the full inverse, a rejected matrix must overwrite this identity with zeros.
        Matrix4x4f out = Matrix4x4f::identity;
        EXPECT_EQ(c.invertible, InvertMatrix3x3Of4x4(m, out)) << c.scale;
        if (!c.invertible)
        {
            Matrix4x4f zero;
            zero.SetZero();
            ExpectBitsEqual(zero.m_Data, out.m_Data, "zeroed");
        }
    }
}

TEST(Matrix4x4, DeterminantOfKnownMatrices)
{
    Matrix4x4f diagonal;
    diagonal.SetScale(Vector3f(2, 3, 4));
    // Element 15 is the last on the diagonal. Setting it to 5 shows that the determinant covers
    // all four dimensions: 2 * 3 * 4 * 5 = 120, where the 3x3 part alone gives 24.
    diagonal.m_Data[15] = 5.0f;
    EXPECT_EQ(120.0f, diagonal.GetDeterminant());

    Matrix4x4f swapXY;
    // Swapping two axes mirrors space, so the determinant keeps size 1 but turns negative.
    swapXY.SetAxes(Vector3f(0, 1, 0), Vector3f(1, 0, 0), Vector3f(0, 0, 1));
    EXPECT_EQ(-1.0f, swapXY.GetDeterminant());

    std::mt19937 rng(11);
    // Rotation and translation leave the determinant alone, so only the scale counts: 0.5 * 2 * 3
    // = 3.
    EXPECT_NEAR(3.0f, RandomTRS(rng, Vector3f(0.5f, 2.0f, 3.0f)).GetDeterminant(), 1e-4f);
}

TEST(Matrix4x4, ClassifiesScale)
{
    struct Case { Vector3f scale; int expected; };
    // Deviations of 1e-6 stay within the 1e-5 passed below and count as no scale. The sign of an
    // axis plays no part, so (-2, 2, 2) is uniform, while a zero scale is put with the non-uniform
    // ones although its axes are equal.
    const Case cases[] = {
        {Vector3f(1, 1, 1), kMatrixNoScale},
        {Vector3f(1.000001f, 0.999999f, 1), kMatrixNoScale},
        {Vector3f(2, 2, 2), kMatrixUniformScale},
        {Vector3f(-2, 2, 2), kMatrixUniformScale},
        {Vector3f(1, 2, 1), kMatrixNonUniformScale},
        {Vector3f(0, 0, 0), kMatrixNonUniformScale},
    };
    std::mt19937 rng(12);
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, ClassifyMatrixScale(RandomTRS(rng, c.scale), 1e-5f)) << c.scale.x << " " << c.scale.y;
}

TEST(Matrix4x4, ProjectionsMapNearAndFarToMinusOneAndOne)
{
    const float zNear = 0.5f, zFar = 200.0f;
    Matrix4x4f perspective, frustum, frustumTopFirst, orthographic;
    perspective.SetPerspective(90.0f, 2.0f, zNear, zFar);
    frustum.SetFrustum(-1.0f, 3.0f, -2.0f, 1.0f, zNear, zFar);
    // Same volume as the line above with the last two sides swapped: top 1 comes before bottom -2.
    // The two matrices must match bit for bit.
    frustumTopFirst.SetFrustumTopFirst(-1.0f, 3.0f, 1.0f, -2.0f, zNear, zFar);
    orthographic.SetOrthographic(-4.0f, 4.0f, -3.0f, 3.0f, zNear, zFar);
    EXPECT_EQ(0, std::memcmp(frustum.m_Data, frustumTopFirst.m_Data, sizeof(frustum.m_Data)));

    for (const Matrix4x4f* m : {&perspective, &frustum, &orthographic})
    {
        Vector3f p;
        // The view looks down negative z, so the near plane lies at z = -zNear. The small x and y
        // offsets should have no influence on depth.
        m->PerspectiveMultiplyPoint3(Vector3f(0.1f, 0.1f, -zNear), p);
        EXPECT_NEAR(-1.0f, p.z, 1e-5f);
        m->PerspectiveMultiplyPoint3(Vector3f(0.1f, 0.1f, -zFar), p);
        EXPECT_NEAR(1.0f, p.z, 1e-5f);
    }
    // Field of view 90 degrees: the near-plane edge at y = near lands on y = 1.
    Vector3f edge;
    // The aspect ratio of 2 makes the near plane twice as wide as high, so its side edge is at x =
    // 2 * 0.5 = 1 and its top at y = 0.5.
    perspective.PerspectiveMultiplyPoint3(Vector3f(2.0f * zNear, zNear, -zNear), edge);
    EXPECT_NEAR(1.0f, edge.x, 1e-5f);
    EXPECT_NEAR(1.0f, edge.y, 1e-5f);
    // The frustum's corners land on the clip-cube edges.
    frustum.PerspectiveMultiplyPoint3(Vector3f(3.0f, -2.0f, -zNear), edge);
    EXPECT_NEAR(1.0f, edge.x, 1e-5f);
    EXPECT_NEAR(-1.0f, edge.y, 1e-5f);
}

TEST(Matrix4x4, ReplaceNearFarKeepsTheViewingVolumeShape)
{
    Matrix4x4f m;
    m.SetFrustum(-1.0f, 3.0f, -2.0f, 1.0f, 1.0f, 100.0f);
    // The first argument is the near distance the matrix was built with, followed by the new near
    // and far.
    m.ReplaceNearFar(1.0f, 2.0f, 50.0f);
    Matrix4x4f expected;
    // Moving the near plane from 1 to 2 along the same side planes doubles its rectangle: -1, 3,
    // -2, 1 becomes -2, 6, -4, 2.
    expected.SetFrustum(-2.0f, 6.0f, -4.0f, 2.0f, 2.0f, 50.0f);
    EXPECT_TRUE(MatricesNearlyEqual(expected, m, 1e-5f));

    Matrix4x4f ortho;
    ortho.SetOrthographic(-4.0f, 4.0f, -3.0f, 3.0f, 1.0f, 100.0f);
    ortho.ReplaceNearFar(1.0f, 5.0f, 10.0f);
    Matrix4x4f expectedOrtho;
    // Without perspective the sides do not depend on the near distance, so they stay as they were.
    // The tolerance of 0 demands exact elements.
    expectedOrtho.SetOrthographic(-4.0f, 4.0f, -3.0f, 3.0f, 5.0f, 10.0f);
    EXPECT_TRUE(MatricesNearlyEqual(expectedOrtho, ortho, 0.0f));
}

TEST(Matrix4x4, ShortcutsAgreeWithTheFullProduct)
{
    std::mt19937 rng(13);
    const Matrix4x4f a = RandomTRS(rng, Vector3f(1.5f, 0.5f, 2.0f));
    const Matrix4x4f b = RandomTRS(rng, Vector3f(0.7f, 1.0f, 3.0f));
    Matrix4x4f affine;
    MultiplyAffine(a, b, affine);
    EXPECT_TRUE(MatricesNearlyEqual(a * b, affine, 1e-4f));
    EXPECT_EQ(affine.GetRow(3), Vector4f(0, 0, 0, 1));
    Matrix4x4f aliased = a;
    // The output may also be the left operand, and aliasing must not change even one bit.
    MultiplyAffine(aliased, b, aliased);
    EXPECT_EQ(0, std::memcmp(affine.m_Data, aliased.m_Data, sizeof(affine.m_Data)));

    const Vector3f t(3.0f, -4.0f, 5.0f);
    Matrix4x4f translation, scale;
    translation.SetTranslation(t);
    scale.SetScale(t);
    Matrix4x4f postTranslated = a;
    // The translation is multiplied on the right, so it acts before a and is measured along a's
    // own axes. ScaleColumns below follows the same order, and its factors (3, -4, 5) include a
    // mirrored axis.
    postTranslated.PostTranslate(t);
    EXPECT_TRUE(MatricesNearlyEqual(a * translation, postTranslated, 1e-4f));
    Matrix4x4f scaled = a;
    scaled.ScaleColumns(t);
    EXPECT_TRUE(MatricesNearlyEqual(a * scale, scaled, 1e-5f));

    // Translation · rotation · scale.
    const Quaternionf q = EulerToQuaternion(Vector3f(0.3f, -1.2f, 2.0f), kOrderXYZ);
    Matrix4x4f trs, rotation;
    trs.SetTranslationRotationScale(t, q, Vector3f(2, 3, 4));
    rotation.SetTranslationRotation(Vector3f::zero, q);
    Matrix4x4f s;
    s.SetScale(Vector3f(2, 3, 4));
    // Read from right to left: scale first, then rotate, then translate.
    EXPECT_TRUE(MatricesNearlyEqual(translation * rotation * s, trs, 1e-5f));
}

TEST(Matrix4x4, TransformsPointAndDirectionArraysAtStrides)
{
    // The padding makes the input stride 20 bytes while the output is packed at 12, so using one
    // stride for both would read the wrong floats.
    struct Vertex { Vector3f p; float pad[2]; };
    Vertex in[3] = {{Vector3f(1, 0, 0), {}}, {Vector3f(0, 1, 0), {}}, {Vector3f(1, 2, 3), {}}};
    Matrix4x4f m;
    m.SetTranslationRotationScale(Vector3f(10, 20, 30), Quaternionf::identity(), Vector3f(2, 2, 2));
    Vector3f points[3], directions[3];
    TransformPointArray(m, in, sizeof(Vertex), points, sizeof(Vector3f), 3);
    TransformDirectionArray(m, in, sizeof(Vertex), directions, sizeof(Vector3f), 3);
    // Points are scaled and moved: (1, 2, 3) * 2 + (10, 20, 30) = (12, 24, 36). Directions ignore
    // the translation and give (2, 4, 6).
    EXPECT_EQ(Vector3f(12, 24, 36), points[2]);
    EXPECT_EQ(Vector3f(2, 4, 6), directions[2]);
    EXPECT_EQ(Vector3f(12, 20, 30), points[0]);
}

TEST(Matrix3x3, InvertsThroughTheFullInverse)
{
    Matrix3x3f m(2, 0, 0, 0, 4, 1, 0, 0, 8);
    Matrix3x3f inverse = m;
    ASSERT_TRUE(inverse.Invert());
    const Matrix3x3f product = m * inverse;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(r == c ? 1.0f : 0.0f, product.Get(r, c), 1e-6f);

    Matrix3x3f normal = m;
    ASSERT_TRUE(normal.InvertTranspose());
    // InvertTranspose should hold the same numbers as Invert with row and column exchanged.
    EXPECT_EQ(inverse.Get(1, 2), normal.Get(2, 1));

    // The second triple is twice the first, so the determinant is 0; Invert works in place, and a
    // failure leaves the matrix itself zeroed.
    Matrix3x3f singular(1, 2, 3, 2, 4, 6, 0, 0, 1);
    EXPECT_FALSE(singular.Invert());
    for (float f : singular.m_Data)
        EXPECT_EQ(0.0f, f);

    // Round trip through a 4x4.
    Matrix4x4f wide(m);
    EXPECT_EQ(wide.GetRow(3), Vector4f(0, 0, 0, 1));
    // Widening and then narrowing only copies the nine elements, so they must return bit for bit.
    EXPECT_EQ(0, std::memcmp(Matrix3x3f(wide).m_Data, m.m_Data, sizeof(m.m_Data)));
}
