// velmo-player as a process on the culling-group scene (Content/Tests/CullingGroups.scene): the probe's camera turns
// an eighth of a turn a frame past four spheres a quarter turn apart, so each sphere ahead enters the view in one
// frame and leaves it in the next; the group's handler prints every state change the engine reports, in the order
// of its two passes (visible spheres first, then the rest, each by index), with the distance band measured from the
// probe's object.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/Tests/LevelToolOutput.h"
#include "Classes/Tests/TestsSceneRun.h"

namespace
{
using level_tool_output::LinesWith;
using level_tool_output::RunCommandWithStatus;

std::string Change(int frame, int sphere, bool visible, int band, bool wasVisible, int wasBand)
{
    return "Culling group frame " + std::to_string(frame) + ": sphere " + std::to_string(sphere) + (visible ? " visible" : " hidden") + ", band " +
           std::to_string(band) + " (was " + (wasVisible ? "visible" : "hidden") + ", band " + std::to_string(wasBand) + ")";
}

// Frame 1 looks down +z: sphere 0 comes into view (the first pass), and the other three take their bands unseen
// (the second pass); the -z sphere lies beyond the last band, so facing it (frames 5 and 6) changes nothing. The run
// of "--frames 9" gives the scene's scripts ten frames, the tenth turned past the +z sphere again.
TEST(CullingGroupsSceneProcess, SpheresEnteringAndLeavingTheTurningViewPrintTheirChangesInOrder)
{
    const auto run = RunCommandWithStatus(std::string(VELMO_PLAYER_PATH) + " --bundle " + std::string(VELMO_TEST_BUNDLE_PATH) +
                                          " --scene CullingGroups --frames 9");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(tests_scene_run::ErrorLines(run.output, {"exception"}).empty()) << run.output;
    const std::vector<std::string> expected = {
        Change(1, 0, true, 0, false, 0),  Change(1, 1, false, 1, false, 0), Change(1, 2, false, 2, false, 0),
        Change(1, 3, false, 1, false, 0), Change(2, 0, false, 0, true, 0),  Change(3, 1, true, 1, false, 1),
        Change(4, 1, false, 1, true, 1),  Change(7, 3, true, 1, false, 1),  Change(8, 3, false, 1, true, 1),
        Change(9, 0, true, 0, false, 0),  Change(10, 0, false, 0, true, 0),
    };
    EXPECT_EQ(LinesWith(run.output, "Culling group frame"), expected) << run.output;
}
}  // namespace
