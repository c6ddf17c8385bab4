// velmo-player as a process on one scene of the tests' bundle for a number of frames, its last frame read back.
#pragma once
#include "Classes/Tests/LevelToolOutput.h"
#include "Platform/EGL/PngReadback.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace tests_scene_run
{
// The run's printed lines go to `output`; true when the screenshot was read into width, height and pixels.
inline bool RunTestsScene(const char* scene, int frames, std::string& output, uint32_t& width, uint32_t& height,
                          dynamic_array<uint8_t>& pixels)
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
    output = level_tool_output::RunCommand(std::string(VELMO_PLAYER_PATH) + " --bundle " + std::string(VELMO_TEST_BUNDLE_PATH) +
                                           " --scene " + scene + " --frames " + std::to_string(frames) + " --screenshot " + path);
    const bool read = ReadPngRGBA(path.c_str(), &width, &height, pixels);
    std::remove(path.c_str());
    std::remove(folder.c_str());
    return read;
}
}  // namespace tests_scene_run
