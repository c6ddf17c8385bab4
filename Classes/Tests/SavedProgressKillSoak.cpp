// Two hundred runs of velmo-player killed with SIGKILL at random moments while winning levels (the default set runs a
// few): after each, the saved texts are a state the child wrote and the level never goes back.
#include "Classes/Tests/SavedProgressKills.h"

TEST(SavedProgressSoak, TwoHundredRunsKilledAtRandomMomentsLeaveAStateTheyWroteAndTheLevelNeverGoesBack)
{
    saved_progress::KillRuns(200, 66, 4);
}
