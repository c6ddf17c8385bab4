/*
 * Checks how scripts destroy native objects: the delayed path, which disables behaviours at once
 * and queues the destruction, and the immediate path, which destroys before it returns. The
 * fixture puts its own delayed call manager into the global slot, so a test can measure queued
 * destructions by counting that manager's records. The queue is never run here, so a delayed
 * target still exists when the expectations read it.
 */
#include "Runtime/Scripting/Tests/ScriptingObjectModelTest.h"

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "Runtime/BaseClasses/GameManagerTable.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/Scripting/ScriptingObjectDestruction.h"

namespace
{
// A plain behaviour: enabled or not, nothing else.
class PlainBehaviour : public Behaviour
{
public:
    PlainBehaviour(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode) {}
    const TypeRecord* GetTypeRecord() const override { return Behaviour::GetTypeRecordStatic(); }
    // Empty, so enabling and disabling change the flag without needing any update manager.
    void EnterUpdateLists() override {}
    void LeaveUpdateLists() override {}
};

class ScriptingObjectDestructionTest : public ScriptingObjectModelTest
{
protected:
    void SetUp() override
    {
        ScriptingObjectModelTest::SetUp();
        calls = Make<DelayedCallManager>();
        SetGameManagerInSlot(kDelayedCallManagerSlot, calls);
    }
    void TearDown() override
    {
        // The slot is emptied before the manager is deleted, so it never points at freed memory.
        SetGameManagerInSlot(kDelayedCallManagerSlot, nullptr);
        DeleteObjectNow(calls);
    }

    // A game object with a transform and one enabled behaviour, under the parent when given.
    GameObject* Node(Transform* parent, PlainBehaviour** behaviour)
    {
        GameObject* go = Make<GameObject>();
        Transform* transform = Make<Transform>();
        go->AttachComponentQuiet(transform);
        if (parent != nullptr)
            transform->SetParent(parent);
        *behaviour = VELMO_NEW(PlainBehaviour, kMemBaseObject)(kMemBaseObject, ObjectCreationMode::Register);
        Object::RegisterWithNewInstanceID(*behaviour);
        go->AddComponentInternal(*behaviour);
        go->Activate();
        (*behaviour)->SetEnabled(true);
        return go;
    }

    DelayedCallManager* calls = nullptr;
};
} // namespace

TEST_F(ScriptingObjectDestructionTest, DelayZeroDisablesOneChildLevelAtOnceAndQueuesTheDestruction)
{
    PlainBehaviour* parentBehaviour = nullptr;
    PlainBehaviour* childBehaviour = nullptr;
    PlainBehaviour* grandchildBehaviour = nullptr;
    GameObject* parent = Node(nullptr, &parentBehaviour);
    GameObject* child = Node(static_cast<Transform*>(parent->GetTransformComponent()), &childBehaviour);
    Node(static_cast<Transform*>(child->GetTransformComponent()), &grandchildBehaviour);
    // Taken after the hierarchy is built, so the checks below count just what the destroy calls
    // add.
    const size_t queued = calls->GetRecordCount();

    DestroyObjectDelayedFromScript(parent->GetInstanceID(), 0.0f);
    // Parent and child are disabled but the grandchild is not: the walk stops one level down. The
    // whole hierarchy costs one record, for the object that was named.
    EXPECT_FALSE(parentBehaviour->GetEnabled());
    EXPECT_FALSE(childBehaviour->GetEnabled());
    EXPECT_TRUE(grandchildBehaviour->GetEnabled());
    EXPECT_EQ(calls->GetRecordCount(), queued + 1);

    // With a delay nothing is disabled now; an unknown id queues nothing.
    DestroyObjectDelayedFromScript(grandchildBehaviour->GetInstanceID(), 2.0f);
    EXPECT_TRUE(grandchildBehaviour->GetEnabled());
    EXPECT_EQ(calls->GetRecordCount(), queued + 2);
    DestroyObjectDelayedFromScript(123456789, 0.0f);
    EXPECT_EQ(calls->GetRecordCount(), queued + 2);
    // Both queued destructions are dropped before TearDown deletes the manager.
    calls->ClearAll();
}

TEST_F(ScriptingObjectDestructionTest, DestroyImmediateDestroysAtOnceAndNeverAsAnAsset)
{
    PlainBehaviour* behaviour = nullptr;
    GameObject* go = Node(nullptr, &behaviour);
    // Saved first, because the pointer dangles after the next call and the id is then the one way
    // to ask whether the behaviour still exists.
    const int32_t id = behaviour->GetInstanceID();
    EXPECT_EQ(DestroyObjectNowFromScript(behaviour, true), 1);
    EXPECT_EQ(PPtrBase::Resolve(id), nullptr);
    // The result counts as success or not: 1 for the destroyed behaviour, 0 for null.
    EXPECT_EQ(DestroyObjectNowFromScript(nullptr, false), 0);
    // Destroying the component left its game object alive, so it is deleted separately.
    DeleteObjectNow(go);
}
