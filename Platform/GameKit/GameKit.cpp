#include "Platform/GameKit/GameKit.h"

#include "Runtime/Foundation/Logging/LogAssert.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace game_kit
{
namespace
{
struct State
{
    GameKitSettings settings;
    bool authenticated = false;
    int32_t shown = 0;
    std::vector<std::function<void()>> pending;
};

State& Kit()
{
    static State state;
    return state;
}

bool MakeFolders(const std::string& path)
{
    for (size_t at = 1; at <= path.size(); ++at)
    {
        if (at != path.size() && path[at] != '/')
            continue;
        const std::string prefix = path.substr(0, at);
        if (::mkdir(prefix.c_str(), 0755) != 0 && errno != EEXIST)
            return false;
    }
    return true;
}

void Queue(Answer answer, bool success)
{
    if (answer)
        Kit().pending.emplace_back([answer = std::move(answer), success] { answer(success); });
}
} // namespace

void Configure(const GameKitSettings& settings)
{
    Kit() = State{};
    Kit().settings = settings;
}

bool IsAuthenticated() { return Kit().authenticated; }

void Authenticate(Answer answer)
{
    const bool success = Kit().settings.signInSucceeds;
    Kit().pending.emplace_back([answer = std::move(answer), success] {
        Kit().authenticated = success;
        if (answer)
            answer(success);
    });
}

void ReportScore(const std::string& leaderboard, int64_t score, Answer answer)
{
    if (!Kit().authenticated)
    {
        VELMO_LOG_WARNING(("GameKit: score " + std::to_string(score) + " for " + leaderboard + " refused: the player is not signed in").c_str());
        Queue(std::move(answer), false);
        return;
    }
    std::string error;
    const std::string line = "{\"leaderboard\": " + JsonString(leaderboard) + ", \"score\": " + std::to_string(score) + "}";
    const bool written = AppendLine(Kit().settings.libraryFolder, "GameKit", "scores.jsonl", line, error);
    if (!written)
        VELMO_LOG_ERROR(("GameKit: score not recorded: " + error).c_str());
    Queue(std::move(answer), written);
}

void ShowLeaderboard(const std::string& leaderboard)
{
    Kit().shown += 1;
    std::string error;
    if (!AppendLine(Kit().settings.libraryFolder, "GameKit", "boards.jsonl", "{\"shown\": " + JsonString(leaderboard) + "}", error))
        VELMO_LOG_ERROR(("GameKit: leaderboard showing not recorded: " + error).c_str());
}

int32_t LeaderboardsShown() { return Kit().shown; }

void DeliverAnswers()
{
    std::vector<std::function<void()>> due;
    due.swap(Kit().pending);
    for (const auto& deliver : due)
        deliver();
}

bool AppendLine(const std::string& root, const std::string& subfolder, const std::string& file, const std::string& line,
                std::string& error)
{
    if (root.empty() || root[0] != '/')
    {
        error = root.empty() ? "no folder to record in" : root + ": not an absolute folder";
        return false;
    }
    const std::string folder = root + "/" + subfolder;
    if (!MakeFolders(folder))
    {
        error = folder + ": " + std::strerror(errno);
        return false;
    }
    const std::string path = folder + "/" + file;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0)
    {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    const std::string whole = line + "\n";
    const ssize_t written = ::write(fd, whole.data(), whole.size());
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    if (written != static_cast<ssize_t>(whole.size()) || !synced)
    {
        error = path + ": the line was not written whole";
        return false;
    }
    return true;
}
} // namespace game_kit
