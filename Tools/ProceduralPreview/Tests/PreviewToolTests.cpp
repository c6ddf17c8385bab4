// The preview command as a process: it writes the graph's assembly and a PNG per output, and a faulty graph ends
// with status 1 and the file and line of the fault.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include "Platform/SubstanceKit/SubstanceAssembly.h"
#include "Tools/metagen/Tests/TestPaths.h"

namespace
{
struct ToolRun
{
    int status = -1;
    std::string output;
};

ToolRun RunTool(const std::string& arguments)
{
    ToolRun run;
    FILE* pipe = popen((std::string(velmo_test_paths::TestPath("VELMO_PROCEDURAL_PREVIEW_PATH")) + " " + arguments + " 2>&1").c_str(), "r");
    if (pipe == nullptr)
        return run;
    char buffer[1024];
    size_t n;
    while ((n = fread(buffer, 1, sizeof(buffer), pipe)) > 0)
        run.output.append(buffer, n);
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}
}

TEST(PreviewTool, WritesTheAssemblyAndAPictureOfEveryOutput)
{
    char pattern[] = "/tmp/velmo-preview-XXXXXX";
    const std::string folder = mkdtemp(pattern);
    const ToolRun run = RunTool(std::string(velmo_test_paths::TestPath("VELMO_CONTENT_PATH")) + "/Procedural/tiles.graph " + folder);
    EXPECT_EQ(0, run.status) << run.output;
    for (const char* uid : {"100", "200", "300"})
        EXPECT_TRUE(std::filesystem::exists(folder + "/tiles_" + uid + ".png")) << run.output;
    std::ifstream in(folder + "/tiles.sga", std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    SubstanceAssembly assembly;
    EXPECT_TRUE(ReadSubstanceAssembly(bytes.data(), bytes.size(), assembly));
    EXPECT_EQ(3u, assembly.outputs.size());

    std::ofstream(folder + "/bad.graph") << "output 7 o\nrule = solid\nsize = 2 99\n";
    const ToolRun bad = RunTool(folder + "/bad.graph " + folder);
    EXPECT_EQ(1, bad.status);
    EXPECT_NE(std::string::npos, bad.output.find("bad.graph: line 3: a size is a whole log2 from 0 to 12")) << bad.output;
    EXPECT_FALSE(std::filesystem::exists(folder + "/bad.sga"));
    std::filesystem::remove_all(folder);
}
