// Builds shader assets from our own GLSL ES texts and a JSON description per shader: the parsed form
// (properties, subshaders, passes, states, variants) and the compiled-program blob of the OpenGL ES 3
// platform, stored in the Shader's own layout.
#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "Runtime/Foundation/Utilities/dynamic_array.h"
#include "Runtime/Shaders/SerializedShader.h"

class BuildSetWriter;
class Shader;
class TypeTree;

// One program entry of the decompressed blob.
struct ShaderBlobProgram
{
    uint32_t programType = 4;
    std::vector<std::string> keywords;
    std::string code;
    uint32_t sourceMap = 0;
    std::vector<std::pair<uint32_t, uint32_t>> channels;
};

// The entry bytes in the compiled-program layout (magic, type, reserved words, keywords, code, source map,
// channel pairs, no constant-buffer blocks and no bindings).
void WriteShaderBlobEntry(const ShaderBlobProgram& program, std::vector<uint8_t>& out);
// {N, N x (offset, length), entries}.
void WriteShaderBlobTable(const std::vector<std::vector<uint8_t>>& entries, std::vector<uint8_t>& out);

// What a Shader stores, with the blob arrays filled (the engine's own writer leaves them empty).
struct ShaderAssetData
{
    core::string name;
    SerializedShader parsed;
    dynamic_array<uint32_t> platforms{kMemDefault};
    dynamic_array<uint32_t> offsets{kMemDefault};
    dynamic_array<uint32_t> compressedLengths{kMemDefault};
    dynamic_array<uint32_t> decompressedLengths{kMemDefault};
    dynamic_array<uint8_t> compressedBlob{kMemDefault};
    bool shaderIsBaked = false;

    // One platform's table, LZ4-compressed as one block.
    bool AddPlatform(uint32_t platform, const std::vector<uint8_t>& table);
    // The stream bytes of the Shader layout.
    bool Write(dynamic_array<uint8_t>& out);
    static const char* GetTypeString() { return "Shader"; }
    template<class TF>
    void Transfer(TF& transfer);
};

// Parses a description; sources name GLSL files under sourceFolder (or, for tests, the key "glsl" holds
// the text itself). False with error set on malformed input.
bool BuildShaderAsset(const std::string& json, const std::string& sourceFolder, ShaderAssetData& out, std::string& error);
bool BuildShaderAssetFromFile(const std::string& jsonPath, ShaderAssetData& out, std::string& error);

// Adds the asset to a set as a Shader object; the class carrier and the tree (filled here with the
// Shader's type tree) are kept by the caller until the set is written.
int64_t AddShaderAsset(BuildSetWriter& writer, const std::string& fileName, Shader& carrier, TypeTree& tree, ShaderAssetData& asset,
                       int64_t localIdentifier = 0);
