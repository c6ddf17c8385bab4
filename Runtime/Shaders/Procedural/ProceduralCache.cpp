/*
 * Stores computed outputs as LZ4 files and gives them back on a later run. LoadMaterial reads one
 * file per output through ReadFile and collects the uids it could serve; StoreMaterial takes that
 * set and writes the remaining outputs through WriteFile. Both finish by rewriting the folder's
 * index, or by deleting the folder when no name is left in it. ReadFile checks the header against
 * the output's record before it allocates pixels, so a result it accepts has the size its
 * descriptor gives.
 */
#include "Runtime/Shaders/Procedural/ProceduralCache.h"
#include <lz4.h>
#include <algorithm>
#include <cstring>
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/Foundation/Utilities/DirectoryUtility.h"
#include "Runtime/Foundation/Utilities/EngineFile.h"
#include "Runtime/Foundation/Utilities/FileSystemTypes.h"
#include "Runtime/Foundation/Utilities/FileUtility.h"
#include "Runtime/Foundation/Utilities/PathNameUtility.h"
#include "Runtime/Graphics/GfxFormat.h"
#include "Runtime/Graphics/Image/TextureFormat.h"
#include "Runtime/VirtualFileSystem/ContentCache.h"
#include "Runtime/VirtualFileSystem/ContentCacheIndexFiles.h"

namespace
{
// The lowest byte comes first whatever the host's byte order: 01 0D 00 F0 reads as 0xF0000D01.
// Each byte is widened before its shift, since a promoted int would overflow at 24 bits.
uint32_t ReadU32(const uint8_t* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

void WriteU32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// The index lists file names inside the folder.
core::string NameInFolder(const core::string& path)
{
    // "a/b/12.cache" gives "12.cache"; a path without a slash is returned whole.
    const size_t slash = path.find_last_of('/');
    return slash == core::string::npos ? path : path.substr(slash + 1);
}

// Drops each equal entry; a name that is not listed leaves the array as it was.
void RemoveName(dynamic_array<core::string>& names, const core::string& name)
{
    names.erase(std::remove(names.begin(), names.end(), name), names.end());
}

// When several records carry the same texture id, the first one wins.
const ProceduralOutputInfo* FirstRecordOf(const ProceduralMaterialData& copy, int32_t textureId)
{
    for (const ProceduralOutputInfo& record : copy.outputs)
        if (record.textureId == textureId)
            return &record;
    return nullptr;
}

// Scratch memory released at the end of the scope, on failure paths too. The allocation may fail,
// so data has to be tested before use.
struct TemporaryBuffer
{
    explicit TemporaryBuffer(size_t size)
        : data(static_cast<uint8_t*>(AllocateWithLabel(size, 16, kMemTempAlloc, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__))) {}
    ~TemporaryBuffer()
    {
        if (data != nullptr)
            VELMO_FREE(kMemTempAlloc, data);
    }
    uint8_t* data;
};
}

uint32_t ProceduralMipLevels(uint32_t width, uint32_t height, uint32_t mipCount)
{
    if (width == 0 || height == 0 || width > kProceduralMaxSide || height > kProceduralMaxSide)
        return 0;
    // A 512x512 output has 10 levels, from 512 down to 1: a mipCount of 0 gives 10, 4 gives 4, and
    // 11 is refused with 0.
    const uint32_t chain = uint32_t(CalcMipCount(int32_t(width), int32_t(height), 1));
    if (mipCount == 0)
        return chain;
    return mipCount <= chain ? mipCount : 0;
}

uint64_t ProceduralOutputDataSize(uint32_t width, uint32_t height, int32_t textureFormat, uint32_t mipCount)
{
    const uint32_t levels = ProceduralMipLevels(width, height, mipCount);
    return levels == 0 ? 0 : ComputeMipChainSize(int32_t(width), int32_t(height), textureFormat, int32_t(levels));
}

core::string ProceduralCache::FolderFor(const ProceduralMaterialData& copy) const
{
    if (m_Cache == nullptr)
        return core::string();
    core::string name;
    // Bytes 10, 0 and 255 add "100255" to the name. Another hash leads to another folder, so older
    // files are not found for it.
    for (uint8_t byte : copy.hash)
        name += std::to_string(int(byte)).c_str();
    return m_Cache->GetFolderPath(name, true);
}

core::string ProceduralCache::FileName(const core::string& folder, const ProceduralOutputInfo& record)
{
    return folder + "/" + std::to_string(record.AuthoredUid()).c_str() + ".cache";
}

bool ProceduralCache::LoadMaterial(const ProceduralMaterialData& copy, SubstanceOutputMap& outputs, std::set<uint32_t>& cachedUids)
{
    // Once inputs have changed, the files would show the result of the old values.
    if (!copy.UsesCache() || copy.Has(kInputsChangedSinceCache))
        return false;
    const core::string folder = FolderFor(copy);
    dynamic_array<core::string> names;
    if (folder.empty() || !ReadItemIndex(folder, nullptr, &names) || names.empty())
        return false;
    bool result = true;
    for (const ProceduralOutputInfo& record : copy.outputs)
    {
        // A record without a texture is passed over and does not count as a miss.
        if (record.textureId == 0)
            continue;
        core::string path;
        if (ReadFile(path, outputs, folder, record))
            cachedUids.insert(record.AuthoredUid());
        else
        {
            // ReadFile sets path before anything in it can fail, so the path is usable here even
            // when the file did not open.
            DeleteFileAt(path, false);
            RemoveName(names, NameInFolder(path));
            // ReadFile may have added an entry before it failed. It is removed so that the caller
            // does not take an empty result for a computed output.
            auto failed = outputs.find(record.textureId);
            if (failed != outputs.end())
            {
                SubstanceFreeResult(failed->second);
                outputs.erase(failed);
            }
            // The loop goes on after a miss: the other outputs are still served, and cachedUids
            // tells StoreMaterial which ones.
            result = false;
        }
    }
    if (names.empty())
    {
        DeletePathRecursively(folder);
        return false;
    }
    // One reading of the clock serves both calls, so the index and the cache entry carry the same
    // time.
    const int64_t now = CurrentTimeSeconds();
    WriteItemIndex(folder, names, now);
    m_Cache->SetEntryTime(folder, now);
    return result;
}

bool ProceduralCache::ReadFile(core::string& path, SubstanceOutputMap& results, const core::string& folder,
                               const ProceduralOutputInfo& record)
{
    path = FileName(folder, record);
    EngineFile file;
    if (!file.Open(path, 0))
        return false;
    // A file that does not hold its output is said, with the first reason found, before it is deleted.
    const char* fault = nullptr;
    // Keeps the first reason and returns false from then on, so later checks cannot replace it.
    // Failures that do not pass through here leave fault null and are not logged as damage.
    auto holds = [&fault](bool sound, const char* reason) {
        if (!sound && fault == nullptr)
            fault = reason;
        return fault == nullptr;
    };
    uint8_t header[kProceduralCacheHeaderSize];
    const uint64_t fileSize = file.GetSize();
    bool valid = holds(file.ReadAt(0, header, sizeof(header)) == sizeof(header), "shorter than its header");
    if (valid)
    {
        const uint32_t compressed = ReadU32(header + 12), decompressed = ReadU32(header + 16);
        // The sum is made in 64 bits, so a huge block size in the header cannot wrap round to
        // match a small file.
        valid = holds(ReadU32(header) == kProceduralCacheMagic, "not a cache file") &&
                holds(fileSize == uint64_t(compressed) + kProceduralCacheHeaderSize, "its size is not its block's");
        // This creates the entry when it is missing. One left by an earlier record with the same
        // texture id is freed before it is overwritten.
        SubstanceOutputResult& entry = results[record.textureId];
        SubstanceFreeResult(entry);
        // Seven bytes hold the two sides and three single bytes, at header offsets 4 to 10; the
        // descriptor's last byte is set apart.
        std::memcpy(&entry.descriptor, header + 4, 7);
        entry.descriptor.reserved = 0;
        // The pixel size must be what the descriptor gives for the output's texture format (within the descriptor's
        // bounds), or the upload would read past the pixels; the two sizes must be ones the writer makes (pixels it
        // can compress, a block no longer than their bound); and the pixels no more than the block can decode to, so
        // that the file's own size justifies their allocation.
        valid = valid && holds(compressed != 0 && decompressed != 0, "a size is zero") &&
                holds(decompressed <= uint32_t(LZ4_MAX_INPUT_SIZE) && compressed <= uint32_t(LZ4_compressBound(int(decompressed))) &&
                          decompressed <= uint64_t(compressed) * kProceduralMaxDecodedPerByte,
                      "its pixel size is not one its block can hold") &&
                holds(decompressed == ProceduralOutputDataSize(entry.descriptor.width, entry.descriptor.height, record.textureFormat,
                                                               entry.descriptor.mipCount),
                      "its sizes, mip count or pixel size are not its output's");
        if (valid)
        {
            // A failed allocation or a short read ends in false without a fault, as neither proves
            // that the contents are wrong.
            TemporaryBuffer block(compressed);
            valid = block.data != nullptr && file.ReadAt(kProceduralCacheHeaderSize, block.data, compressed) == compressed;
            entry.pixels = valid ? SubstanceOnMalloc(decompressed, 16) : nullptr;
            // The decoder returns a negative number on bad data and a smaller count on a short
            // block, so only the exact size passes. The checks above keep both sizes within int.
            valid = valid && entry.pixels != nullptr &&
                    holds(LZ4_decompress_safe(reinterpret_cast<const char*>(block.data), static_cast<char*>(entry.pixels),
                                              int(compressed), int(decompressed)) == int(decompressed),
                          "its block does not decode to its pixels");
        }
        // The pixels go, but the entry stays in the map; LoadMaterial erases it.
        if (!valid)
            SubstanceFreeResult(entry);
    }
    file.Close();
    if (fault != nullptr)
        VELMO_LOG_ERROR_FORMAT("Procedural cache file %s is damaged (%s); its output is computed again", path.c_str(), fault);
    return valid;
}

bool ProceduralCache::WriteFile(core::string& path, const core::string& folder, const ProceduralOutputInfo& record,
                                const SubstanceOutputResult& result)
{
    path = FileName(folder, record);
    // A baked or generated output whose file exists is not written again, and StoreMaterial still
    // lists the file.
    if (FileExistsAt(path) && (record.state == kOutputBaked || record.state == kOutputGenerated))
        return true;
    const SubstanceOutputDescriptor& d = result.descriptor;
    const uint64_t size = ProceduralOutputDataSize(d.width, d.height, record.textureFormat, d.mipCount);
    EngineFile file;
    // The file is opened before compression, so a later failure can leave an incomplete one
    // behind; StoreMaterial deletes it when this returns false.
    if (!file.Open(path, 1))
        return false;
    bool ok = false;
    // LZ4_compressBound takes an int, so larger sizes are turned away before the cast. For 1048576
    // bytes the bound is 1048576 + 4112 + 16 = 1052704.
    const int bound = size <= uint64_t(LZ4_MAX_INPUT_SIZE) ? LZ4_compressBound(int(size)) : 0;
    TemporaryBuffer block(kProceduralCacheHeaderSize + size_t(bound > 0 ? bound : 1));
    if (bound <= 0 || block.data == nullptr)
        VELMO_LOG_ERROR_FORMAT("Could not allocate %d bytes for cache data compression", bound);
    else
    {
        // The block is compressed behind the space kept for the header, so both go out in one
        // write.
        char* compressedData = reinterpret_cast<char*>(block.data + kProceduralCacheHeaderSize);
        const int compressed = size != 0 && result.pixels != nullptr
                                   ? LZ4_compress_default(static_cast<const char*>(result.pixels), compressedData, int(size), bound)
                                   : 0;
        if (compressed <= 0 && size != 0 && result.pixels != nullptr)
            VELMO_LOG_ERROR("LZ4 compression failure during cache data compression");
        else if (m_Cache == nullptr || m_Cache->MakeRoom(int64_t(compressed) + int64_t(kProceduralCacheHeaderSize)))
        {
            WriteU32(block.data, kProceduralCacheMagic);
            std::memcpy(block.data + 4, &d, 7);
            // The buffer is not cleared, so the eighth descriptor byte is set by hand.
            block.data[11] = 0;
            WriteU32(block.data + 12, uint32_t(compressed));
            WriteU32(block.data + 16, uint32_t(size));
            ok = compressed > 0 && size != 0 && file.Write(block.data, kProceduralCacheHeaderSize + size_t(compressed));
            if (!ok)
                VELMO_LOG_ERROR("Error while writing compressed cache data");
        }
    }
    file.Close();
    SetFileFlags(path, kFileFlagExcludeFromBackup, kFileFlagExcludeFromBackup);
    return ok;
}

void ProceduralCache::StoreMaterial(ProceduralMaterialData& copy, const SubstanceOutputMap& outputs,
                                    const std::set<uint32_t>& cachedUids)
{
    // kCacheWritten limits a material to one successful store.
    if (!copy.UsesCache() || copy.Has(kCacheWritten) || copy.Has(kInputsChangedSinceCache))
        return;
    const core::string folder = FolderFor(copy);
    if (folder.empty())
        return;
    dynamic_array<core::string> names;
    // The names already listed are read first, or rewriting the index would lose the files that an
    // earlier run left.
    ReadItemIndex(folder, nullptr, &names);
    uint64_t written = 0;
    for (const auto& entry : outputs)
    {
        const ProceduralOutputInfo* record = FirstRecordOf(copy, entry.first);
        // Outputs that came from the cache already have their file.
        if (record == nullptr || cachedUids.count(record->AuthoredUid()) != 0)
            continue;
        core::string path;
        const core::string name = NameInFolder(FileName(folder, *record));
        if (WriteFile(path, folder, *record, entry.second))
        {
            if (std::find(names.begin(), names.end(), name) == names.end())
                names.push_back(name);
            written += FileSizeAt(path);
        }
        else
        {
            DeleteFileAt(path, false);
            RemoveName(names, name);
        }
    }
    if (names.empty())
    {
        DeletePathRecursively(folder);
        return;
    }
    // The cache is told of this call's files only, and not at all when nothing was written.
    if (m_Cache != nullptr && written != 0)
        m_Cache->AddEntry(folder, written);
    WriteItemIndexNow(folder, names);
    copy.flags |= kCacheWritten;
}
