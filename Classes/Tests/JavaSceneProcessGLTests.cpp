// velmo-player as a process on the Java scene (Content/Tests/Java.scene): the player keeps the Java bridge's stubs, so
// the probe's request for a Java object is refused by the bridge's own exception, once, and nothing else goes wrong.
#include <gtest/gtest.h>
#include <string>
#include "Classes/Tests/TestsSceneRun.h"

namespace
{
size_t Count(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

TEST(JavaSceneProcess, TheProbeHearsThatThereIsNoVirtualMachine)
{
    tests_scene_run::SceneFrame frame;
    frame.read = tests_scene_run::RunTestsScene("Java", 3, frame.output, frame.width, frame.height, frame.pixels);
    ASSERT_TRUE(frame.read) << frame.output;
    EXPECT_EQ(Count(frame.output, "java: no virtual machine\n"), 1u) << frame.output;
    EXPECT_EQ(Count(frame.output, "java: virtual machine\n"), 0u) << frame.output;
    EXPECT_TRUE(tests_scene_run::ErrorLines(frame.output).empty()) << frame.output;
    EXPECT_EQ(frame.Channel(frame.width / 2, frame.height / 2, 0), 128) << "the scene's grey";
}
} // namespace
