/*
 * Opens a metadata file, maps it whole, has CheckMetadataImage judge the mapping and hands out
 * base and length only if it passes. LoadMetadataFile just builds the path; LoadMetadataFileAtPath
 * does the work, and UnmapMetadataFile undoes it. The result is emptied on entry and filled last,
 * and every refusal leaves through Refuse, so a false return goes with an empty result and a
 * printed reason.
 */
#include "Libraries/libcorvan/vm/MetadataLoader.h"

#include "Libraries/libcorvan/os/OsFile.h"
#include "Libraries/libcorvan/os/OsMemoryMappedFile.h"
#include "Libraries/libcorvan/os/Win32ErrorCodes.h"
#include "Libraries/libcorvan/utils/CommandLineArguments.h"

#include <cstdio>
#include <cstring>

namespace corvan::vm
{
namespace
{
bool Refuse(const MetadataFileCheck& check, MetadataFileCheck* outCheck)
{
    fprintf(stderr, "%s\n", check.message);
    if (outCheck != nullptr)
        *outCheck = check;
    return false;
}

MetadataFileCheck Problem(MetadataFileStatus status, const std::string& path, const char* what, int32_t error)
{
    MetadataFileCheck check;
    check.status = status;
    snprintf(check.message, sizeof(check.message), "The metadata file '%s' %s (error %d).", path.c_str(), what,
             error);
    return check;
}
} // namespace

bool LoadMetadataFileAtPath(const std::string& path, GlobalMetadataFile* outFile, MetadataFileCheck* outCheck)
{
    *outFile = GlobalMetadataFile{};
    int32_t error = 0;
    os::OsFile* file = os::OsFile::Open(path, os::kFileModeOpen, os::kFileAccessRead, os::kFileShareRead, 0, &error);
    if (file == os::OsFile::InvalidHandle() || file == nullptr)
    {
        // Both codes count as missing, so an absent Metadata directory is reported like an absent
        // file; any other error means the file could not be opened.
        const bool missing = error == os::ERROR_FILE_NOT_FOUND || error == os::ERROR_PATH_NOT_FOUND;
        return Refuse(Problem(missing ? MetadataFileStatus::kMissing : MetadataFileStatus::kUnreadable, path,
                              missing ? "is missing" : "cannot be opened", error),
                      outCheck);
    }

    const int64_t length = os::OsFile::GetLength(file, &error);
    void* address = nullptr;
    // A file too short for its header is refused before mapping: an empty file cannot be mapped at all.
    if (length >= static_cast<int64_t>(sizeof(MetadataHeader)))
        address = os::OsMemoryMap::Map(file, 0, 0);
    int32_t closeError = 0;
    // Closing before the results are judged means no refusal below has to release the handle.
    os::OsFile::Close(file, &closeError);

    // Tested before the cast to size_t below, which would turn -1 into a huge length.
    if (length < 0)
        return Refuse(Problem(MetadataFileStatus::kUnreadable, path, "has no readable length", error), outCheck);
    if (address == nullptr && length >= static_cast<int64_t>(sizeof(MetadataHeader)))
        return Refuse(Problem(MetadataFileStatus::kUnreadable, path, "cannot be mapped", 0), outCheck);
    if (closeError != os::ERROR_SUCCESS)
    {
        os::OsMemoryMap::Unmap(address, 0);
        return Refuse(Problem(MetadataFileStatus::kUnreadable, path, "cannot be closed", closeError), outCheck);
    }

    // A file shorter than the header arrives here with a null address, for example length 0, and
    // CheckMetadataImage decides its status.
    const MetadataFileCheck check = CheckMetadataImage(address, static_cast<size_t>(length), path.c_str());
    if (check.status != MetadataFileStatus::kOk)
    {
        if (address != nullptr)
            os::OsMemoryMap::Unmap(address, 0);
        return Refuse(check, outCheck);
    }

    outFile->base = static_cast<const uint8_t*>(address);
    outFile->length = static_cast<size_t>(length);
    if (outCheck != nullptr)
        *outCheck = check;
    return true;
}

bool LoadMetadataFile(const char* fileName, GlobalMetadataFile* outFile, MetadataFileCheck* outCheck)
{
    const std::string dataDirectory = utils::GetDataDirectory();
    std::string directory;
    // 9 is the length of "/Metadata".
    directory.reserve(dataDirectory.size() + 9);
    directory.append(dataDirectory).append("/Metadata");
    std::string path;
    path.reserve(directory.size() + 1 + strlen(fileName));
    path.append(directory).append("/").append(fileName);
    return LoadMetadataFileAtPath(path, outFile, outCheck);
}

// Resetting the record makes a second call do nothing.
void UnmapMetadataFile(GlobalMetadataFile* file)
{
    if (file->base != nullptr)
        os::OsMemoryMap::Unmap(const_cast<uint8_t*>(file->base), 0);
    *file = GlobalMetadataFile{};
}
} // namespace corvan::vm
