// velmo-player as a process on the game's packed bundle (its data folder in "data.velmo3d") and on the same files
// loose beside it: the level tool's solving script for level 0 plays alike on both, only the mount line differs; a
// damaged archive, or one that holds its own path, is reported and the loose files serve, or start-up fails cleanly
// without them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Classes/Tests/LevelToolOutput.h"
#include "Classes/Tests/SignInChoice.h"
#include "Runtime/VirtualFileSystem/ArchiveStorageReader.h"
#include "Tools/ContentBuilder/ArchiveWriter.h"

namespace
{
namespace fs = std::filesystem;
using level_tool_output::LinesWith;
using level_tool_output::RunCommand;

std::string ArchiveContentPath(const std::string& path) { return std::string(::velmo_test_paths::TestPath("VELMO_CONTENT_SOURCES")) + "/" + path; }

std::string LevelTool(const std::string& arguments)
{
    return RunCommand("'" + std::string(::velmo_test_paths::TestPath("VELMO_LEVEL_TOOL")) + "' --parameters '" + ArchiveContentPath("Levels/default.parameters") +
                      "' " + arguments);
}

// A copy of the game's bundle with a home of its own beside it.
std::string CopiedBundle(const std::string& folder)
{
    fs::create_directories(folder);
    const std::string bundle = folder + "/VelmoPlayer.app";
    fs::copy(VELMO_BUNDLE_PATH, bundle, fs::copy_options::recursive);
    saved_progress::WriteSignInChoice(folder, true);
    return bundle;
}

// Every node of the bundle's archive, handed over with its path, flags and bytes.
template<class Take>
void ForEachPackedNode(const std::string& bundle, Take take)
{
    ArchiveStorageReader* reader = ArchiveStorageReader::Create();
    ASSERT_EQ(reader->Initialize((bundle + "/Data/data.velmo3d").c_str(), 0), 0);
    for (const ArchiveNode& node : reader->GetNodes())
    {
        std::string bytes(node.size, '\0');
        uint64_t read = 0;
        if (node.size > 0)
        {
            ASSERT_TRUE(reader->ReadRange(node.offset, node.size, bytes.data(), &read)) << node.path.c_str();
        }
        take(std::string(node.path.c_str()), node.flags, bytes);
    }
    reader->ReleaseFile();
    reader->Release();
}

// Writes every node of the bundle's archive as a loose file of its data folder (the archive stays).
void UnpackBeside(const std::string& bundle)
{
    ForEachPackedNode(bundle, [&](const std::string& name, uint32_t, const std::string& bytes) {
        const fs::path path = fs::path(bundle + "/Data") / name;
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    });
}

// Packs the bundle's archive again with one more node, named like the archive itself.
void RepackHoldingItself(const std::string& bundle)
{
    ArchiveWriter writer;
    writer.BeginBlocks(kCompressionLz4, 128 * 1024);
    ForEachPackedNode(bundle, [&](const std::string& name, uint32_t flags, const std::string& bytes) {
        writer.AddFile(name, bytes.data(), bytes.size(), flags);
    });
    writer.AddFile("data.velmo3d", "self", 4);
    std::string error;
    ASSERT_TRUE(writer.WriteFile(bundle + "/Data/data.velmo3d", ArchiveWriteOptions(), error)) << error;
}

// The printed lines that do not change between two runs of one script: pointers, clock times and the run's own paths
// are left out, and so is the mount line; the bundle's own path reads "<bundle>".
std::vector<std::string> StableLines(const std::string& output, const std::string& bundle)
{
    const char* const volatileParts[] = {"registered mono modules", "Context handle", "UnloadTime", "notification scheduled",
                                         "screenshot of frame", "Player data archive",
                                         "ms (FindLiveObjects: "};
    std::vector<std::string> lines;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);)
    {
        bool stable = true;
        for (const char* part : volatileParts)
            stable = stable && line.find(part) == std::string::npos;
        for (size_t at; (at = line.find(bundle)) != std::string::npos;)
            line.replace(at, bundle.size(), "<bundle>");
        if (stable)
            lines.push_back(line);
    }
    return lines;
}

std::string FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

struct PlayerOutcome
{
    std::string output;
    int status = -1;
};

PlayerOutcome RunArchivePlayer(const std::string& arguments)
{
    PlayerOutcome run;
    run.output = RunCommand("{ " + std::string(VELMO_PLAYER_PATH) + " " + arguments + " 2>&1; echo \"exit status $?\"; }");
    const size_t at = run.output.rfind("exit status ");
    if (at != std::string::npos)
        run.status = std::stoi(run.output.substr(at + 12));
    return run;
}
}  // namespace

TEST(PlayerDataArchiveProcess, SolvingLevelZeroPlaysAlikePackedAndLoose)
{
    const std::string script = LevelTool("--content '" + ArchiveContentPath("") + "' touches 0 0");
    int lastFrame = 0;
    {
        std::istringstream lines(script);
        for (std::string line; std::getline(lines, line);)
            std::sscanf(line.c_str(), "frame %d", &lastFrame);
    }
    ASSERT_GT(lastFrame, 0) << script;
    char pattern[] = "/tmp/velmo-packed-XXXXXX";
    const std::string folder = mkdtemp(pattern);
    std::ofstream(folder + "/solve.txt") << script;

    const std::string packed = CopiedBundle(folder + "/packed");
    const std::string loose = CopiedBundle(folder + "/loose");
    UnpackBeside(loose);
    fs::remove(loose + "/Data/data.velmo3d");
    ASSERT_TRUE(fs::exists(loose + "/Data/level0"));
    ASSERT_FALSE(fs::exists(packed + "/Data/level0"));

    const std::string common = " --fixed-fps 30 --frames " + std::to_string(lastFrame + 30) + " --touches " + folder + "/solve.txt";
    const PlayerOutcome fromArchive = RunArchivePlayer("--bundle " + packed + common + " --screenshot " + folder + "/packed.png");
    const PlayerOutcome fromFiles = RunArchivePlayer("--bundle " + loose + common + " --screenshot " + folder + "/loose.png");
    EXPECT_EQ(fromArchive.status, 0) << fromArchive.output;
    EXPECT_EQ(fromFiles.status, 0) << fromFiles.output;
    EXPECT_EQ(LinesWith(fromArchive.output, "analytics: level_end_prompt").size(), 1u) << fromArchive.output;
    EXPECT_TRUE(LinesWith(fromArchive.output, "Player data archive").empty()) << fromArchive.output;
    EXPECT_EQ(LinesWith(fromFiles.output, "Player data archive"),
              std::vector<std::string>{"Player data archive not found at `" + loose + "/Data/data.velmo3d`, using local filesystem"})
        << fromFiles.output;
    const std::vector<std::string> packedLines = StableLines(fromArchive.output, packed);
    const std::vector<std::string> looseLines = StableLines(fromFiles.output, loose);
    EXPECT_EQ(packedLines.size(), looseLines.size());
    for (size_t i = 0; i < packedLines.size() && i < looseLines.size(); ++i)
        ASSERT_EQ(packedLines[i], looseLines[i]) << "line " << i;
    const std::string packedShot = FileBytes(folder + "/packed.png");
    EXPECT_FALSE(packedShot.empty());
    EXPECT_EQ(packedShot, FileBytes(folder + "/loose.png"));
    fs::remove_all(folder);
}

TEST(PlayerDataArchiveProcess, DamagedArchiveIsReportedAndTheLooseFilesServeOrStartUpFails)
{
    char pattern[] = "/tmp/velmo-damaged-XXXXXX";
    const std::string folder = mkdtemp(pattern);
    const std::string withFiles = CopiedBundle(folder + "/with-files");
    UnpackBeside(withFiles);
    const std::string alone = CopiedBundle(folder + "/alone");
    for (const std::string& bundle : {withFiles, alone})
        fs::resize_file(bundle + "/Data/data.velmo3d", 100);

    const PlayerOutcome served = RunArchivePlayer("--bundle " + withFiles + " --fixed-fps 30 --frames 30");
    EXPECT_EQ(served.status, 0) << served.output;
    EXPECT_NE(served.output.find("Failed to install Player data archive: " + withFiles + "/Data/data.velmo3d!"), std::string::npos) << served.output;
    EXPECT_FALSE(LinesWith(served.output, "scene load started Board").empty()) << served.output;

    const PlayerOutcome failed = RunArchivePlayer("--bundle " + alone + " --fixed-fps 30 --frames 30");
    EXPECT_EQ(failed.status, 1) << failed.output;
    EXPECT_NE(failed.output.find("Failed to install Player data archive: " + alone + "/Data/data.velmo3d!"), std::string::npos) << failed.output;
    EXPECT_FALSE(LinesWith(failed.output, "No GlobalGameManagers file was found").empty()) << failed.output;
    fs::remove_all(folder);
}

// An archive holding a node of its own path opened itself through that node until the stack ran out: now it is refused
// like a damaged one, and start-up without loose files fails with the mount's error and the install's line.
TEST(PlayerDataArchiveProcess, AnArchiveHoldingItsOwnPathFailsStartUpWithTheError)
{
    char pattern[] = "/tmp/velmo-self-XXXXXX";
    const std::string folder = mkdtemp(pattern);
    const std::string bundle = CopiedBundle(folder + "/self");
    RepackHoldingItself(bundle);
    const std::string archive = bundle + "/Data/data.velmo3d";

    const PlayerOutcome run = RunArchivePlayer("--bundle " + bundle + " --fixed-fps 30 --frames 30");
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find("Unable to mount archive file " + archive + ": its node \"data.velmo3d\" stands for the archive " + archive +
                              ", which would then be read from inside itself"),
              std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("Failed to install Player data archive: " + archive + "!"), std::string::npos) << run.output;
    EXPECT_FALSE(LinesWith(run.output, "No GlobalGameManagers file was found").empty()) << run.output;
    fs::remove_all(folder);
}
