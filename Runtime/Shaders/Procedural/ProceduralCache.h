// ProceduralCache: the rendered outputs of materials in the cache modes, kept in the content cache so a later run
// shows them without computing. One folder per material hash (each byte's decimal value, joined), one file per
// output named "<authored uid>.cache":
//   u32 magic 0xF0000D01, u16 width, u16 height, u8 kit pixel format, u8 carried byte, u8 mip count (0 the full
//   chain), u8 0, u32 K, u32 U, then the pixels as one LZ4 block of K bytes that decodes to U bytes.
// The folder's "__info" lists its files. Cache files are outside input: a file whose size, sizes or block do not
// agree with its output (or with its bounds, below) is deleted and the output computed again.
#pragma once
#include <cstdint>
#include <map>
#include <set>
#include "Runtime/Foundation/Utilities/EngineString.h"
#include "Runtime/Shaders/Procedural/ProceduralMaterialData.h"

class ContentCache;

inline constexpr uint32_t kProceduralCacheMagic = 0xF0000D01;
inline constexpr size_t kProceduralCacheHeaderSize = 20;

typedef std::map<int32_t, SubstanceOutputResult> SubstanceOutputMap;  // texture instance id → result

// An output's bounds, those of its descriptor: sides of 1 to 65535 pixels, and no more levels than the full chain of
// that size (the mip byte is 0 for the full chain).
inline constexpr uint32_t kProceduralMaxSide = 0xFFFF;
// LZ4 gives at most 255 bytes for each byte of its block: a cache file's pixel size beyond that cannot be its block's.
inline constexpr uint64_t kProceduralMaxDecodedPerByte = 255;

// The levels of an output of that size whose descriptor says mipCount (0 the full chain); 0 outside the bounds.
uint32_t ProceduralMipLevels(uint32_t width, uint32_t height, uint32_t mipCount);

// The bytes of a texture of that size in the format with mipCount levels (0 the full chain); 0 when the size or the
// count is outside the bounds or the format has no size.
uint64_t ProceduralOutputDataSize(uint32_t width, uint32_t height, int32_t textureFormat, uint32_t mipCount);

class ProceduralCache
{
public:
    explicit ProceduralCache(ContentCache* cache) : m_Cache(cache) {}

    // The material's folder, created when missing; empty without a cache.
    core::string FolderFor(const ProceduralMaterialData& copy) const;
    static core::string FileName(const core::string& folder, const ProceduralOutputInfo& record);

    // True when every output came from the cache; the results read go into outputs, their authored uids into
    // cachedUids. Files that do not read are deleted and dropped from the index.
    bool LoadMaterial(const ProceduralMaterialData& copy, SubstanceOutputMap& outputs, std::set<uint32_t>& cachedUids);
    // Writes the outputs not taken from the cache; sets kCacheWritten on the copy when the folder keeps a file.
    void StoreMaterial(ProceduralMaterialData& copy, const SubstanceOutputMap& outputs, const std::set<uint32_t>& cachedUids);

    bool ReadFile(core::string& path, SubstanceOutputMap& results, const core::string& folder, const ProceduralOutputInfo& record);
    bool WriteFile(core::string& path, const core::string& folder, const ProceduralOutputInfo& record,
                   const SubstanceOutputResult& result);

private:
    ContentCache* m_Cache;
};
