// The bundle's level step: the content's parameter sets reach the data folder in their checked form, and a set that
// does not read fails the step.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>

#include "Managed/Game/Native/GeneratorParameterText.h"
#include "Tools/ContentBuilder/LevelParameterContent.h"

namespace
{
struct Folders
{
    Folders()
    {
        char pattern[] = "/tmp/velmo-levels-XXXXXX";
        root = mkdtemp(pattern);
        mkdir((root + "/Content").c_str(), 0755);
        mkdir((root + "/Content/Levels").c_str(), 0755);
        mkdir((root + "/Data").c_str(), 0755);
    }
    ~Folders() { (void)std::system(("rm -rf '" + root + "'").c_str()); }
    void Write(const std::string& name, const std::string& text) const { std::ofstream(root + "/Content/Levels/" + name) << text; }
    std::string Read(const std::string& name) const
    {
        std::ifstream in(root + "/Data/Levels/" + name);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    std::string root;
};

std::string SetText(int32_t id)
{
    game_content::GeneratorParameterValues v;
    v.id = id, v.minWidth = 3, v.maxWidth = 4, v.maxHeight = 6, v.minPaths = 1, v.maxPaths = 2, v.maxDepth = 8;
    v.maxVisits = 1, v.attemptsPerLevel = 10;
    return "# authored by hand\n" + game_content::WriteGeneratorParameters(v);
}

TEST(LevelParameterContentTests, SetsReachTheDataFolderCheckedAndBadOnesFailTheStep)
{
    Folders folders;
    folders.Write("default.parameters", SetText(0));
    folders.Write("hard.parameters", SetText(3));
    folders.Write("notes.txt", "not a set");
    ASSERT_TRUE(WriteLevelParameterSets(folders.root + "/Content", folders.root + "/Data"));
    EXPECT_EQ("# authored by hand\n" + folders.Read("default.parameters"), SetText(0));
    EXPECT_EQ("# authored by hand\n" + folders.Read("hard.parameters"), SetText(3));
    EXPECT_EQ(folders.Read("notes.txt"), "");

    folders.Write("broken.parameters", "id = 1\n");
    EXPECT_FALSE(WriteLevelParameterSets(folders.root + "/Content", folders.root + "/Data"));
    EXPECT_TRUE(WriteLevelParameterSets(folders.root + "/Nowhere", folders.root + "/Data")) << "no Levels folder, nothing to write";
}
} // namespace
