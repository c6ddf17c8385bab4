// The bundle's level step: the content's parameter sets are read in their checked form, named for their files, and a
// set that does not read fails the step.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>
#include <sys/stat.h>

#include "Managed/Game/Native/GeneratorParameterText.h"
#include "Tools/ContentBuilder/Tests/LevelsFolderFixture.h"
#include "Tools/ContentBuilder/LevelParameterContent.h"

namespace
{
using Folders = content_tests::LevelsFolder;

// The text comes from the game's own writer, so it follows the format the reader takes, and only
// the id varies between sets. The # line in front is not part of the values, so the reader has to
// skip it.
std::string SetText(int32_t id)
{
    game_content::GeneratorParameterValues v;
    v.id = id, v.minWidth = 3, v.maxWidth = 4, v.maxHeight = 6, v.minPaths = 1, v.maxPaths = 2, v.maxDepth = 8;
    v.maxVisits = 1, v.attemptsPerLevel = 10;
    return "# authored by hand\n" + game_content::WriteGeneratorParameters(v);
}

TEST(LevelParameterContentTests, SetsAreReadCheckedAndNamedAndBadOnesFailTheStep)
{
    Folders folders;
    folders.Write("default.parameters", SetText(0));
    folders.Write("hard.parameters", SetText(3));
    // A file without the .parameters ending is passed over rather than refused: three files in the
    // folder, two sets out.
    folders.Write("notes.txt", "not a set");
    std::vector<LevelParameterSet> sets;
    ASSERT_TRUE(ReadLevelParameterSets(folders.root + "/Content", sets));
    ASSERT_EQ(sets.size(), 2u);
    EXPECT_EQ(sets[0].name, "default");
    // Writing the values back behind the same # line must give the file's text again, which
    // compares everything the writer emits in one step.
    EXPECT_EQ("# authored by hand\n" + game_content::WriteGeneratorParameters(sets[0].values), SetText(0));
    EXPECT_EQ(sets[1].name, "hard");
    EXPECT_EQ(sets[1].values.id, 3);

    // The two good sets beside it do not save the step.
    folders.Write("broken.parameters", "id = 1\n");
    sets.clear();
    EXPECT_FALSE(ReadLevelParameterSets(folders.root + "/Content", sets));
    sets.clear();
    // A missing folder counts as success with no sets, unlike a set that does not read.
    EXPECT_TRUE(ReadLevelParameterSets(folders.root + "/Nowhere", sets)) << "no Levels folder, nothing to read";
    EXPECT_TRUE(sets.empty());
}
} // namespace
