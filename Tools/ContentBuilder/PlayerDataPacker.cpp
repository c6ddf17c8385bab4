/*
 * Turns the loose files of a data folder into one archive and then deletes them. The relative
 * paths are listed first, sorted and split so that ordinary files precede resources, then read
 * whole one at a time and handed to a single ArchiveWriter. That list drives both the packing and
 * the clean-up, so just what was added is removed.
 */
#include "Tools/ContentBuilder/PlayerDataPacker.h"
#include "Tools/ContentBuilder/ArchiveWriter.h"
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace fs = std::filesystem;

namespace
{
constexpr uint32_t kLz4BlockSize = 128 * 1024;
constexpr uint32_t kStreamedBlockSize = 64u << 20;

bool IsStreamedResource(const std::string& path)
{
    return fs::path(path).extension() == ".resource";
}

// The reader's rule for serialized files: no extension, or one of the asset extensions.
uint32_t NodeFlagsOf(const std::string& path)
{
    // "level0" has no extension and "sharedassets0.assets" has a listed one, so both get the flag;
    // "a.resource" gets 0.
    const std::string extension = fs::path(path).extension().string();
    return extension.empty() || extension == ".assets" || extension == ".sharedAssets" ? static_cast<uint32_t>(kArchiveNodeIsSerializedFile) : 0u;
}
}  // namespace

bool PackPlayerDataFolder(const std::string& dataFolder, std::string& error)
{
    std::vector<std::string> files;
    std::error_code failure;
    for (fs::recursive_directory_iterator it(dataFolder, failure), end; !failure && it != end; it.increment(failure))
    {
        const std::string relative = fs::relative(it->path(), dataFolder).generic_string();
        // The archive's own name is skipped so that one left by an earlier run is not packed into
        // the new one.
        if (relative == "Managed" || relative.rfind("Managed/", 0) == 0 || relative == "data.velmo3d")
            continue;
        if (it->is_regular_file())
            files.push_back(relative);
    }
    if (failure)
    {
        error = "cannot list " + dataFolder + ": " + failure.message();
        return false;
    }
    // Directory iteration has no defined order; sorting makes the archive's order repeatable, and
    // the stable split keeps it within both groups.
    std::sort(files.begin(), files.end());
    // Block groups in order: the ordinary files, then the resources.
    std::stable_partition(files.begin(), files.end(), [](const std::string& path) { return !IsStreamedResource(path); });

    ArchiveWriter writer;
    bool streamedGroup = false;
    writer.BeginBlocks(kCompressionLz4, kLz4BlockSize);
    for (const std::string& relative : files)
    {
        std::ifstream in(dataFolder + "/" + relative, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (!in.good() && !in.eof())
        {
            error = "cannot read " + dataFolder + "/" + relative;
            return false;
        }
        // The second block group opens once, at the first resource. This relies on the partition
        // above: an ordinary file after it would land in the LZMA group.
        if (IsStreamedResource(relative) && !streamedGroup)
        {
            writer.BeginBlocks(kCompressionLzma, kStreamedBlockSize, true);
            streamedGroup = true;
        }
        writer.AddFile(relative, bytes.data(), bytes.size(), NodeFlagsOf(relative));
    }
    if (!writer.WriteFile(dataFolder + "/data.velmo3d", ArchiveWriteOptions{}, error))
        return false;
    // Deleting starts after the archive is written, and failures here are ignored.
    for (const std::string& relative : files)
        fs::remove(dataFolder + "/" + relative, failure);
    // Folders the files left empty go too.
    for (const std::string& relative : files)
        for (fs::path parent = fs::path(relative).parent_path(); !parent.empty(); parent = parent.parent_path())
            if (fs::is_empty(dataFolder / parent, failure))
                fs::remove(dataFolder / parent, failure);
    return true;
}
