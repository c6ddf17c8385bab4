// What the Metal program builders share: running glslang and spirv-cross as processes, their files, and a
// scratch folder per build.
#pragma once
#include <string>
#include <vector>

namespace metal_tools
{
bool ReadFile(const std::string& path, std::string& bytes);
bool WriteFile(const std::string& path, const std::string& bytes);
// Runs a tool with its output to outputPath and its messages to messagePath; true when it exits with 0, else false
// with the tool's messages in error.
bool RunTool(const std::vector<std::string>& arguments, const std::string& outputPath, const std::string& messagePath, std::string& error);

// A folder of its own for one build's files, removed when the build ends (empty path when none could be made).
struct ScratchFolder
{
    std::string path;
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    std::string File(const char* name) const { return path + "/" + name; }
};
}
