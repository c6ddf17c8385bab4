// Network views in the object form: the observed component (a game object standing for its Transform), group, mode
// and scene id, and the checks that fail the build naming the line.
#include <string>

#include "Runtime/Networking/NetworkViewComponent.h"
#include "Tools/ContentBuilder/Tests/ObjectFormFixture.h"

namespace
{
// The source name given here is the prefix of the errors expected below.
class NetworkViewObjectForm : public ObjectFormFixture
{
protected:
    NetworkViewObjectForm() : ObjectFormFixture("Network.scene", "Scenes/Network") {}
};

TEST_F(NetworkViewObjectForm, AViewWithItsFields)
{
    std::string error;
    // The reference names the very object that carries the view, so it has to resolve within the
    // text being built.
    ASSERT_TRUE(Build("object mover \"Mover\"\ncomponent NetworkView\nobserved = &mover\ngroup = 4\nstateSynchronization = 2\n"
                      "viewID = 17\nenabled = false\n",
                      error))
        << error;
    NetworkViewComponent* view = Find<NetworkViewComponent>();
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->GetObservedComponent(), nullptr);
    EXPECT_TRUE(view->GetObservedComponent()->Is<Transform>()) << "a game object stands for its Transform";
    EXPECT_EQ(view->GetGroup(), 4);
    // The number 2 in the text is the unreliable mode, the highest value the field takes.
    EXPECT_EQ(view->GetStateSynchronization(), kStateSyncUnreliable);
    // The plain number becomes a scene id with 0 as its second part.
    EXPECT_EQ(view->GetViewID(), NetworkViewID::Scene(17, 0));
    EXPECT_FALSE(view->GetEnabled());
}

TEST_F(NetworkViewObjectForm, OutOfRangeFieldsFailNamingTheLine)
{
    struct Case
    {
        const char* field;
        std::string error;
    };
    // The numeric rows lie just outside their ranges; viewID is tried on both sides, 0 and 16384,
    // as its range starts at 1. The last two rows cover a value of the wrong kind and an unknown
    // field.
    const Case cases[] = {
        {"group = 32", "group needs a whole number from 0 to 31"},
        {"stateSynchronization = 3", "stateSynchronization needs a whole number from 0 to 2"},
        {"viewID = 0", "viewID needs a whole number from 1 to 16383"},
        {"viewID = 16384", "viewID needs a whole number from 1 to 16383"},
        {"observed = 3", "observed needs a reference to a component or a game object"},
        {"owner = 1", "a NetworkView has no field 'owner'"},
    };
    for (const Case& c : cases)
    {
        std::string error;
        EXPECT_FALSE(Build(std::string("object mover \"Mover\"\ncomponent NetworkView\n") + c.field + "\n", error)) << c.field;
        EXPECT_EQ(error, "Network.scene:3: " + c.error) << c.field;
        // Drops what the refused build left behind, so the cases stay independent.
        Clear();
    }
}
}  // namespace
