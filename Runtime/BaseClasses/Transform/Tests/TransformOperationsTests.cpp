/*
 * Checks pose arithmetic, parenting, change messages and path lookup of Transform against
 * hand-worked values, matrix products and a scalar reference. Most fixture tests build a small
 * tree with MakeChain or the inherited Make and MakeTree, then query or write it through
 * Transform. The order matters: nodes are linked and posed as plain objects first, and
 * EnsureHierarchy on the root then creates the storage that world computations read by node index.
 * The random tests use fixed seeds, so a failing trial can be run again.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <random>
#include "Runtime/BaseClasses/Transform/Tests/TransformTestWorld.h"
#include "Runtime/BaseClasses/Transform/TransformMath.h"
#include "Runtime/BaseClasses/Transform/TransformType.h"

namespace
{
class TransformOperationsTests : public TransformTestWorld
{
protected:
    // A chain root -> ... with the given local poses.
    std::vector<Transform*> MakeChain(const std::vector<TransformTRS>& poses)
    {
        // The list must not be empty, because nodes[0] is read at the end without a check. Each
        // node becomes the only child of the one before it, so index i in the result is also depth
        // i.
        std::vector<Transform*> nodes;
        Transform* father = nullptr;
        for (const TransformTRS& pose : poses)
        {
            Transform* t = Make(father);
            // The pose goes straight into the fields, before any storage exists, and
            // EnsureHierarchy picks it up from there. Going round WriteLocalRotation also keeps a
            // rotation that is not unit length as given, which the bit-for-bit test needs.
            t->m_LocalPosition = pose.position;
            t->m_LocalRotation = pose.rotation;
            t->m_LocalScale = pose.scale;
            nodes.push_back(t);
            father = t;
        }
        nodes[0]->EnsureHierarchy();
        return nodes;
    }
};

TransformTRS Pose(const Vector3f& p, const Quaternionf& q, const Vector3f& s)
{
    TransformTRS trs{};
    trs.position = p;
    trs.rotation = q;
    trs.scale = s;
    return trs;
}

// The tolerance is absolute, not relative, so callers pass a larger one where scales multiply up
// or a value makes a round trip. A NaN component fails the check.
void ExpectNear(const Vector3f& a, const Vector3f& b, float tolerance = 1e-4f)
{
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

void ExpectNear(const Matrix4x4f& a, const Matrix4x4f& b, float tolerance = 1e-4f)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(a[i], b[i], tolerance) << "element " << i;
}

TEST(TransformTypeTests, ClassifiesLocalScale)
{
    // Expected values are plain numbers, so a change to the type bits shows up here even if all
    // users of the constants change with them.
    struct Case
    {
        Vector3f scale;
        uint32_t type;
    };
    // The table fixes the edge cases. A difference of 0.00005 from one still counts as unscaled.
    // Bit 4 appears for an odd number of negative components, so {-1, -1, 1} gives 2 but {-1, 1,
    // 1} gives 6. {-2, -2, -2} is also 6, not 1: equal components count as uniform only when they
    // are not negative, and zero on all axes does.
    const Case cases[] = {
        {{1, 1, 1}, 0},     {{1, 1, 1.00005f}, 0}, {{2, 2, 2}, 1},   {{1, 2, 1}, 2},
        {{-1, 1, 1}, 6},    {{-1, -1, 1}, 2},      {{-2, -2, -2}, 6}, {{0.5f, 0.5f, 0.5f}, 1},
        {{1, 1, 1.5f}, 2},  {{0, 0, 0}, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ComputeTransformType(c.scale), c.type) << c.scale.x << " " << c.scale.y << " " << c.scale.z;
}

// Inputs are parent and child types. 6 with 6 loses bit 4 but keeps bit 2, giving 2. 1 with 2 also
// ends as 2, because an uneven scale anywhere in the chain means the result can no longer be
// called uniform.
TEST(TransformTypeTests, WorldTypeTogglesNegativeParityAndDropsUniformWhenUneven)
{
    EXPECT_EQ(FinishTransformType(CombineTransformType(6, 6)), 2u);  // two mirrors cancel
    EXPECT_EQ(FinishTransformType(CombineTransformType(1, 2)), 2u);
    EXPECT_EQ(FinishTransformType(CombineTransformType(1, 0)), 1u);
    EXPECT_EQ(FinishTransformType(CombineTransformType(0, 6)), 6u);
}

TEST_F(TransformOperationsTests, RootWorldPoseEqualsLocalPose)
{
    const Quaternionf q = AxisAngleToQuaternion(Vector3f(0, 0, 1), 0.7f);
    std::vector<Transform*> n = MakeChain({Pose({1, 2, 3}, q, {2, 3, 4})});
    // A root has no parent to combine with, so its position and rotation must come back as they
    // were stored.
    EXPECT_EQ(n[0]->ComputeWorldPosition(), Vector3f(1, 2, 3));
    EXPECT_EQ(n[0]->ComputeWorldRotation(), q);
    Matrix4x4f expected;
    expected.SetTranslationRotationScale(Vector3f(1, 2, 3), q, Vector3f(2, 3, 4));
    ExpectNear(n[0]->ComputeLocalToWorldMatrix(), expected, 1e-6f);
}

TEST_F(TransformOperationsTests, ParentScaleStretchesChildPosition)
{
    std::vector<Transform*> n = MakeChain({Pose({10, 0, 0}, Quaternionf(), {2, 2, 2}), Pose({1, 0, 0}, Quaternionf(), {1, 1, 1})});
    // The child's offset is scaled by its parent before the parent's position is added: 10 + 2 * 1
    // = 12. The type is 1 because the parent contributes 1 and the unscaled child 0.
    EXPECT_EQ(n[1]->ComputeWorldPosition(), Vector3f(12, 0, 0));
    EXPECT_EQ(n[1]->ComputeWorldTransformType(), 1u);
}

TEST_F(TransformOperationsTests, ZeroRotationIsStoredAsIdentityAndOthersNormalised)
{
    Transform* t = MakeTree(0, false);
    // Zero length cannot be normalised by division, so identity is stored instead. The other two
    // writes divide by the length: (0, 0, 0, 2) by 2, and (0, 3, 0, 4) by 5, giving 0.6 and 0.8.
    t->WriteLocalRotation(Quaternionf(0, 0, 0, 0));
    EXPECT_EQ(t->ReadLocalRotation(), Quaternionf(0, 0, 0, 1));
    t->WriteLocalRotation(Quaternionf(0, 0, 0, 2));
    EXPECT_EQ(t->ReadLocalRotation(), Quaternionf(0, 0, 0, 1));
    t->WriteLocalRotation(Quaternionf(0, 3, 0, 4));
    EXPECT_EQ(t->ReadLocalRotation(), Quaternionf(0, 0.6f, 0, 0.8f));
}

TEST_F(TransformOperationsTests, InverseTransformPointWithZeroScaleGivesZeroNotInfinity)
{
    std::vector<Transform*> n = MakeChain({Pose({1, 1, 1}, Quaternionf(), {0, 1, 1})});
    // The inverse of a zero scale is taken as zero. On x, (5 - 1) * 0 = 0; y and z are 3 - 1 = 2
    // and 2 - 1 = 1.
    const Vector3f local = n[0]->InverseTransformPoint(Vector3f(5, 3, 2));
    EXPECT_EQ(local, Vector3f(0, 2, 1));
    const Matrix4x4f worldToLocal = n[0]->ComputeWorldToLocalMatrix();
    for (int i = 0; i < 16; ++i)
        EXPECT_TRUE(std::isfinite(worldToLocal[i]));
    // The collapsed axis must be zero in the inverse matrix too, not merely finite, so that the
    // matrix and InverseTransformPoint agree.
    EXPECT_EQ(worldToLocal.Get(0, 0), 0.0f);
}

TEST_F(TransformOperationsTests, MirroringParentFlipsChildRotationBeforeApplyingItsOwn)
{
    const Quaternionf parentRotation = AxisAngleToQuaternion(Vector3f(0, 1, 0), 0.5f);
    const Quaternionf childRotation = Normalize(Quaternionf(0.1f, 0.2f, 0.3f, 0.9f));
    std::vector<Transform*> n = MakeChain({Pose({0, 0, 0}, parentRotation, {-1, 1, 1}), Pose({0, 0, 0}, childRotation, {1, 1, 1})});
    // A mirror along x keeps the x and w parts of a rotation and negates y and z. The child is
    // flipped first and the parent's rotation is then applied on the left; swapping these steps
    // gives a different result.
    const Quaternionf flipped(childRotation.x, -childRotation.y, -childRotation.z, childRotation.w);
    EXPECT_EQ(n[1]->ComputeWorldRotation(), parentRotation * flipped);
    EXPECT_EQ(n[1]->ComputeWorldTransformType(), 6u);
}

TEST_F(TransformOperationsTests, WorldQueriesAgreeWithMatrixProducts)
{
    std::mt19937 random(99);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    std::uniform_real_distribution<float> scale(0.5f, 2.0f);
    // Odd trials negate the scale at level 1, so half of the chains contain one mirror and half
    // contain none.
    for (int trial = 0; trial < 20; ++trial)
    {
        std::vector<TransformTRS> poses;
        for (int level = 0; level < 4; ++level)
        {
            // Uniform scales keep the chain free of skew, so every query has an exact answer.
            const float s = scale(random) * ((trial & 1) && level == 1 ? -1.0f : 1.0f);
            poses.push_back(Pose({unit(random) * 5, unit(random) * 5, unit(random) * 5},
                                 Normalize(Quaternionf(unit(random), unit(random), unit(random), unit(random))), {s, s, s}));
        }
        std::vector<Transform*> n = MakeChain(poses);
        Matrix4x4f expected;
        // Matrices are multiplied from the root down, so a point passes through the leaf's own
        // pose first and the root's last.
        for (const TransformTRS& pose : poses)
        {
            Matrix4x4f level;
            level.SetTranslationRotationScale(pose.position, pose.rotation, pose.scale);
            expected = expected * level;
        }
        Transform* leaf = n.back();
        ExpectNear(leaf->ComputeLocalToWorldMatrix(), expected);
        ExpectNear(leaf->ComputeWorldPosition(), expected.GetPosition());
        ExpectNear(leaf->ComputeLocalToWorldMatrix() * leaf->ComputeWorldToLocalMatrix(), Matrix4x4f::identity, 1e-3f);

        const Vector3f p(0.3f, -1.2f, 2.0f);
        ExpectNear(leaf->TransformPointToWorld(p), expected.MultiplyPoint3(p), 1e-3f);
        ExpectNear(leaf->InverseTransformPoint(leaf->TransformPointToWorld(p)), p, 1e-3f);
        // The result is compared with a normalised vector, so TransformDirectionToWorld must
        // return unit length whatever the chain's scale.
        const Vector3f direction = leaf->TransformDirectionToWorld(Vector3f(0, 0, 1));
        ExpectNear(direction, Normalize(expected.MultiplyVector3(Vector3f(0, 0, 1))), 1e-3f);

        // A mirrored chain's rotation leaves the mirror out, so only unmirrored axes match directions.
        Matrix4x4f rigid = leaf->ComputeLocalToWorldRigidMatrix();
        if ((trial & 1) == 0)
            ExpectNear(rigid.GetAxisZ(), direction, 1e-3f);
        ExpectNear(rigid * leaf->ComputeWorldToLocalRigidMatrix(), Matrix4x4f::identity, 1e-3f);
        // With uniform scales the world scale is the product of the four factors, from 0.0625 to
        // 16. Signs are dropped on both sides, since odd trials have a negative product.
        float worldScale = 1.0f;
        for (const TransformTRS& pose : poses)
            worldScale *= std::fabs(pose.scale.x);
        ExpectNear(Abs(leaf->ComputeApproximateWorldScale()), Vector3f(worldScale, worldScale, worldScale), 1e-3f);
    }
}

TEST_F(TransformOperationsTests, WorldWritesLandInParentSpace)
{
    const Quaternionf q = AxisAngleToQuaternion(Vector3f(0, 0, 1), 1.0f);
    std::vector<Transform*> n = MakeChain({Pose({3, 0, 0}, q, {2, 2, 2}), Pose({0, 0, 0}, Quaternionf(), {1, 1, 1})});
    const Quaternionf target = AxisAngleToQuaternion(Vector3f(1, 0, 0), 0.4f);
    // The parent is moved, turned and scaled, so the stored local position differs from the world
    // one: z, for example, is 3 / 2 = 1.5, as the parent turns about z only. The position is
    // checked after the rotation write as well, so turning must not move the node.
    n[1]->PlaceAtWorldPosition(Vector3f(1, 2, 3));
    n[1]->SetWorldRotation(target);
    ExpectNear(n[1]->ComputeWorldPosition(), Vector3f(1, 2, 3));
    const Quaternionf world = n[1]->ComputeWorldRotation();
    // q and -q are the same rotation, so the absolute dot product is compared with one.
    EXPECT_NEAR(std::fabs(Dot(world, target)), 1.0f, 1e-5f);

    n[1]->SetWorldPositionAndRotation(Vector3f(-1, 0, 4), Quaternionf());
    ExpectNear(n[1]->ComputeWorldPosition(), Vector3f(-1, 0, 4));
    EXPECT_NEAR(std::fabs(n[1]->ComputeWorldRotation().w), 1.0f, 1e-5f);
}

TEST_F(TransformOperationsTests, KeepWorldParentingPreservesWorldPose)
{
    const Quaternionf q = AxisAngleToQuaternion(Normalize(Vector3f(1, 1, 0)), 0.8f);
    // Both parents have uniform scale, so the child's uneven scale can be carried over without
    // skew. Its world scale of {2, 6, 2} becomes a local {4, 12, 4} under the parent of scale 0.5.
    std::vector<Transform*> a = MakeChain({Pose({1, 2, 3}, q, {2, 2, 2}), Pose({1, 0, 0}, Quaternionf(), {1, 3, 1})});
    std::vector<Transform*> b = MakeChain({Pose({-4, 0, 1}, AxisAngleToQuaternion(Vector3f(0, 1, 0), -0.3f), {0.5f, 0.5f, 0.5f})});
    const Matrix4x4f before = a[1]->ComputeLocalToWorldMatrix();

    ASSERT_TRUE(a[1]->SetParent(b[0], Transform::kWorldPositionStays));
    ExpectNear(a[1]->ComputeLocalToWorldMatrix(), before, 1e-4f);
    ExpectConsistentTree(b[0]);

    ASSERT_TRUE(a[1]->SetParent(nullptr, Transform::kWorldPositionStays));
    // With no parent left, the local pose must itself equal the old world pose.
    ExpectNear(a[1]->ComputeLocalToWorldMatrix(), before, 1e-4f);
}

TEST_F(TransformOperationsTests, LocalKeepingParentingKeepsLocalPose)
{
    std::vector<Transform*> a = MakeChain({Pose({1, 2, 3}, Quaternionf(), {2, 2, 2}), Pose({1, 0, 0}, Quaternionf(), {1, 3, 1})});
    // The local numbers stay and the world pose jumps instead: the child moves from x = 1 + 2 * 1
    // = 3 to x = 1.
    ASSERT_TRUE(a[1]->SetParent(nullptr, Transform::kLocalPositionStays));
    EXPECT_EQ(a[1]->ReadLocalPosition(), Vector3f(1, 0, 0));
    EXPECT_EQ(a[1]->ReadLocalScale(), Vector3f(1, 3, 1));
}

TEST_F(TransformOperationsTests, WritingSameValueTwiceNotifiesOnce)
{
    Transform* root = Make();
    Transform* child = Make(root, true);
    root->EnsureHierarchy();
    // Drops anything recorded during setup, so that the count covers the writes below only.
    messages.clear();
    child->WriteLocalPosition(Vector3f(1, 0, 0));
    child->WriteLocalPosition(Vector3f(1, 0, 0));
    child->WriteLocalScale(Vector3f(1, 1, 1));
    // Only the first position write changes a value; the later ones repeat what is stored,
    // including the default rotation and scale. Setting all three parts at once must compare them
    // too.
    child->SetLocalTRS(Vector3f(1, 0, 0), Quaternionf(), Vector3f(1, 1, 1));
    EXPECT_EQ(CountMessages("OnTransformChanged"), 1);
}

TEST_F(TransformOperationsTests, AncestryAndDepth)
{
    std::vector<Transform*> n;
    MakeTree(2, true, &n);
    // A transform counts as a child of itself. Callers that want strict descent must test for
    // equality separately.
    EXPECT_TRUE(n[2]->IsChildOf(n[2]));
    EXPECT_TRUE(n[2]->IsChildOf(n[0]));
    EXPECT_FALSE(n[0]->IsChildOf(n[2]));
    EXPECT_EQ(n[2]->GetDepth(), 2);
    EXPECT_EQ(n[2]->GetRoot(), n[0]);
    EXPECT_EQ(n[0]->FindLastDescendant(), 2);
}

TEST_F(TransformOperationsTests, FindFollowsNamePaths)
{
    // a { b { c }, b { d } }, x { b }
    Transform* a = Make();
    Transform* b1 = Make(a);
    Transform* c = Make(b1);
    Transform* b2 = Make(a);
    Transform* d = Make(b2);
    Transform* x = Make();
    Transform* xb = Make(x);
    const std::pair<Transform*, const char*> named[] = {{a, "a"}, {b1, "b"}, {c, "c"}, {b2, "b"}, {d, "d"}, {x, "x"}, {xb, "b"}};
    // No hierarchy is created in this test, so Find has to work from the parent and child links
    // alone.
    for (const auto& n : named)
        names[n.first] = n.second;

    struct Case
    {
        Transform* from;
        const char* path;
        Transform* expected;
    };
    // Names match whole, so "bb" does not find "b". An empty path, or an empty rest after a slash,
    // yields the node reached so far, while a lone "/" names no root and yields null.
    const Case cases[] = {
        {a, "", a},
        {a, "b", b1},
        {a, "b/c", c},
        {a, "b/d", d},      // the first "b" has no "d": the next "b" is tried
        {a, "b/", b1},
        {a, "bb", nullptr},
        {c, "..", b1},
        {c, "../../b/d", d},
        {a, "..", nullptr},
        {c, "/x/b", xb},     // rooted: from the roots only
        {c, "/b", nullptr},  // "b" exists, but never as a root
        {c, "/", nullptr},
    };
    for (const Case& k : cases)
        EXPECT_EQ(k.from->Find(k.path), k.expected) << k.path;

    // With the flag true, inactive nodes are skipped and the second "b" is found; with false, the
    // first one wins again.
    inactive.insert(b1);
    EXPECT_EQ(a->Find("b", true), b2);
    EXPECT_EQ(a->Find("b", false), b1);
}

TEST_F(TransformOperationsTests, FindGivesUpOnRunawayNesting)
{
    // A chain 2100 deep named "n": the path walks one level per nested call.
    Transform* root = Make();
    Transform* last = root;
    std::string path;
    for (int i = 0; i < 2100; ++i)
    {
        last = Make(last);
        names[last] = "n";
        path += i == 0 ? "n" : "/n";
    }
    EXPECT_EQ(root->Find(path.c_str()), nullptr);
    // 1500 names and 1499 slashes take 2999 characters. The nesting limit must therefore lie
    // between 1500 levels, which succeed, and 2100, which return null.
    const std::string shorter = path.substr(0, 2 * 1500 - 1);
    EXPECT_NE(root->Find(shorter.c_str()), nullptr);
}
}

namespace
{
// The 4-wide world computations give the scalar forms' results bit for bit (the game's generated
// levels depend on results being the same everywhere), also with negative, zero and unnormalised
// inputs and deep chains.
TEST_F(TransformOperationsTests, VectorWorldComputationsEqualTheScalarFormsBitForBit)
{
    std::mt19937 random(1234);
    std::uniform_real_distribution<float> value(-3.0f, 3.0f);
    std::vector<TransformTRS> poses;
    for (int i = 0; i < 40; ++i)
    {
        Vector3f scale(value(random), value(random), value(random));
        // Nodes 3, 10, 17, 24, 31 and 38 get a zero y scale, so nodes below them combine a
        // collapsed axis with further rotations.
        if (i % 7 == 3)
            scale.y = 0.0f;
        poses.push_back(Pose(Vector3f(value(random), value(random), value(random)),
                             Quaternionf(value(random), value(random), value(random), value(random)), scale));
    }
    std::vector<Transform*> chain = MakeChain(poses);
    const TransformHierarchy& h = *chain[0]->GetHierarchy();
    for (int32_t node = 0; node < static_cast<int32_t>(chain.size()); ++node)
    {
        SCOPED_TRACE(node);
        const Matrix4x4f vector = ComputeLocalToWorldMatrix(h, node);
        const Matrix4x4f scalar = TransformMathScalar::ComputeLocalToWorldMatrix(h, node);
        // Comparing bytes is stricter than comparing floats: 0.0 and -0.0 differ here, though ==
        // would accept them.
        EXPECT_EQ(memcmp(vector.GetPtr(), scalar.GetPtr(), sizeof(float) * 16), 0);
        const Matrix3x3f rs = ComputeWorldRotationAndScale(h, node);
        const Matrix3x3f rsScalar = TransformMathScalar::ComputeWorldRotationAndScale(h, node);
        EXPECT_EQ(memcmp(&rs, &rsScalar, sizeof(Matrix3x3f)), 0);
        const Vector3f p = ComputeWorldPosition(h, node);
        const Vector3f pScalar = TransformMathScalar::ComputeWorldPosition(h, node);
        EXPECT_EQ(memcmp(&p, &pScalar, sizeof(Vector3f)), 0);
    }
}
}  // namespace
