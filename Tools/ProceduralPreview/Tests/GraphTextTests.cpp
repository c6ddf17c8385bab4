// Graph text: the content graph reads into the assembly it describes and computes its rules; each fault names its
// line; no truncation of the text crashes the reader or passes an unsound graph.
#include <gtest/gtest.h>
#include <fstream>
#include <iterator>
#include "Tools/ProceduralPreview/GraphText.h"
#include "Tools/ProceduralPreview/PreviewOutputs.h"
#include "Tools/metagen/Tests/TestPaths.h"

namespace
{
std::string ContentGraph()
{
    std::ifstream in(velmo_test_paths::TestPath("VELMO_CONTENT_PATH") + std::string("/Procedural/tiles.graph"));
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}
}

TEST(GraphText, TheContentGraphReadsAndComputesItsRules)
{
    SubstanceAssembly assembly;
    std::string error;
    ASSERT_TRUE(ParseSubstanceGraphText(ContentGraph(), assembly, error)) << error;
    ASSERT_EQ(5u, assembly.inputs.size());
    ASSERT_EQ(3u, assembly.outputs.size());
    EXPECT_EQ("$outputsize", assembly.inputs[2].name);
    EXPECT_EQ(8, assembly.inputs[2].type);
    EXPECT_EQ(kSubstanceRuleChecker, assembly.outputs[0].rule);
    EXPECT_EQ(1u, assembly.outputs[0].colorInputUid);
    std::map<uint32_t, PreviewImage> images;
    ASSERT_TRUE(ComputePreviewOutputs(assembly, images, error)) << error;
    const PreviewImage& face = images[100];
    ASSERT_EQ(16u, face.width);
    // The tint (0.9, 0.55, 0.1) at 0,0; deep blue one cell of 4 further.
    EXPECT_EQ((std::vector<uint8_t>{230, 140, 26, 255}), std::vector<uint8_t>(face.rgba.begin(), face.rgba.begin() + 4));
    EXPECT_EQ((std::vector<uint8_t>{20, 30, 90, 255}), std::vector<uint8_t>(face.rgba.begin() + 16, face.rgba.begin() + 20));
    EXPECT_EQ(255, images[200].rgba[15 * 4]);
}

TEST(GraphText, EachFaultNamesItsLine)
{
    const struct
    {
        const char* text;
        const char* error;
    } cases[] = {
        {"type = float\n", "line 1: a key before the first input or output"},
        {"input 1 a\ntype = double\n", "line 2: unknown input type 'double'"},
        {"input 0 a\n", "line 1: a uid is a whole number from 1"},
        {"input 1 a\ndefault = 1 2 3 4 5\n", "line 2: expected 1 to 4 numbers"},
        {"input 1 a\nrange = 0 x\n", "line 2: 'x' is not a number"},
        {"output 5 o\nrule = spiral\n", "line 2: unknown pixel rule 'spiral'"},
        {"output 5 o\nsize = 13 2\n", "line 2: a size is a whole log2 from 0 to 12"},
        {"output 5 o\ncolor-a = 0 0 0 256\n", "line 2: a colour byte is a whole number from 0 to 255"},
        {"output 5 o\nshape = round\n", "line 2: unknown output key 'shape'"},
        {"# note\n\nblock 1 b\n", "line 3: expected 'input <uid> <name>', 'output <uid> <name>' or 'key = value'"},
        {"output 5 o\ncolor-input = 9\n", "the graph does not hold together: an output names an input that is not in the graph"},
        {"input 5 a\noutput 5 o\n", "the graph does not hold together: the assembly has a zero or repeated uid"},
    };
    for (const auto& c : cases)
    {
        SubstanceAssembly assembly;
        std::string error;
        EXPECT_FALSE(ParseSubstanceGraphText(c.text, assembly, error)) << c.text;
        EXPECT_EQ(c.error, error) << c.text;
    }
}

TEST(GraphText, NoCutOfTheTextCrashesOrPassesAnUnsoundGraph)
{
    const std::string text = ContentGraph();
    for (size_t cut = 0; cut <= text.size(); ++cut)
    {
        SubstanceAssembly assembly;
        std::string error;
        if (!ParseSubstanceGraphText(text.substr(0, cut), assembly, error))
        {
            EXPECT_FALSE(error.empty());
            continue;
        }
        std::map<uint32_t, PreviewImage> images;
        EXPECT_TRUE(ComputePreviewOutputs(assembly, images, error)) << cut << ": " << error;
        EXPECT_EQ(assembly.outputs.size(), images.size());
    }
}
