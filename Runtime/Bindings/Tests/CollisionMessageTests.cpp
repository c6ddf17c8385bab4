// A collision message reaches a script method that takes a Collision: the physics module makes the managed record
// through the bindings' maker, seen from the receiver; without the module the script is not called.
#include "Runtime/Scripting/Tests/ScriptBehaviourTestSupport.h"

#include "Runtime/BaseClasses/ModuleInterfaces.h"
#include "Runtime/BaseClasses/ValueTypeRecords.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/PhysicsMessages.h"
#include "Runtime/Physics/PhysicsModuleInterface.h"
#include "Runtime/Physics/QueuedCollision.h"
#include "Runtime/PhysicsBindings/PhysicsBindings.h"
#include "Runtime/Scripting/InternalCallRegistration.h"

#include <string>

namespace
{
// The record is a fixture member, so a test can change its side and send it again; SendEnter
// passes just its address. SetUp starts the physics module, and a test that needs it absent stops
// it itself.
class CollisionMessageTest : public ScriptBehaviourTest
{
protected:
    void SetUp() override
    {
        InstallPhysicsBindings();
        ScriptBehaviourTest::SetUp();
        RegisterInternalCallList();
        StartPhysicsModule();
        go = Node("receiver");
        receiver = Attach(*go, Script("CollisionScript"));
        go->Activate();
        own = Make<BoxCollider>();
        other = Make<BoxCollider>();
        made.push_back(own->GetInstanceID());
        made.push_back(other->GetInstanceID());
        record.colliders[0] = own;
        record.colliders[1] = other;
        // Attaching and activating may already have left calls in the trace. The tests compare the
        // whole list, so it has to start empty here.
        ScriptTrace().clear();
    }
    void TearDown() override
    {
        StopPhysicsModule();
        ScriptBehaviourTest::TearDown();
    }
    void SendEnter()
    {
        MessageData data;
        data.type = CollisionValueType();
        // The message holds a pointer to the record, not a copy, so the record must outlive the
        // send.
        data.pointerValue = &record;
        go->SendMessageAny(kOnCollisionEnter, data);
    }

    GameObject* go = nullptr;
    ZiviDozavadod* receiver = nullptr;
    BoxCollider* own = nullptr;
    BoxCollider* other = nullptr;
    QueuedCollision record;
};

TEST_F(CollisionMessageTest, TheScriptHearsTheOtherCollider)
{
    // The side picks the viewpoint: with side 0 the script hears colliders[1], which is other, and
    // with side 1 it hears colliders[0], which is own.
    record.side = 0;
    SendEnter();
    record.side = 1;
    SendEnter();
    const std::string fromOther = "OnCollisionEnter from " + std::to_string(other->GetInstanceID());
    const std::string fromOwn = "OnCollisionEnter from " + std::to_string(own->GetInstanceID());
    EXPECT_EQ(CallsOf(*receiver), Names({fromOther.c_str(), fromOwn.c_str()}));
}

TEST_F(CollisionMessageTest, WithoutThePhysicsModuleNothingIsCalled)
{
    // TearDown stops the module again after this, so stopping has to allow a repeat.
    StopPhysicsModule();
    SendEnter();
    EXPECT_TRUE(CallsOf(*receiver).empty());
}
}  // namespace
