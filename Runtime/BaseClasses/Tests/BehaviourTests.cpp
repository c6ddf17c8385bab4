/*
 * Checks when a Behaviour enters and leaves its update lists as its enabled flag and its game
 * object's active state change. RecordingBehaviour overrides the two list hooks to log each call,
 * so a doubled or missing transition shows up in the event list.
 */
#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/Tests/GameObjectTestSupport.h"

namespace
{
class RecordingBehaviour : public Behaviour
{
public:
    RecordingBehaviour(MemoryLabel label, ObjectCreationMode mode, const TypeRecord* type)
        : Behaviour(label, mode), m_Type(type)
    {
    }
    // Answers with the record given at construction, so this one class can stand in for an engine
    // class such as "Light".
    const TypeRecord* GetTypeRecord() const override { return m_Type; }
    void EnterUpdateLists() override { events.push_back("enter"); }
    void LeaveUpdateLists() override { events.push_back("leave"); }

    std::vector<std::string> events;

private:
    const TypeRecord* m_Type;
};

class BehaviourTest : public GameObjectFixture
{
};
}  // namespace

TEST_F(BehaviourTest, JoinsItsListsWhileEnabledOnAnActiveGameObject)
{
    GameObject* go = MakeNode("Node");
    RecordingBehaviour* behaviour = MakeComponent<RecordingBehaviour>("Light");
    go->AddComponentInternal(behaviour);
    EXPECT_TRUE(behaviour->SupportsEnabled());
    EXPECT_TRUE(behaviour->GetEnabled());
    EXPECT_TRUE(behaviour->events.empty());  // inactive game object: nothing joined

    go->Activate();
    behaviour->SetEnabled(true);  // already enabled: no second entry
    EXPECT_EQ(behaviour->events, std::vector<std::string>{"enter"});
    EXPECT_TRUE(behaviour->IsAddedToManager());

    go->Deactivate(0);
    EXPECT_TRUE(behaviour->GetEnabled());
    EXPECT_FALSE(behaviour->IsAddedToManager());

    behaviour->SetEnabled(false);  // inactive: stored only
    go->Activate();
    behaviour->SetEnabled(true);
    behaviour->SetEnabled(false);
    // The first pair comes from Activate and Deactivate. The disable while inactive and the second
    // Activate add nothing; the last pair comes from the two SetEnabled calls on the active
    // object.
    EXPECT_EQ(behaviour->events, (std::vector<std::string>{"enter", "leave", "enter", "leave"}));
    EXPECT_FALSE(behaviour->GetEnabled());
}
