// A scene bundle's text source: its name and scenes in order, and every line it cannot take failing the build with
// the file and line.
#include <gtest/gtest.h>
#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>
#include "Tools/ContentBuilder/SceneBundleContent.h"

namespace
{
// Written into a folder of its own, read back by its name there; the file goes with the returned folder name.
std::string WriteSource(const std::string& text, std::string& folder)
{
    // mkdtemp replaces the X characters in place, so this must be a writable array and not a
    // pointer to a literal.
    char name[] = "/tmp/velmo-scene-bundle-XXXXXX";
    folder = mkdtemp(name) != nullptr ? name : "";
    // The temporary stream closes at the end of this statement, so the text is on disk before
    // anything reads it.
    std::ofstream(folder + "/Probe.bundle") << text;
    return "Probe.bundle";
}

void Remove(const std::string& folder)
{
    // rmdir removes only an empty folder, so the file has to go first.
    std::remove((folder + "/Probe.bundle").c_str());
    rmdir(folder.c_str());
}

TEST(SceneBundleSource, GivesItsNameAndScenesInOrderAndTheirFilesAndPaths)
{
    std::string folder;
    const std::string path = WriteSource("# two scenes\nname = levels\nscene = Tests/First\n\nscene = Tests/Second  # the last\n", folder);
    SceneBundleSource bundle;
    std::string error;
    ASSERT_TRUE(ReadSceneBundleSource(folder, path, bundle, error)) << error;
    EXPECT_EQ(bundle.name, "levels");
    EXPECT_EQ(bundle.scenes, (std::vector<std::string>{"Tests/First", "Tests/Second"}));
    // Both names come from the last part of the scene: "Tests/First" gives "BuildPlayer-First",
    // and "Tests/Second" gives "Assets/Scenes/Second.velmo".
    EXPECT_EQ(SceneBundleLevelFile(bundle.scenes[0]), "BuildPlayer-First");
    EXPECT_EQ(SceneBundleScenePath(bundle.scenes[1]), "Assets/Scenes/Second.velmo");
    Remove(folder);
}

TEST(SceneBundleSource, ALineItCannotTakeFailsWithTheFileAndLine)
{
    // Expected texts are searched for within the error, so a row may pin only the file and line,
    // as the third does. The last two rows name no line because what is wrong there is a missing
    // one.
    const struct
    {
        const char* text;
        const char* error;
    } cases[] = {
        {"name = levels\nscene = Tests/A\nowner = me\n", "Probe.bundle:3: expected name = or scene ="},
        {"name = ../levels\nscene = Tests/A\n", "Probe.bundle:1: the bundle's name must be a plain file name"},
        {"name = levels\nscene Tests/A\n", "Probe.bundle:2:"},
        {"name = levels\n", "a bundle needs a name and at least one scene"},
        {"scene = Tests/A\n", "a bundle needs a name and at least one scene"},
    };
    for (const auto& c : cases)
    {
        std::string folder;
        const std::string path = WriteSource(c.text, folder);
        SceneBundleSource bundle;
        std::string error;
        EXPECT_FALSE(ReadSceneBundleSource(folder, path, bundle, error)) << c.text;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.text << " -> " << error;
        Remove(folder);
    }
    SceneBundleSource bundle;
    std::string error;
    // A source that cannot be opened has a message of its own, distinct from the one for an
    // incomplete bundle.
    EXPECT_FALSE(ReadSceneBundleSource("/nonexistent-folder", "Missing.bundle", bundle, error));
    EXPECT_NE(error.find("cannot read the bundle source"), std::string::npos) << error;
}
}  // namespace
