// The player over a damaged first scene holding the UI package's stored components (the tests' scene: rect and
// stencil masks, images, a shadow, a scroll view with its vertical group and content size fitter, a slider, texts):
// cut and bit-flipped copies of its file load as far as they can and run frames with a drag over the scroll list,
// ending in a logged failure or a normal exit, never a crash or a hang.
#include "Runtime/Foundation/Utilities/Tests/FileBytes.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace
{
struct PlayerRun
{
    bool exited = false;
    int code = -1;
    std::string output;
};

// The player on the bundle, killed after 60 s (a hang counts as a failure).
PlayerRun RunPlayer(const std::string& bundle, const std::string& touches)
{
    PlayerRun run;
    const std::string command = "timeout -s KILL 60 '" + std::string(VELMO_PLAYER_PATH) + "' --bundle '" + bundle +
                                "' --frames 8 --fixed-fps 30 --screen 256x256@1 --touches '" + touches + "' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return run;
    char buffer[4096];
    for (size_t n; (n = fread(buffer, 1, sizeof(buffer), pipe)) > 0;)
        run.output.append(buffer, n);
    const int status = pclose(pipe);
    run.exited = WIFEXITED(status);
    run.code = run.exited ? WEXITSTATUS(status) : -1;
    return run;
}

class DamagedScene : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/velmo-ui-fuzz-XXXXXX";
        folder = mkdtemp(pattern);
        bundle = folder + "/Bundle";
        std::filesystem::copy(VELMO_TEST_BUNDLE_PATH, bundle, std::filesystem::copy_options::recursive);
        scene = ReadFileText(bundle + "/Data/level0");
        touches = folder + "/drag.txt";
        std::ofstream(touches) << "frame 2 began 0 20 90\nframe 3 moved 0 20 60\nframe 4 moved 0 20 30\nframe 5 ended 0 20 30\n";
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    // The run over the scene's bytes: it ends by itself, with 0 or a failure it reports; a signal (a crash, or the
    // kill of a hang) fails the case.
    void ExpectNoCrash(const std::string& bytes, const std::string& what)
    {
        std::ofstream(bundle + "/Data/level0", std::ios::binary | std::ios::trunc) << bytes;
        const PlayerRun run = RunPlayer(bundle, touches);
        ASSERT_TRUE(run.exited) << what << "\n" << run.output;
        EXPECT_LT(run.code, 128) << what << ": ended by a signal\n" << run.output;
        EXPECT_EQ(run.output.find("Segmentation"), std::string::npos) << what << "\n" << run.output;
        if (run.code != 0)
        {
            EXPECT_NE(run.output.find("rror"), std::string::npos) << what << ": a failure is logged\n" << run.output;
        }
    }

    std::string folder, bundle, scene, touches;
};

TEST_F(DamagedScene, TheUndamagedSceneRunsCleanly)
{
    ASSERT_GT(scene.size(), 1000u);
    std::ofstream(bundle + "/Data/level0", std::ios::binary | std::ios::trunc) << scene;
    const PlayerRun run = RunPlayer(bundle, touches);
    ASSERT_TRUE(run.exited) << run.output;
    EXPECT_EQ(run.code, 0) << run.output;
}

TEST_F(DamagedScene, ACutSceneFileLoadsAsFarAsItCanOrFailsWithALog)
{
    ASSERT_GT(scene.size(), 1000u);
    for (double fraction : {0.02, 0.3, 0.6, 0.9, 0.999})
    {
        const size_t keep = size_t(double(scene.size()) * fraction);
        ExpectNoCrash(scene.substr(0, keep), "cut to " + std::to_string(keep) + " of " + std::to_string(scene.size()) + " bytes");
    }
}

// Flips land in the objects' stored fields (past the file's header and type trees, in its second half, where the
// canvases' components lie) and anywhere at all. A damaged component's script may raise (a rectangle its object
// dropped, a field read as null): the raise is logged and the run goes on.
TEST_F(DamagedScene, BitFlippedSceneFilesRunWithoutACrash)
{
    ASSERT_GT(scene.size(), 1000u);
    std::mt19937 random(20261219);
    for (int round = 0; round < 10; ++round)
    {
        std::string bytes = scene;
        const size_t from = round < 7 ? bytes.size() / 2 : 0;
        std::uniform_int_distribution<size_t> at(from, bytes.size() - 1);
        std::string where;
        for (int flip = 0; flip < 6; ++flip)
        {
            const size_t i = at(random);
            const int bit = int(random() % 8);
            bytes[i] = char(uint8_t(bytes[i]) ^ uint8_t(1u << bit));
            where += " " + std::to_string(i) + ":" + std::to_string(bit);
        }
        ExpectNoCrash(bytes, "bits flipped at" + where);
    }
}
} // namespace
