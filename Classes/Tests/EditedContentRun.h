// velmo-player as a process on a bundle of one scene built from an edited copy of the content sources: for process
// tests whose case is a variant of a tests' scene. The test's target takes the build paths (-include
// Tools/metagen/Tests/TestPaths.h) and depends on velmo-build-data.
#pragma once
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "Classes/Tests/LevelToolOutput.h"
#include "Classes/Tests/TestsSceneRun.h"
#include "Platform/EGL/PngReadback.h"

namespace edited_content_run
{
// A copy of the content sources changed by edit, built into a bundle of one scene, run for 12 frames: its frame and
// output.
template <typename Edit>
tests_scene_run::SceneFrame RunEditedContent(const char* scene, Edit edit)
{
    namespace fs = std::filesystem;
    char pattern[] = "/tmp/velmo-edited-content-XXXXXX";
    const std::string root = mkdtemp(pattern);
    const std::string content = root + "/content", bundle = root + "/Edited.app", png = root + "/frame.png";
    fs::copy(std::string(::velmo_test_paths::TestPath("VELMO_CONTENT_SOURCES")), content, fs::copy_options::recursive);
    edit(content);
    tests_scene_run::SceneFrame frame;
    const level_tool_output::CommandRun built = level_tool_output::RunCommandWithStatus(
        "'" + std::string(::velmo_test_paths::TestPath("VELMO_BUILD_DATA")) + "' '" + bundle + "' '" + content + "' " + scene);
    frame.output = built.output;
    if (built.status == 0)
    {
        fs::create_directories(bundle + "/Data/Managed");
        fs::copy(std::string(VELMO_TEST_BUNDLE_PATH) + "/Data/Managed/Metadata", bundle + "/Data/Managed/Metadata", fs::copy_options::recursive);
        fs::copy_file(std::string(VELMO_TEST_BUNDLE_PATH) + "/RemoteSettingsDefaults.json", bundle + "/RemoteSettingsDefaults.json");
        frame.output = level_tool_output::RunCommandWithStatus("'" + std::string(VELMO_PLAYER_PATH) + "' --bundle '" + bundle +
                                                               "' --frames 12 --screenshot '" + png + "'")
                           .output;
        frame.read = ReadPngRGBA(png.c_str(), &frame.width, &frame.height, frame.pixels);
    }
    fs::remove_all(root);
    return frame;
}

inline std::string ReadText(const std::string& path)
{
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}
}  // namespace edited_content_run
