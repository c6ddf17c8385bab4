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
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string log = (folder / "log.txt").string();
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    PeakRun run;
    pid_t child = 0;
    if (posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ) == 0)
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
#if defined(VELMO_ADDRESS_SANITIZER)
    // Under AddressSanitizer the peak says nothing about what the player keeps: even with the quarantine off
    // (ASAN_OPTIONS=quarantine_size_mb=0), four runs of the same 300 frames peaked 20 MB apart (662 to 690 MB), more
    // than the bound, and with it on a longer run peaked 36 to 70 MB higher for the freed blocks it holds back.
    GTEST_SKIP() << "the peak resident size of a player under AddressSanitizer varies by more than the bound between equal runs";
#endif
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
