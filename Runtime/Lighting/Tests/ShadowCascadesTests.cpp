// Stable-fit cascades: each split sphere holds its slice of the view, the cascades land in their own tiles of the
// atlas, and a camera that moves keeps every world point on the same place within its shadow-map texel.
#include <gtest/gtest.h>
#include <cmath>
#include <limits>
#include "Runtime/Lighting/Shadows/ShadowCascades.h"
#include "Runtime/Lighting/Shadows/ShadowMapSetup.h"

namespace
{
// A camera at height 10 looking straight down (its -z is the world's -y), 60 degrees, aspect 4:3, near 0.3, far
// 100, under a sun 60 degrees down towards +z; casters fill a box on the ground.
CascadeCameraInput LookingDown(const Vector3f& position)
{
    CascadeCameraInput input;
    input.cameraToWorld.SetIdentity();
    // Columns: right (1, 0, 0), up (0, 0, 1), back (0, 1, 0).
    input.cameraToWorld.Get(1, 1) = 0.0f;
    input.cameraToWorld.Get(2, 1) = 1.0f;
    input.cameraToWorld.Get(1, 2) = 1.0f;
    input.cameraToWorld.Get(2, 2) = 0.0f;
    input.cameraToWorld.Get(0, 3) = position.x;
    input.cameraToWorld.Get(1, 3) = position.y;
    input.cameraToWorld.Get(2, 3) = position.z;
    const float cotangent = 1.0f / std::tan(30.0f * 3.14159265f / 180.0f);
    input.projectionY = cotangent;
    input.projectionX = cotangent * 3.0f / 4.0f;
    input.shadowDistance = 15.0f;
    input.lightForward = Vector3f(0.0f, -0.8660254f, 0.5f);
    input.lightRight = Vector3f(1.0f, 0.0f, 0.0f);
    input.lightUp = Cross(input.lightForward, input.lightRight);
    input.casterMin = Vector3f(-6.0f, 0.0f, -5.0f);
    input.casterMax = Vector3f(6.0f, 2.0f, 5.0f);
    input.tileWidth = input.tileHeight = 1024;
    return input;
}

const float kTwoCascades[5] = {0.0f, 1.0f / 3.0f, 1.0f, 1.01f, 1.0201f};

Vector3f ToCascadeShadow(const Matrix4x4f& worldToShadow, const Vector3f& p)
{
    return worldToShadow.MultiplyPoint3(p);
}
}  // namespace

TEST(ShadowCascades, EachSphereHoldsItsSliceAndEachCascadeItsTile)
{
    const CascadeCameraInput input = LookingDown(Vector3f(0.0f, 10.0f, 0.0f));
    const float f = StableFitRangeFraction(input);
    ASSERT_GT(f, 0.0f);
    // The spheres end near the shadow distance, not past it by their reach along the view's edges.
    EXPECT_LT(input.nearClip + (input.farClip - input.nearClip) * f, input.shadowDistance);
    for (int32_t c = 0; c < 2; ++c)
    {
        const ShadowCascadeFit fit = FitStableCascade(input, kTwoCascades, c, 2, 1);
        ASSERT_TRUE(fit.valid) << c;
        EXPECT_LT(fit.splitNear, fit.splitFar);
        EXPECT_LE(fit.splitFar, input.shadowDistance);
        // The slice's corners lie inside the sphere.
        const float spreadX = 1.0f / input.projectionX, spreadY = 1.0f / input.projectionY;
        for (const float depth : {fit.splitNear, input.nearClip + (input.farClip - input.nearClip) * f * kTwoCascades[c + 1]})
            for (const float sx : {-1.0f, 1.0f})
                for (const float sy : {-1.0f, 1.0f})
                {
                    const Vector3f corner = input.cameraToWorld.MultiplyPoint3(Vector3f(sx * spreadX * depth, sy * spreadY * depth, -depth));
                    const Vector3f centre(fit.splitSphere.x, fit.splitSphere.y, fit.splitSphere.z);
                    EXPECT_LE(SqrMagnitude(corner - centre), fit.splitSphere.w * 1.0001f) << "cascade " << c << " depth " << depth;
                }
        // The sphere's centre falls in the middle of the cascade's own tile: left half for 0, right half for 1.
        const Vector3f centre = ToCascadeShadow(fit.worldToShadow, Vector3f(fit.splitSphere.x, fit.splitSphere.y, fit.splitSphere.z));
        EXPECT_NEAR(centre.x, 0.25f + 0.5f * float(c), 0.01f) << c;
        EXPECT_NEAR(centre.y, 0.5f, 0.01f) << c;
        // The casters lie within the depth range.
        for (int corner = 0; corner < 8; ++corner)
        {
            const Vector3f p((corner & 1) ? input.casterMax.x : input.casterMin.x, (corner & 2) ? input.casterMax.y : input.casterMin.y,
                             (corner & 4) ? input.casterMax.z : input.casterMin.z);
            const float depth = ToCascadeShadow(fit.worldToShadow, p).z;
            EXPECT_GT(depth, 0.0f);
            EXPECT_LT(depth, 1.0f);
        }
    }
    // With 4 cascades each lands in its quarter, row by row.
    const float kFourCascades[5] = {0.0f, 0.0667f, 0.2f, 0.4667f, 1.0f};
    const float quarters[4][2] = {{0.25f, 0.25f}, {0.75f, 0.25f}, {0.25f, 0.75f}, {0.75f, 0.75f}};
    for (int32_t c = 0; c < 4; ++c)
    {
        const ShadowCascadeFit fit = FitStableCascade(input, kFourCascades, c, 2, 2);
        ASSERT_TRUE(fit.valid) << c;
        const Vector3f centre = ToCascadeShadow(fit.worldToShadow, Vector3f(fit.splitSphere.x, fit.splitSphere.y, fit.splitSphere.z));
        EXPECT_NEAR(centre.x, quarters[c][0], 0.01f) << c;
        EXPECT_NEAR(centre.y, quarters[c][1], 0.01f) << c;
    }
    // The far cascade covers more ground per texel.
    EXPECT_GT(FitStableCascade(input, kTwoCascades, 1, 2, 1).texelWidth, FitStableCascade(input, kTwoCascades, 0, 2, 1).texelWidth);
}

TEST(ShadowCascades, AMovingCameraKeepsPointsOnTheirPlaceWithinATexel)
{
    const Vector3f point(0.37f, 0.0f, 1.21f);
    auto within = [&](const Vector3f& cameraPosition) {
        const CascadeCameraInput input = LookingDown(cameraPosition);
        const ShadowCascadeFit fit = FitStableCascade(input, kTwoCascades, 0, 1, 1);
        EXPECT_TRUE(fit.valid);
        const float u = ToCascadeShadow(fit.worldToShadow, point).x * float(input.tileWidth);
        return u - std::floor(u);
    };
    const float still = within(Vector3f(0.0f, 10.0f, 0.0f));
    for (const float dx : {0.003f, 0.05f, 0.41f, -1.3f})
        EXPECT_NEAR(within(Vector3f(dx, 10.0f, 0.0f)), still, 0.02f) << dx;
}

TEST(ShadowCascades, NothingToFitGivesAnInvalidCascade)
{
    struct Case
    {
        const char* what;
        float shadowDistance;
        Vector3f casterMin, casterMax;
    };
    const float inf = std::numeric_limits<float>::infinity();
    const Case cases[] = {
        {"a shadow distance within the near clip", 0.2f, Vector3f(-1, 0, -1), Vector3f(1, 1, 1)},
        {"no casters (empty box)", 15.0f, Vector3f(inf, inf, inf), Vector3f(-inf, -inf, -inf)},
        {"casters not finite", 15.0f, Vector3f(-1, std::nanf(""), -1), Vector3f(1, 1, 1)},
    };
    for (const Case& c : cases)
    {
        CascadeCameraInput input = LookingDown(Vector3f(0.0f, 10.0f, 0.0f));
        input.shadowDistance = c.shadowDistance;
        input.casterMin = c.casterMin;
        input.casterMax = c.casterMax;
        EXPECT_FALSE(FitStableCascade(input, kTwoCascades, 0, 2, 1).valid) << c.what;
    }
}

// The close fit covers the slice where casters are, and no more: a small caster on the ground under the camera, inside
// the far cascade's slice, lands wholly in that cascade's tile, on a map far finer than the stable sphere's; the split
// sphere holds everything (receivers choose close-fit cascades by depth).
TEST(ShadowCascades, TheCloseFitCoversTheSliceWhereCastersAre)
{
    CascadeCameraInput input = LookingDown(Vector3f(0.0f, 10.0f, 0.0f));
    input.casterMin = Vector3f(-0.3f, 0.0f, -0.3f);
    input.casterMax = Vector3f(0.3f, 0.5f, 0.3f);
    const ShadowCascadeFit close = FitCloseCascade(input, kTwoCascades, 1, 2, 1);
    const ShadowCascadeFit stable = FitStableCascade(input, kTwoCascades, 1, 2, 1);
    ASSERT_TRUE(close.valid);
    EXPECT_EQ(close.splitSphere.w, 1e18f);
    EXPECT_LT(close.texelWidth, 0.25f * stable.texelWidth);
    EXPECT_LT(close.texelHeight, 0.25f * stable.texelHeight);
    for (int corner = 0; corner < 8; ++corner)
    {
        const Vector3f p((corner & 1) ? input.casterMax.x : input.casterMin.x, (corner & 2) ? input.casterMax.y : input.casterMin.y,
                         (corner & 4) ? input.casterMax.z : input.casterMin.z);
        const Vector3f s = ToCascadeShadow(close.worldToShadow, p);
        // The second tile of a 2 x 1 atlas.
        EXPECT_GE(s.x, 0.5f) << "corner " << corner;
        EXPECT_LE(s.x, 1.0f) << "corner " << corner;
        EXPECT_GE(s.y, 0.0f) << "corner " << corner;
        EXPECT_LE(s.y, 1.0f) << "corner " << corner;
        EXPECT_GT(s.z, 0.0f) << "corner " << corner;
        EXPECT_LT(s.z, 1.0f) << "corner " << corner;
    }
}

// Casters beside the slice leave the cascade nothing to draw: it is invalid, as is a shadow distance inside the
// near plane.
TEST(ShadowCascades, TheCloseFitOfASliceWithoutCastersIsInvalid)
{
    CascadeCameraInput beside = LookingDown(Vector3f(0.0f, 10.0f, 0.0f));
    beside.casterMin = Vector3f(500.0f, 0.0f, 500.0f);
    beside.casterMax = Vector3f(501.0f, 1.0f, 501.0f);
    EXPECT_FALSE(FitCloseCascade(beside, kTwoCascades, 0, 2, 1).valid);
    CascadeCameraInput tooNear = LookingDown(Vector3f(0.0f, 10.0f, 0.0f));
    tooNear.shadowDistance = 0.1f;
    EXPECT_FALSE(FitCloseCascade(tooNear, kTwoCascades, 0, 2, 1).valid);
}

// A caster draws into the cascades its sweep along the light passes through, up to the first sphere that holds the
// whole sweep: the receivers it shadows pick that cascade or an earlier one.
TEST(ShadowCascades, ACasterDrawsIntoTheCascadesItsSweepAlongTheLightReaches)
{
    const float inf = std::numeric_limits<float>::infinity();
    const Vector3f right(1, 0, 0), up(0, 0, 1), forward(0, -1, 0);  // the light shines straight down
    // Cascade 0 a sphere of radius 2 at the origin, cascade 1 of radius 4 at x = 2, cascade 2 not fitted.
    const Vector4f spheres[4] = {Vector4f(0, 0, 0, 4), Vector4f(2, 0, 0, 16), Vector4f(0, 0, 0, 0), Vector4f(0, 0, 0, 0)};
    const struct
    {
        const char* what;
        Vector3f centre;
        float radius, reach;
        uint32_t mask;
    } cases[] = {
        {"inside cascade 0 with its whole sweep", {0, 0.5f, 0}, 0.3f, 1.0f, 0x1},
        {"inside cascade 0, its sweep leaving it", {0, 0.5f, 0}, 0.3f, 6.0f, 0x3},
        {"a sweep that never ends", {0, 0.5f, 0}, 0.3f, inf, 0x3},
        {"above both", {-1.5f, 3, 0}, 0.3f, inf, 0x3},
        {"below both, along the light", {0, -7, 0}, 0.5f, inf, 0x0},
        {"beside both", {10, 0, 0}, 0.5f, inf, 0x0},
        {"above cascade 1 only", {5, 3, 0}, 0.5f, inf, 0x2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ComputeCasterCascadeMask(c.centre, c.radius, right, up, forward, spheres, 3, c.reach), c.mask) << c.what;
    // Damaged bounds draw into every cascade.
    EXPECT_EQ(ComputeCasterCascadeMask(Vector3f(inf, 0, 0), 1.0f, right, up, forward, spheres, 2, inf), 0x3u);
}
