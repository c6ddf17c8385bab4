// The player's memory over a long run: drawing more frames of the same board takes no more memory. Each run is a
// child process of its own whose peak resident size comes from wait4, so runs of two lengths compare directly.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace
{
struct PeakRun
{
    int status = -1;
    long peakKilobytes = 0;
};

// The environment of a measured run. Mesa's threaded software rasteriser holds more memory the further the player
// gets ahead of its threads, so its peak grew with a run's length on a loaded machine (20 to 40 MB over 1200 frames of
// a sanitizer build, all of it allocated inside Mesa): it rasterises on the calling thread here. Sanitizer builds
// hold freed blocks back before reusing them (quarantine, up to 256 MB), so a longer run's peak also grew by what it
// freed: they reuse them at once here, as the sanitizer's memory is not the player's.
std::vector<std::string> MeasuredEnvironment()
{
    std::vector<std::string> entries;
    std::string sanitizerOptions;
    for (char** entry = environ; *entry != nullptr; ++entry)
    {
        const std::string text = *entry;
        if (text.rfind("LP_NUM_THREADS=", 0) == 0)
            continue;
#if defined(VELMO_ADDRESS_SANITIZER)
        if (text.rfind("ASAN_OPTIONS=", 0) == 0)
        {
            sanitizerOptions = text.substr(text.find('=') + 1) + ":";
            continue;
        }
#endif
        entries.push_back(text);
    }
    entries.push_back("LP_NUM_THREADS=0");
#if defined(VELMO_ADDRESS_SANITIZER)
    entries.push_back("ASAN_OPTIONS=" + sanitizerOptions + "quarantine_size_mb=0:thread_local_quarantine_size_kb=0");
#endif
    return entries;
}

// The player on the game's bundle (a home of its own beside a link to it) for `frames` ticks, its output discarded.
PeakRun RunPlayer(const std::filesystem::path& folder, int frames, const std::vector<std::string>& options)
{
    std::filesystem::create_directories(folder);
    std::filesystem::create_directory_symlink(VELMO_BUNDLE_PATH, folder / "VelmoPlayer.app");
    std::vector<std::string> words = {VELMO_PLAYER_PATH, "--bundle", (folder / "VelmoPlayer.app").string(), "--fixed-fps", "30", "--frames",
                                      std::to_string(frames)};
    words.insert(words.end(), options.begin(), options.end());
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    std::vector<std::string> environment = MeasuredEnvironment();
    std::vector<char*> envp;
    for (std::string& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string log = (folder / "log.txt").string();
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    PeakRun run;
    pid_t child = 0;
    if (posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0)
    {
        int status = 0;
        rusage usage{};
        if (wait4(child, &status, 0, &usage) == child && WIFEXITED(status))
        {
            run.status = WEXITSTATUS(status);
            run.peakKilobytes = usage.ru_maxrss;
        }
    }
    posix_spawn_file_actions_destroy(&actions);
    return run;
}
} // namespace

// Before the device's end-of-frame step had its loop slot, the dynamic vertex buffers never turned to a new frame:
// every frame took new chunk records and new buffers, about 30 KB a frame on OpenGL ES 3 (35 MB over these 1200
// frames). What a longer run may add now is allocator noise, well under the bound.
TEST(PlayerMemory, ALongerRunOfTheBoardTakesNoMoreMemory)
{
    const struct
    {
        const char* name;
        std::vector<std::string> options;
    } devices[] = {{"es3", {"--graphics-api", "es3"}}, {"client", {"--gfx-client", "-force-gfx-mt"}}};
    char pattern[] = "/tmp/velmo-memory-XXXXXX";
    const std::filesystem::path folder = mkdtemp(pattern);
    for (const auto& device : devices)
    {
        const PeakRun shorter = RunPlayer(folder / (std::string(device.name) + "-short"), 300, device.options);
        const PeakRun longer = RunPlayer(folder / (std::string(device.name) + "-long"), 1500, device.options);
        ASSERT_EQ(0, shorter.status) << device.name;
        ASSERT_EQ(0, longer.status) << device.name;
        EXPECT_LT(longer.peakKilobytes - shorter.peakKilobytes, 8 * 1024)
            << device.name << ": peak " << shorter.peakKilobytes << " kB after 300 frames, " << longer.peakKilobytes << " kB after 1500";
    }
    std::filesystem::remove_all(folder);
}
