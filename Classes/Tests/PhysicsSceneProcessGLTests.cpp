// The tests' physics scene in a player process (--scene Physics at 50 fixed frames a second): the probes' lines say
// which collision, trigger and mouse messages each object heard at which physics step; the screenshot shows the cube
// resting on the ground.
#include "Classes/Tests/LevelToolOutput.h"
#include "Platform/EGL/PngReadback.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
using level_tool_output::LinesWith;
using level_tool_output::RunCommand;

// One probe line: "Physics probe 'NAME' step N: MESSAGE ['OTHER']".
struct ProbeLine
{
    std::string receiver, message, other;
    int step = -1;
};

std::vector<ProbeLine> ProbeLines(const std::string& output)
{
    std::vector<ProbeLine> lines;
    for (const std::string& text : LinesWith(output, "Physics probe '"))
    {
        ProbeLine line;
        size_t at = text.find("Physics probe '") + 15;
        const size_t nameEnd = text.find("' step ", at);
        if (nameEnd == std::string::npos)
            continue;
        line.receiver = text.substr(at, nameEnd - at);
        at = nameEnd + 7;
        line.step = std::atoi(text.c_str() + at);
        const size_t colon = text.find(": ", at);
        if (colon == std::string::npos)
            continue;
        std::string rest = text.substr(colon + 2);
        const size_t quote = rest.find(" '");
        if (quote != std::string::npos && rest.back() == '\'')
        {
            line.other = rest.substr(quote + 2, rest.size() - quote - 3);
            rest.resize(quote);
        }
        line.message = rest;
        lines.push_back(line);
    }
    return lines;
}

// The steps at which receiver heard message from other, in order.
std::vector<int> StepsOf(const std::vector<ProbeLine>& lines, const std::string& receiver, const std::string& message, const std::string& other)
{
    std::vector<int> steps;
    for (const ProbeLine& line : lines)
        if (line.receiver == receiver && line.message == message && line.other == other)
            steps.push_back(line.step);
    return steps;
}

// The first step after which a body falling from rest has fallen height metres, integrated as the step does
// (velocity first, then position).
int FreeFallSteps(double height, double step)
{
    double velocity = 0.0, fallen = 0.0;
    int steps = 0;
    while (fallen < height)
    {
        velocity += 9.81 * step;
        fallen += velocity * step;
        ++steps;
    }
    return steps;
}

class PhysicsSceneProcessTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/velmo-physics-XXXXXX";
        folder = mkdtemp(pattern);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }
    std::string folder;
};

// 256 x 256 at scale 1, the camera over y -1.5 .. 6.5: 32 pixels a unit, x 0 in the middle. At rest the cube covers
// x -0.5 .. 0.5, y 0 .. 1 (pixels x 112..143, rows 176..207 from the top); the ground's quad x -3 .. 3, y -1 .. 0.
TEST_F(PhysicsSceneProcessTest, TheCubeLandsIsKickedOffLandsAgainAndTakesATap)
{
    const std::string shot = folder + "/physics.png";
    const std::string output = RunCommand(std::string(VELMO_PLAYER_PATH) + " --bundle " + VELMO_TEST_BUNDLE_PATH +
                                          " --scene Physics --fixed-fps 50 --frames 260 --screen 256x256@1 --screenshot " + shot +
                                          // On the resting cube, then on the background beside it.
                                          " --touch 'frame 240 began 0 128 192' --touch 'frame 241 ended 0 128 192'"
                                          " --touch 'frame 250 began 0 40 100' --touch 'frame 251 ended 0 40 100'"
                                          // On the mesh-collider wall, x 2 .. 3, y 4 .. 5.
                                          " --touch 'frame 255 began 0 208 64' --touch 'frame 256 ended 0 208 64'");
    ASSERT_NE(output.find("screenshot of frame 260 written"), std::string::npos) << output;
    EXPECT_TRUE(LinesWith(output, "Exception").empty()) << output;
    EXPECT_TRUE(LinesWith(output, "[Physics.").empty()) << "the kit reported a fault\n" << output;
    const std::vector<ProbeLine> lines = ProbeLines(output);

    // The cube's bottom starts 5 m above the ground's top; contacts are found from the poses a step begins with, so
    // the touch is reported by the step after the one that reaches the ground.
    const int landing = FreeFallSteps(5.0, 0.02);
    const std::vector<int> cubeEnters = StepsOf(lines, "Cube", "OnCollisionEnter", "Ground");
    ASSERT_EQ(cubeEnters.size(), 2u) << output;
    EXPECT_LE(std::abs(cubeEnters[0] - landing), 1) << "free fall predicts step " << landing << "\n" << output;
    EXPECT_EQ(StepsOf(lines, "Ground", "OnCollisionEnter", "Cube"), cubeEnters) << output;

    // The trigger pokes a quarter unit out below the cube: both it and the ground hear it enter, before the landing.
    const std::vector<int> triggerEnters = StepsOf(lines, "Cube Trigger", "OnTriggerEnter", "Ground");
    ASSERT_EQ(triggerEnters.size(), 2u) << output;
    EXPECT_EQ(StepsOf(lines, "Ground", "OnTriggerEnter", "Cube Trigger"), triggerEnters) << output;
    EXPECT_LE(triggerEnters[0], cubeEnters[0]) << output;
    EXPECT_LE(std::abs(triggerEnters[0] - FreeFallSteps(4.75, 0.02)), 1) << output;

    // The sphere's layer does not collide with the cube's: the cube and its trigger fall through it unheard.
    std::vector<std::string> sphereLines;
    for (const ProbeLine& line : lines)
        if (line.receiver == "Sphere" || line.other == "Sphere")
            sphereLines.push_back(line.receiver + " " + line.message + " " + line.other);
    EXPECT_EQ(sphereLines, std::vector<std::string>{"Sphere layers 9 and 8 do not collide "}) << output;

    // Kicked upwards at step 150: the cube leaves the ground in the next step, then lands again.
    ASSERT_EQ(StepsOf(lines, "Cube", "AddForce (0, 4.00, 0) as a velocity change", ""), std::vector<int>{150}) << output;
    const std::vector<int> cubeExits = StepsOf(lines, "Cube", "OnCollisionExit", "Ground");
    ASSERT_EQ(cubeExits.size(), 1u) << output;
    EXPECT_GT(cubeExits[0], 150) << output;
    EXPECT_LE(cubeExits[0], 152) << output;
    EXPECT_EQ(StepsOf(lines, "Ground", "OnCollisionExit", "Cube"), cubeExits) << output;
    EXPECT_LT(cubeEnters[0], cubeExits[0]);
    EXPECT_LT(cubeExits[0], cubeEnters[1]);
    const std::vector<int> triggerExits = StepsOf(lines, "Cube Trigger", "OnTriggerExit", "Ground");
    ASSERT_EQ(triggerExits.size(), 1u) << output;
    EXPECT_LE(cubeExits[0], triggerExits[0]) << output;
    EXPECT_LT(triggerExits[0], triggerEnters[1]) << output;

    // The tap on the cube is its mouse-down; the tap beside it reaches nothing; the wall's mesh takes the third.
    std::vector<std::string> mouseDowns;
    for (const ProbeLine& line : lines)
        if (line.message == "OnMouseDown")
            mouseDowns.push_back(line.receiver);
    EXPECT_EQ(mouseDowns, (std::vector<std::string>{"Cube", "Wall"})) << output;

    uint32_t width = 0, height = 0;
    dynamic_array<uint8_t> pixels(kMemTempAlloc);
    ASSERT_TRUE(ReadPngRGBA(shot.c_str(), &width, &height, pixels));
    ASSERT_EQ(width, 256u);
    const auto rgb = [&](int x, int row) {
        const uint8_t* p = &pixels[size_t((row * 256 + x) * 4)];
        char text[32];
        std::snprintf(text, sizeof text, "%d %d %d", p[0], p[1], p[2]);
        return std::string(text);
    };
    const std::string background = rgb(4, 4), cube = rgb(128, 192), ground = rgb(128, 224);
    EXPECT_EQ(background, "26 26 38");
    // The blue and green materials' colours.
    EXPECT_EQ(cube, "51 102 255");
    EXPECT_EQ(ground, "51 204 77");
    const int cubeCorners[][2] = {{112, 176}, {143, 176}, {112, 207}, {143, 207}};
    for (const auto& p : cubeCorners)
        EXPECT_EQ(rgb(p[0], p[1]), cube) << p[0] << "," << p[1];
    // Just outside the cube: the background above and beside it, the ground below.
    const int besideCube[][2] = {{111, 192}, {144, 192}, {128, 175}};
    for (const auto& p : besideCube)
        EXPECT_EQ(rgb(p[0], p[1]), background) << p[0] << "," << p[1];
    EXPECT_EQ(rgb(128, 208), ground);
}

// The wall's mesh collider takes the quad's triangle mesh that the content build baked into the mesh: the player makes
// it from those bytes, cooks nothing, and a tap on the wall still reaches it.
TEST_F(PhysicsSceneProcessTest, TheWallsMeshIsMadeFromItsBakedCollisionData)
{
    const std::string output = RunCommand(std::string(VELMO_PLAYER_PATH) + " --bundle " + VELMO_TEST_BUNDLE_PATH +
                                          " --scene Physics --fixed-fps 50 --frames 6 --screen 256x256@1 --verbose"
                                          " --touch 'frame 3 began 0 208 64' --touch 'frame 4 ended 0 208 64'");
    EXPECT_TRUE(LinesWith(output, "Exception").empty()) << output;
    EXPECT_TRUE(LinesWith(output, "collision data are refused").empty()) << output;
    EXPECT_EQ(LinesWith(output, "velmo-player: collision mesh "),
              std::vector<std::string>{"velmo-player: collision mesh 'SpriteQuad' (triangles) made from its baked data"})
        << output;
    std::vector<std::string> mouseDowns;
    for (const ProbeLine& line : ProbeLines(output))
        if (line.message == "OnMouseDown")
            mouseDowns.push_back(line.receiver);
    EXPECT_EQ(mouseDowns, std::vector<std::string>{"Wall"}) << output;
}
}  // namespace
