// Transform bindings find their Transforms by path hash (the first in depth-first order, the root by the empty path),
// constant bindings that already match the scene are dropped, and the write skips the root and unbound bindings.
#include <gtest/gtest.h>
#include <vector>
#include "Runtime/Animation/Animator/HierarchyBinding.h"
#include "Runtime/Animation/Animator/Tests/AnimatorTestSupport.h"
#include "Runtime/Animation/RecordMemory/ValueArray.h"
#include "Runtime/Foundation/Utilities/CRC32Table.h"

namespace
{
// Builds small hierarchies of named Transforms for the tests to bind against.
class HierarchyBindingTest : public AnimatorTest
{
protected:
    Transform* Node(const char* name, Transform* parent)
    {
        GameObject* go = CreateGameObject(name, "Transform", nullptr);
        // Only objects without a parent are listed; a child is reached through the hierarchy it
        // hangs in.
        if (parent == nullptr)
            m_GameObjects.push_back(go);
        Transform* transform = static_cast<Transform*>(go->GetTransformComponent());
        if (parent != nullptr)
            transform->SetParent(parent, Transform::kLocalPositionStays);
        return transform;
    }
};

TEST_F(HierarchyBindingTest, PathHashesNameObjectsBelowTheRoot)
{
    Transform* root = Node("Root", nullptr);
    Transform* arm = Node("Arm", root);
    Transform* hand = Node("Hand", arm);
    Transform* twin = Node("Arm", root);
    dynamic_array<VisitedTransform> visited(kMemTempAlloc);
    VisitHierarchy(*root, visited);
    // The order is depth first: Root, Arm, Arm/Hand and then the second Arm. The twin comes last
    // with the same hash as the first, which is why a search from the front finds `arm`. The
    // root's own name is not part of any path.
    ASSERT_EQ(visited.size(), 4u);
    EXPECT_EQ(visited[0].pathHash, 0u);
    EXPECT_EQ(visited[0].transform, root);
    EXPECT_EQ(visited[1].pathHash, CRC32Table::Of("Arm", 3));
    EXPECT_EQ(visited[2].pathHash, CRC32Table::Of("Arm/Hand", 8));
    EXPECT_EQ(visited[2].transform, hand);
    EXPECT_EQ(TransformPathHash(""), 0u);

    // The first of two objects with one path binds; the root binds by the empty path and gets the root indices.
    const TransformBinding bindings[] = {{TransformPathHash("Arm"), kBindPosition}, {0, kBindPosition},
                                         {TransformPathHash("Arm/Hand"), kBindRotation}, {TransformPathHash("Leg"), kBindScale}};
    // The two numbers are the count of bindings and how many of them, from the front, vary. Here
    // all four vary, so there are no constant values to pass.
    const TransformBindingList list{bindings, 4, 4, nullptr};
    BoundTransforms bound;
    BindTransforms(list, *root, true, bound);
    ASSERT_EQ(bound.bound.size(), 4u);
    EXPECT_EQ(bound.bound[0].transform, arm);
    EXPECT_NE(bound.bound[0].transform, twin);
    EXPECT_EQ(bound.bound[1].transform, root);
    EXPECT_EQ(bound.bound[2].transform, hand);
    // A binding whose path is not found keeps its entry with a null Transform, so the entries
    // still match the list one for one.
    EXPECT_EQ(bound.bound[3].transform, nullptr);
    EXPECT_EQ(bound.rootPosition, 1);
    EXPECT_EQ(bound.rootRotation, -1);
    EXPECT_EQ(bound.rootScale, -1);
    // A bound scale would add 8, as the next test shows. The only scale here names the missing
    // "Leg" and adds nothing.
    EXPECT_EQ(bound.changeBits, 3u);
}

TEST_F(HierarchyBindingTest, ConstantBindingsThatMatchTheSceneAreDropped)
{
    // `kept` is the number of bindings left: 2 when the constant scale stays, 1 when only the
    // varying position does.
    struct Case
    {
        const char* name;
        Vector3f scale;
        bool allow;
        size_t kept;
    };
    // The scene's z scale is off from the constant 1 by 0.000005 in the first case and by 0.00002
    // in the second, which puts the tolerance between the two. The third repeats the first with
    // dropping not allowed.
    const Case cases[] = {
        {"within the tolerance", Vector3f(1.0f, 1.0f, 1.000005f), true, 1},
        {"beyond it", Vector3f(1.0f, 1.0f, 1.00002f), true, 2},
        {"optimisation off", Vector3f(1.0f, 1.0f, 1.000005f), false, 2},
    };
    for (const Case& c : cases)
    {
        Transform* root = Node("Root", nullptr);
        Transform* arm = Node("Arm", root);
        // The scale has to be set before BindTransforms, which compares the constants with the
        // scene as it finds it.
        arm->WriteLocalScale(c.scale);
        // A varying position, then a constant scale (1, 1, 1).
        const TransformBinding bindings[] = {{TransformPathHash("Arm"), kBindPosition}, {TransformPathHash("Arm"), kBindScale}};
        const float constants[] = {1.0f, 1.0f, 1.0f};
        const TransformBindingList list{bindings, 2, 1, constants};
        BoundTransforms bound;
        BindTransforms(list, *root, c.allow, bound);
        EXPECT_EQ(bound.bound.size(), c.kept) << c.name;
        EXPECT_EQ(bound.constantsTrimmed, c.allow && c.kept == 1) << c.name;
        // 11 is 3 + 8, where 8 stands for the scale. Dropping the constant scale takes that bit
        // away too, so scale no longer counts as changed.
        EXPECT_EQ(bound.changeBits, c.kept == 2 ? 11u : 3u) << c.name;
    }
}

// Values are stored by kind, and each binding takes the next value of its kind. A binding that
// writes nothing still uses up its value; otherwise those after it would read the wrong one.
TEST_F(HierarchyBindingTest, ValuesAreWrittenToTheBoundTransformsButNotTheRoot)
{
    Transform* root = Node("Root", nullptr);
    Transform* arm = Node("Arm", root);
    Transform* hand = Node("Hand", arm);
    const TransformBinding bindings[] = {{0, kBindPosition}, {TransformPathHash("Arm"), kBindPosition},
                                         {TransformPathHash("Arm/Hand"), kBindEulerRotation},
                                         {TransformPathHash("Missing"), kBindScale}, {TransformPathHash("Arm"), kBindScale}};
    const TransformBindingList list{bindings, 5, 5, nullptr};
    BoundTransforms bound;
    BindTransforms(list, *root, false, bound);

    // The first position belongs to the root and must not show up anywhere; the second is the
    // Arm's.
    std::vector<movrel::float4> positions = {{5, 5, 5, 0}, {1, 2, 3, 0}};
    // A quarter turn about z: sin 45° and cos 45° are both about 0.7071. The Euler binding also
    // takes its value from the quaternions.
    std::vector<movrel::float4> rotations = {{0, 0, 0.70710677f, 0.70710677f}};
    // The second scale value is the Arm's: the unbound one still counts.
    std::vector<movrel::float4> scales = {{9, 9, 9, 0}, {2, 2, 2, 0}};
    // The value array points into the vectors above and does not own them, so they must neither go
    // nor grow while it is in use.
    movrel::ValueArray values;
    values.positions.count = 2;
    values.positions.data = positions.data();
    values.quaternions.count = 1;
    values.quaternions.data = rotations.data();
    values.scales.count = 2;
    values.scales.data = scales.data();
    WriteTransformValues(bound, values, *root);
    // The root stays at the origin although its binding was found and its value was (5, 5, 5).
    EXPECT_EQ(root->ReadLocalPosition(), Vector3f(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(arm->ReadLocalPosition(), Vector3f(1.0f, 2.0f, 3.0f));
    EXPECT_FLOAT_EQ(hand->ReadLocalRotation().z, 0.70710677f);
    EXPECT_EQ(arm->ReadLocalScale(), Vector3f(2.0f, 2.0f, 2.0f));

    // Fewer values than bindings (a damaged set) write what there is and nothing past it.
    values.scales.count = 1;
    // The scale is reset first because the vector still holds (2, 2, 2) behind the shortened
    // count. With the Arm left at 2 from the write before, reading past the end would go
    // unnoticed.
    arm->WriteLocalScale(Vector3f(1.0f, 1.0f, 1.0f));
    WriteTransformValues(bound, values, *root);
    EXPECT_EQ(arm->ReadLocalScale(), Vector3f(1.0f, 1.0f, 1.0f));
}
} // namespace
