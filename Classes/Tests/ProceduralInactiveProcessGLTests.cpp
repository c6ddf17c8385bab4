// velmo-player as a process with procedural materials inactive: the game runs as before, and no thread of the
// procedural worker ever exists while it runs.
#include <gtest/gtest.h>
#include <dirent.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cstdio>
#include <fstream>
#include <set>
#include <string>

namespace
{
// The names of the process's threads now.
std::set<std::string> ThreadNames(pid_t pid)
{
    std::set<std::string> names;
    const std::string folder = "/proc/" + std::to_string(pid) + "/task";
    DIR* tasks = opendir(folder.c_str());
    if (tasks == nullptr)
        return names;
    while (dirent* entry = readdir(tasks))
    {
        if (entry->d_name[0] == '.')
            continue;
        std::ifstream comm(folder + "/" + entry->d_name + "/comm");
        std::string name;
        if (std::getline(comm, name))
            names.insert(name);
    }
    closedir(tasks);
    return names;
}
}

TEST(ProceduralInactiveProcess, TheGameRunsWithoutAProceduralWorkerThread)
{
    const std::string player = VELMO_PLAYER_PATH, bundle = VELMO_BUNDLE_PATH;
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0)
    {
        freopen("/dev/null", "w", stdout);
        execl(player.c_str(), player.c_str(), "--bundle", bundle.c_str(), "--frames", "120", "--fixed-fps", "30",
              static_cast<char*>(nullptr));
        _exit(127);
    }
    // Sample the threads while the player runs, from start-up to exit.
    std::set<std::string> seen;
    int status = 0;
    for (;;)
    {
        const std::set<std::string> now = ThreadNames(pid);
        seen.insert(now.begin(), now.end());
        if (waitpid(pid, &status, WNOHANG) == pid)
            break;
        usleep(2000);
    }
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(0, WEXITSTATUS(status));
    // The sampling saw the player's own threads, and never the procedural worker.
    EXPECT_EQ(1u, seen.count("velmo-player"));
    EXPECT_GT(seen.size(), 1u);
    EXPECT_EQ(0u, seen.count("SubstanceWorker"));
}
