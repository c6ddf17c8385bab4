// What the process tests read of the level tool and other commands: a command's output, the lines of a text that
// hold a phrase, the tool's level text and the hex directions' offsets.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace level_tool_output
{
struct CommandRun
{
    int status = -1;  // the exit status; -1 when the command did not exit normally or could not start
    std::string output;
};

// The command's exit status and its standard output and error together.
inline CommandRun RunCommandWithStatus(const std::string& command)
{
    CommandRun run;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr)
        return run;
    char buffer[4096];
    for (size_t n; (n = fread(buffer, 1, sizeof(buffer), pipe)) > 0;)
        run.output.append(buffer, n);
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// The command's standard output and error together.
inline std::string RunCommand(const std::string& command)
{
    return RunCommandWithStatus(command).output;
}

struct LevelTile
{
    int id = 0, x = 0, y = 0, rotation = 0;
    std::vector<std::pair<int, int>> connections;
};

// The level tool's text form: "tile <id> <x> <y> <rotation> <dx>,<dy> ..." per tile.
inline std::vector<LevelTile> ReadLevel(const std::string& text)
{
    std::vector<LevelTile> tiles;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
    {
        if (line.rfind("tile ", 0) != 0)
            continue;
        std::istringstream words(line.substr(5));
        LevelTile tile;
        words >> tile.id >> tile.x >> tile.y >> tile.rotation;
        for (std::string offset; words >> offset;)
        {
            int dx = 0, dy = 0;
            if (std::sscanf(offset.c_str(), "%d,%d", &dx, &dy) == 2)
                tile.connections.push_back({dx, dy});
        }
        tiles.push_back(tile);
    }
    return tiles;
}

// The hex directions' offsets in their order (Up, UpRight, DownRight, Down, DownLeft, UpLeft); -1 for another.
inline int DirectionOf(std::pair<int, int> offset)
{
    const std::pair<int, int> directions[6] = {{0, 1}, {1, 1}, {1, -1}, {0, -1}, {-1, -1}, {-1, 1}};
    for (int d = 0; d < 6; ++d)
        if (directions[d] == offset)
            return d;
    return -1;
}

// The lines of `text` that hold `what`, in order.
inline std::vector<std::string> LinesWith(const std::string& text, const std::string& what)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.find(what) != std::string::npos)
            lines.push_back(line);
    return lines;
}

// The lines that start with `what` (a script's own lines; the tests' heartbeat repeats each with a prefix).
inline std::vector<std::string> LinesStartingWith(const std::string& text, const std::string& what)
{
    std::vector<std::string> found;
    for (const std::string& line : LinesWith(text, what))
        if (line.rfind(what, 0) == 0)
            found.push_back(line);
    return found;
}
} // namespace level_tool_output
