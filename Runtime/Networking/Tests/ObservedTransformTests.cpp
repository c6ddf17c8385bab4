// A Transform observed by a view: what the sender's Transform holds arrives in the receiver's Transform.
#include <gtest/gtest.h>
#include "Runtime/BaseClasses/ComponentAddition.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/Networking/ObservedTransform.h"
#include "Runtime/Networking/StatePacker.h"
#include "Runtime/Player/Tests/PlayerTestSupport.h"

namespace
{
Transform& ObservedTransformOf(GameObject& go)
{
    return *static_cast<Transform*>(go.GetTransformComponent());
}
}  // namespace

TEST(ObservedTransformTest, TheSendersPoseArrivesInTheReceiversTransformAndAGoneTransformIsSkipped)
{
    EnsurePlayerTypesRegistered();
    GameObject* sender = CreateGameObject("Sender", "Transform", nullptr);
    GameObject* receiver = CreateGameObject("Receiver", "Transform", nullptr);
    ASSERT_NE(sender, nullptr);
    ASSERT_NE(receiver, nullptr);
    ObservedTransformOf(*sender).SetLocalTRS(Vector3f(1.5f, -2.0f, 3.25f), Quaternionf(0, 0.70710677f, 0, 0.70710677f), Vector3f(2, 2, 2));
    ObservedTransform sent(ObservedTransformOf(*sender));
    ObservedTransform read(ObservedTransformOf(*receiver));

    netkit::BitStream stream;
    StatePacker writer(stream, false);
    sent.Serialize(writer, NetworkMessageInfo());
    StatePacker reader(stream, true);
    read.Serialize(reader, NetworkMessageInfo());
    const Vector3f p = ObservedTransformOf(*receiver).ReadLocalPosition();
    const Quaternionf q = ObservedTransformOf(*receiver).ReadLocalRotation();
    EXPECT_NEAR(p.x, 1.5f, 1e-5f);
    EXPECT_NEAR(p.y, -2.0f, 1e-5f);
    EXPECT_NEAR(p.z, 3.25f, 1e-5f);
    EXPECT_NEAR(q.y, 0.70710677f, 1e-4f);
    EXPECT_NEAR(q.w, 0.70710677f, 1e-4f);
    EXPECT_NEAR(ObservedTransformOf(*receiver).ReadLocalScale().x, 2.0f, 1e-5f);

    // The sender's object goes: the view packs its last state and nothing dangles.
    DestroyGameObjectHierarchy(*sender);
    netkit::BitStream again;
    StatePacker afterwards(again, false);
    sent.Serialize(afterwards, NetworkMessageInfo());
    EXPECT_EQ(sent.GetLastState().position[0], 1.5f);
    DestroyGameObjectHierarchy(*receiver);
}
