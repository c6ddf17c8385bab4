// velmo-player as a process on one scene of the tests' bundle for a number of frames, its last frame read back.
#pragma once
#include "Classes/Tests/LevelToolOutput.h"
#include "Platform/EGL/PngReadback.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

namespace tests_scene_run
{
// The run's printed lines go to `output`; true when the screenshot was read into width, height and pixels.
// `environment` ("NAME=value" words) comes before the player's path, `options` after its own.
inline bool RunTestsScene(const char* scene, int frames, std::string& output, uint32_t& width, uint32_t& height,
                          dynamic_array<uint8_t>& pixels, const std::string& environment = "", const std::string& options = "")
{
    char pattern[] = "/tmp/velmo-scene-XXXXXX";
    const char* made = mkdtemp(pattern);
    if (made == nullptr)
    {
        output = "no temporary folder for the screenshot";
        return false;
    }
    const std::string folder = made;
    const std::string path = folder + "/frame.png";
    const std::string prefix = environment.empty() ? std::string() : "env " + environment + " ";
    output = level_tool_output::RunCommand(prefix + std::string(VELMO_PLAYER_PATH) + " --bundle " + std::string(VELMO_TEST_BUNDLE_PATH) +
                                           " --scene " + scene + " --frames " + std::to_string(frames) + " --screenshot " + path +
                                           (options.empty() ? std::string() : " " + options));
    const bool read = ReadPngRGBA(path.c_str(), &width, &height, pixels);
    std::remove(path.c_str());
    std::remove(folder.c_str());
    return read;
}

// One run's printed lines and last frame.
struct SceneFrame
{
    std::string output;
    uint32_t width = 0, height = 0;
    dynamic_array<uint8_t> pixels{kMemTempAlloc};
    bool read = false;
    int Channel(int x, int y, int c) const { return pixels[(size_t(y) * width + size_t(x)) * 4 + size_t(c)]; }
};

// The bytes in which two frames differ; every byte of the larger when their sizes differ.
inline size_t DifferingBytes(const SceneFrame& a, const SceneFrame& b)
{
    if (a.width != b.width || a.height != b.height || a.pixels.size() != b.pixels.size())
        return std::max(a.pixels.size(), b.pixels.size());
    size_t differing = 0;
    for (size_t i = 0; i < a.pixels.size(); ++i)
        differing += a.pixels[i] != b.pixels[i] ? 1 : 0;
    return differing;
}

// A test suite over one run's frame of a scene, run once for the suite: Scene::kName for 12 frames with
// Scene::kOptions (the player's options after its own).
template <typename Scene>
class SceneFrameSuite : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_Frame = new SceneFrame();
        s_Frame->read = RunTestsScene(Scene::kName, 12, s_Frame->output, s_Frame->width, s_Frame->height, s_Frame->pixels, "", Scene::kOptions);
    }
    static void TearDownTestSuite()
    {
        delete s_Frame;
        s_Frame = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(s_Frame->read) << s_Frame->output; }
    static inline SceneFrame* s_Frame = nullptr;
};

// The printed lines that hold "error", "fail", "unsupported", "must be" or one of the extra words (in any case); the
// device's extension list, which names GL_KHR_no_error, is passed over.
inline std::vector<std::string> ErrorLines(const std::string& output, std::initializer_list<const char*> extra = {})
{
    std::vector<std::string> found;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);)
    {
        if (line.find("GL_") != std::string::npos)
            continue;
        std::string lower = line;
        for (char& c : lower)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        bool suspect = false;
        for (const char* word : {"error", "fail", "unsupported", "must be"})
            suspect = suspect || lower.find(word) != std::string::npos;
        for (const char* word : extra)
            suspect = suspect || lower.find(word) != std::string::npos;
        if (suspect)
            found.push_back(line);
    }
    return found;
}
}  // namespace tests_scene_run
