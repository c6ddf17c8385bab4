// The bundle's hand-made levels: the content's level files are read in file-name order in their checked form, and a
// file that does not read fails the step naming the file and the line at fault.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>
#include <sys/stat.h>

#include "Tools/ContentBuilder/Tests/LevelsFolderFixture.h"
#include "Tools/ContentBuilder/LevelTextContent.h"

namespace
{
using Folders = content_tests::LevelsFolder;

constexpr const char kTwo[] = "size = 1x2\ngrid = hex\nindex = 4\nname = Two\ntile = 0 0 0 0,1\ntile = 0 1 0 0,-1\n";

TEST(LevelTextContentTests, LevelsAreReadInFileOrderAndABadOneFailsTheStepNamingFileAndLine)
{
    Folders folders;
    folders.Write("b_two.level", kTwo);
    folders.Write("a_square.level", "size = 2x1\ngrid = square\nindex = 0\nname = Square\n");
    folders.Write("default.parameters", "not a level: another step's file");
    std::vector<LevelTextFile> levels;
    std::string fault;
    ASSERT_TRUE(ReadLevelTextFiles(folders.root + "/Content", levels, fault)) << fault;
    ASSERT_EQ(levels.size(), 2u);
    EXPECT_EQ(levels[0].stem, "a_square");
    EXPECT_FALSE(levels[0].values.isHex);
    EXPECT_EQ(levels[1].stem, "b_two");
    EXPECT_EQ(levels[1].values.name, "Two");
    EXPECT_EQ(levels[1].values.index, 4);
    ASSERT_EQ(levels[1].values.tiles.size(), 2u);
    EXPECT_EQ(levels[1].values.tiles[1].y, 1);

    struct Bad
    {
        const char* text;
        const char* fault;  // after the path
    };
    const Bad bad[] = {
        {"size = 1x2\ngrid = hex\nindex = 0\nname = A\ntile = 0 5 0\n", ":5: "},       // off the grid
        {"size = 1x2\ngrid = hex\n\n# note\nindex = x\nname = A\n", ":5: "},          // comments and blanks count
        {"size = 1x2\ngrid = hex\nindex = 0\n", ": "},                                // a whole-text fault: no line
    };
    for (const Bad& b : bad)
    {
        folders.Write("c_bad.level", b.text);
        levels.clear();
        fault.clear();
        EXPECT_FALSE(ReadLevelTextFiles(folders.root + "/Content", levels, fault)) << b.text;
        EXPECT_EQ(fault.rfind(folders.Path("c_bad.level") + b.fault, 0), 0u) << fault;
        EXPECT_GT(fault.size(), folders.Path("c_bad.level").size() + 4) << "the reason follows: " << fault;
    }
    levels.clear();
    EXPECT_TRUE(ReadLevelTextFiles(folders.root + "/Nowhere", levels, fault)) << "no Levels folder, nothing to read";
    EXPECT_TRUE(levels.empty());
}
} // namespace
