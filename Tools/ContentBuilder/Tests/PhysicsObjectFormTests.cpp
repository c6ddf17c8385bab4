// 3D colliders and bodies in the object form: their fields set, and the range checks that fail the build naming
// the line.
#include <string>

#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/CapsuleCollider.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Physics/SphereCollider.h"
#include "Tools/ContentBuilder/Tests/ObjectFormFixture.h"

namespace
{
class PhysicsObjectForm : public ObjectFormFixture
{
protected:
    PhysicsObjectForm() : ObjectFormFixture("Physics.scene", "Tests/Physics") {}
};

TEST_F(PhysicsObjectForm, CollidersAndABodyWithTheirFields)
{
    std::string error;
    ASSERT_TRUE(Build("object cube \"Cube\"\ncomponent BoxCollider\nsize = (1, 2, 3)\ncenter = (0, 0.5, 0)\n"
                      "component Rigidbody\nmass = 2\ndrag = 0\nuseGravity = false\nisKinematic = true\n"
                      "object ball \"Ball\"\ncomponent SphereCollider\nradius = 0.25\nisTrigger = true\n"
                      "object pill \"Pill\"\ncomponent CapsuleCollider\nradius = 0.1\nheight = 3\ndirection = 2\n",
                      error))
        << error;
    BoxCollider* box = Find<BoxCollider>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetSize(), Vector3f(1, 2, 3));
    EXPECT_EQ(box->GetCenter(), Vector3f(0, 0.5f, 0));
    EXPECT_FALSE(box->GetIsTrigger());
    Rigidbody* body = Find<Rigidbody>();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->GetMass(), 2.0f);
    EXPECT_FALSE(body->GetUseGravity());
    EXPECT_TRUE(body->GetIsKinematic());
    SphereCollider* sphere = Find<SphereCollider>();
    ASSERT_NE(sphere, nullptr);
    EXPECT_EQ(sphere->GetRadius(), 0.25f);
    EXPECT_TRUE(sphere->GetIsTrigger());
    CapsuleCollider* capsule = Find<CapsuleCollider>();
    ASSERT_NE(capsule, nullptr);
    EXPECT_EQ(capsule->GetHeight(), 3.0f);
    EXPECT_EQ(capsule->GetDirection(), 2);
}

TEST_F(PhysicsObjectForm, OutOfRangeFieldsFailNamingTheLine)
{
    const struct
    {
        const char* component;
        const char* field;
        const char* error;
    } cases[] = {
        {"BoxCollider", "size = (1, 0, 1)", "size needs three numbers above 0 and at most 1000000"},
        {"BoxCollider", "size = (1, 2)", "size needs a tuple of 3 numbers"},
        {"BoxCollider", "center = (0, 2000000, 0)", "center needs three numbers at most 1000000 from 0"},
        {"BoxCollider", "isTrigger = 1", "isTrigger needs true or false"},
        {"BoxCollider", "radius = 1", "a BoxCollider has no field 'radius'"},
        {"SphereCollider", "radius = -1", "radius needs a number above 0 and at most 1000000"},
        {"CapsuleCollider", "direction = 3", "direction needs 0 (x), 1 (y) or 2 (z)"},
        {"CapsuleCollider", "height = 0", "height needs a number above 0 and at most 1000000"},
        {"Rigidbody", "mass = 0", "mass needs a number above 0 and at most 1000000"},
        {"Rigidbody", "drag = -0.5", "drag needs a number from 0 to 1000000"},
        {"Rigidbody", "isTrigger = true", "a Rigidbody has no field 'isTrigger'"},
    };
    for (const auto& c : cases)
    {
        std::string error;
        EXPECT_FALSE(Build(std::string("object thing \"Thing\"\ncomponent ") + c.component + "\n" + c.field + "\n", error)) << c.field;
        EXPECT_EQ(error, std::string("Physics.scene:3: ") + c.error) << c.field;
        Clear();
    }
}
}  // namespace
