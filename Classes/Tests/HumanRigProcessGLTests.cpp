// The tests' human rig scene in a player process (--scene HumanRig at 30 fixed frames a second): a figure whose
// Animator binds the human avatar the content builder wrote from the scene's rig and plays one state with foot IK.
// Its clip holds a first pose for half a second, moves for half a second and holds a last pose. The bones' printed
// positions are compared with what the human path's formulas give for the rig's numbers: the left arm's muscle turns
// the upper arm by its value times its limit, the hips are placed so the bones' mass centre sits at the Animator, and
// each leg bends, keeping its two lengths, so its foot reaches its goal.
#include "Classes/Tests/LevelToolOutput.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>

namespace
{
using level_tool_output::LinesWith;
using level_tool_output::RunCommand;

struct V2
{
    double x = 0, y = 0;
};
V2 operator+(V2 a, V2 b) { return {a.x + b.x, a.y + b.y}; }
V2 operator-(V2 a, V2 b) { return {a.x - b.x, a.y - b.y}; }
V2 operator*(V2 a, double s) { return {a.x * s, a.y * s}; }
double Length(V2 a) { return std::sqrt(a.x * a.x + a.y * a.y); }
V2 Mid(V2 a, V2 b) { return (a + b) * 0.5; }
V2 Turn(V2 a, double degrees)
{
    const double r = degrees * 3.14159265358979 / 180.0;
    return {a.x * std::cos(r) - a.y * std::sin(r), a.x * std::sin(r) + a.y * std::cos(r)};
}

// From Content/Tests/HumanRig.scene: the Animator's position, the rig's rest offsets (each from its parent, the hips
// from the Animator), the left arm's limit and the clip's first and last held values.
const V2 kFigure{0.5, 0};
const V2 kHips{0, 1}, kSpine{0, 0.4}, kHead{0, 0.4}, kUpperArm{0.25, 0.3}, kArm{0.3, 0}, kUpperLeg{0.15, -0.1};
const V2 kKnee{-0.05, -0.45}, kShin{0.05, -0.45};  // the left leg's; the right one's mirrors x
constexpr double kArmLimit = 60.0;
struct Held
{
    double armMuscle;
    V2 leftGoal, rightGoal;
};
const Held kFirst{0.0, {-0.2, -1.0}, {0.2, -1.0}};
const Held kLast{0.5, {-0.35, -0.85}, {0.3, -0.95}};

// What the human path gives for one held pose, world positions by bone name.
std::map<std::string, V2> Expected(const Held& pose)
{
    // The retargeted pose with the root at the origin: muscles at 0 keep the rest pose; the left upper arm turns
    // about z by value x limit (a plain axes record: the tangent of the half angle on its axis).
    std::map<std::string, V2> p;
    p["Hips"] = kHips;
    p["Spine"] = p["Hips"] + kSpine;
    p["Head"] = p["Spine"] + kHead;
    const V2 left{-1, 1};
    auto mirror = [](V2 v, V2 side) { return V2{v.x * side.x, v.y * side.y}; };
    p["LeftUpperArm"] = p["Spine"] + mirror(kUpperArm, left);
    p["RightUpperArm"] = p["Spine"] + kUpperArm;
    const double armTurn = pose.armMuscle * kArmLimit;
    p["LeftLowerArm"] = p["LeftUpperArm"] + Turn(mirror(kArm, left), armTurn);
    p["LeftHand"] = p["LeftLowerArm"] + Turn(mirror(kArm, left), armTurn);
    p["RightLowerArm"] = p["RightUpperArm"] + kArm;
    p["RightHand"] = p["RightLowerArm"] + kArm;
    p["LeftUpperLeg"] = p["Hips"] + mirror(kUpperLeg, left);
    p["LeftLowerLeg"] = p["LeftUpperLeg"] + kKnee;
    p["LeftFoot"] = p["LeftLowerLeg"] + kShin;
    p["RightUpperLeg"] = p["Hips"] + kUpperLeg;
    p["RightLowerLeg"] = p["RightUpperLeg"] + mirror(kKnee, left);
    p["RightFoot"] = p["RightLowerLeg"] + mirror(kShin, left);
    // The body's mass centre, every bone of mass 1 at its centre: the hips' at the mean of the upper legs and the
    // spine, a limb bone's midway to its child, the forearm's midway to its hand, the spine's (without a chest)
    // a tenth of its own and 0.45 of each upper arm's, the head, feet and hands at their own positions.
    const V2 centres[] = {(p["LeftUpperLeg"] + p["RightUpperLeg"] + p["Spine"]) * (1.0 / 3.0),
                          Mid(p["LeftUpperLeg"], p["LeftLowerLeg"]),
                          Mid(p["RightUpperLeg"], p["RightLowerLeg"]),
                          Mid(p["LeftLowerLeg"], p["LeftFoot"]),
                          Mid(p["RightLowerLeg"], p["RightFoot"]),
                          p["LeftFoot"],
                          p["RightFoot"],
                          p["Spine"] * 0.1 + (p["LeftUpperArm"] + p["RightUpperArm"]) * 0.45,
                          p["Head"],
                          Mid(p["LeftUpperArm"], p["LeftLowerArm"]),
                          Mid(p["RightUpperArm"], p["RightLowerArm"]),
                          Mid(p["LeftLowerArm"], p["LeftHand"]),
                          Mid(p["RightLowerArm"], p["RightHand"]),
                          p["LeftHand"],
                          p["RightHand"]};
    V2 centre;
    for (const V2& c : centres)
        centre = centre + c * (1.0 / 15.0);
    // The body's orientation is the identity here (the upper arms above the upper legs, right along x), so the
    // whole figure moves by the Animator's position less the centre.
    std::map<std::string, V2> world;
    for (const auto& [name, at] : p)
        world[name] = at - centre + kFigure;
    // Foot IK: the goal (in the body's frame, which is the Animator's) is reached, and the knee keeps both lengths,
    // on the outer side where the rest pose bends it.
    for (const char* side : {"Left", "Right"})
    {
        const bool isLeft = side[0] == 'L';
        const V2 top = world[std::string(side) + "UpperLeg"];
        const V2 goal = (isLeft ? pose.leftGoal : pose.rightGoal) + kFigure;
        const double a = Length(kKnee), b = Length(kShin), d = Length(goal - top);
        const double along = (a * a - b * b + d * d) / (2 * d);
        const double across = std::sqrt(a * a - along * along);
        const V2 axis = (goal - top) * (1.0 / d);
        const V2 normal{-axis.y, axis.x};
        // Down the leg, the normal (-axis.y, axis.x) points to +x for a leg pointing down: the left knee goes the
        // other way.
        world[std::string(side) + "LowerLeg"] = top + axis * along + normal * (isLeft ? -across : across);
        world[std::string(side) + "Foot"] = goal;
    }
    return world;
}

std::string RunScene()
{
    return RunCommand(std::string(VELMO_PLAYER_PATH) + " --bundle " + VELMO_TEST_BUNDLE_PATH +
                      " --scene HumanRig --fixed-fps 30 --frames 62 --screen 256x256@1");
}

bool PrintedAt(const std::string& output, const std::string& bone, int frame, V2& at)
{
    const std::vector<std::string> lines =
        LinesWith(output, "Animator states probe " + bone + " frame " + std::to_string(frame) + " position ");
    float x = 0, y = 0;
    if (lines.size() != 1 || std::sscanf(lines[0].c_str() + lines[0].find("position ") + 9, "%f %f", &x, &y) != 2)
        return false;
    at = {x, y};
    return true;
}

const char* const kPrinted[] = {"Hips", "LeftLowerArm", "LeftHand", "LeftLowerLeg", "LeftFoot", "RightLowerLeg",
                                "RightFoot"};

TEST(HumanRigProcessTest, TheBonesTakeTheRetargetedPoseAndTheFeetReachTheirGoals)
{
    const std::string output = RunScene();
    // Frames 3 to 12 fall in the first held half second, 40 to 60 after the clip's end.
    struct Case
    {
        int first, last;
        const Held& pose;
    };
    for (const Case& c : {Case{3, 12, kFirst}, Case{40, 60, kLast}})
    {
        const std::map<std::string, V2> expected = Expected(c.pose);
        for (int frame = c.first; frame <= c.last; ++frame)
            for (const char* bone : kPrinted)
            {
                V2 at;
                ASSERT_TRUE(PrintedAt(output, bone, frame, at)) << bone << " " << frame << "\n" << output;
                EXPECT_NEAR(at.x, expected.at(bone).x, 0.002) << bone << " " << frame;
                EXPECT_NEAR(at.y, expected.at(bone).y, 0.002) << bone << " " << frame;
            }
    }
    for (const std::string& line : LinesWith(output, "rror"))
    {
        if (line.rfind("-> level 0 parameters: ", 0) != 0)
        {
            EXPECT_NE(line.find("GL_KHR_no_error"), std::string::npos) << line;
        }
    }
    EXPECT_TRUE(LinesWith(output, "Avatar").empty()) << output;
}

TEST(HumanRigProcessTest, WhileTheGoalsMoveBothFeetFollowThemAtOneTime)
{
    const std::string output = RunScene();
    // Between the held poses the goals move linearly at the same clip time: the left foot's x says how far, and the
    // other coordinates must be as far along their own way, every frame a little further.
    double before = 0.0;
    for (int frame = 20; frame <= 30; ++frame)
    {
        V2 left, right;
        ASSERT_TRUE(PrintedAt(output, "LeftFoot", frame, left)) << frame;
        ASSERT_TRUE(PrintedAt(output, "RightFoot", frame, right)) << frame;
        const V2 leftWay = kLast.leftGoal - kFirst.leftGoal, rightWay = kLast.rightGoal - kFirst.rightGoal;
        const double f = (left.x - (kFirst.leftGoal.x + kFigure.x)) / leftWay.x;
        EXPECT_GT(f, before) << frame;
        EXPECT_LT(f, 1.0) << frame;
        before = f;
        EXPECT_NEAR(left.y, kFirst.leftGoal.y + leftWay.y * f, 0.003) << frame;
        EXPECT_NEAR(right.x, kFirst.rightGoal.x + kFigure.x + rightWay.x * f, 0.003) << frame;
        EXPECT_NEAR(right.y, kFirst.rightGoal.y + rightWay.y * f, 0.003) << frame;
    }
}
}  // namespace
