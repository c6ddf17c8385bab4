/*
 * Runs a command-line tool as a child process and waits for it, with its two output streams sent
 * to files that are read back when it fails. The scratch folder gives such files a place and
 * removes them with itself.
 */
#include "Tools/ContentBuilder/MetalToolProcess.h"
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

// POSIX leaves it to the program to declare this; the child gets the same environment.
extern char** environ;

namespace metal_tools
{
bool ReadFile(const std::string& path, std::string& bytes)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    std::stringstream buffer;
    buffer << file.rdbuf();
    bytes = buffer.str();
    return true;
}

bool WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream file(path, std::ios::binary);
    file.write(bytes.data(), std::streamsize(bytes.size()));
    return bool(file);
}

// Needs at least one argument, the tool's name, which posix_spawnp looks up along PATH.
bool RunTool(const std::vector<std::string>& arguments, const std::string& outputPath, const std::string& messagePath, std::string& error)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, messagePath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<char*> argv;
    // The pointers borrow the strings of arguments, which stay alive through the call; the list
    // must end in a null pointer.
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawnp returns the error number itself, so strerror takes that and not errno.
    if (spawned != 0)
    {
        error = "cannot run " + arguments[0] + ": " + strerror(spawned);
        return false;
    }
    int status = 0;
    // A tool ended by a signal fails too; the exit code has a meaning only once WIFEXITED holds.
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    {
        // Both files go into the error, as a tool may report its faults on standard output.
        std::string output, messages;
        ReadFile(outputPath, output);
        ReadFile(messagePath, messages);
        error = arguments[0] + " failed: " + messages + output;
        return false;
    }
    return true;
}

ScratchFolder::ScratchFolder()
{
    // mkdtemp writes the chosen name over the X's, so this must be a writable array.
    char pattern[] = "/tmp/velmo-metal-XXXXXX";
    if (mkdtemp(pattern) != nullptr)
        path = pattern;
}

ScratchFolder::~ScratchFolder()
{
    if (!path.empty())
    {
        // With an error code remove_all reports a failure without throwing, and a throw leaving a
        // destructor would end the program.
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
}
}
