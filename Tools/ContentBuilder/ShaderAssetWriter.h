// Builds shader assets from our own GLSL ES texts and a JSON description per shader: the parsed form
// (properties, subshaders, passes, states, variants) and the compiled-program blobs of the OpenGL ES 3 platform, the
// OpenGL ES 2 platform (each variant's GLSL ES 1.00 form, GlslEs100Form.h) and,
// on request, of the Metal platform (each stage's Metal text made from the same GLSL), in the Shader's own layout.
#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "Runtime/Foundation/Utilities/dynamic_array.h"
#include "Runtime/Shaders/SerializedShader.h"

class BuildSetWriter;
class Shader;
class TypeTree;

// A value of a stored constant buffer: the words the shader loading reads (data type, rows, columns, matrix flag,
// array size, byte offset).
struct ShaderBlobValue
{
    std::string name;
    uint32_t dataType = 0, rows = 1, columns = 4, matrix = 0, arraySize = 0, offset = 0;
};

struct ShaderBlobConstantBuffer
{
    std::string name;
    uint32_t size = 0;
    std::vector<ShaderBlobValue> values;
};

// A resource binding: kind 0 texture (extra: sampler index << 8 | dimension), 1 constant buffer.
struct ShaderBlobBinding
{
    std::string name;
    uint32_t kind = 0, index = 0, extra = 0;
};

// One program entry of the decompressed blob.
struct ShaderBlobProgram
{
    uint32_t programType = 4;
    std::vector<std::string> keywords;
    std::string code;
    uint32_t sourceMap = 0;
    std::vector<std::pair<uint32_t, uint32_t>> channels;
    // Programs that do not reflect their inputs (Metal's) store them; the GLSL back end reflects its own.
    std::vector<ShaderBlobConstantBuffer> constantBuffers;
    std::vector<ShaderBlobBinding> bindings;
};

// A Metal text with the SPIR-V the layer runs for its one function.
struct MetalProgramTableEntry
{
    std::string text;
    bool vertex = true;
    std::vector<uint32_t> spirv;
};

// The entry bytes in the compiled-program layout (magic, type, reserved words, keywords, code, source map,
// channel pairs, the constant-buffer blocks after an empty loose block, the bindings).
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
    // Not stored in the asset: the variants whose Metal programs AddMetalPrograms makes, then the Metal texts of
    // the Metal platform's entries, for the bundle's program table.
    std::vector<ShaderBlobProgram> pendingMetalVariants;
    std::vector<MetalProgramTableEntry> metalPrograms;
    // Not stored either: why variants have no OpenGL ES 2 form (one line each), for the builder to print.
    std::vector<std::string> es2Notes;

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
// Adds the Metal platform (14) to built assets: each variant's vertex and fragment programs made from its GLSL, at
// the entry indices the parsed form names. False with the shader, the variant and the reason when one cannot be
// made (nothing is added to that asset then).
bool AddMetalPrograms(const std::vector<ShaderAssetData*>& assets, std::string& error);

// Adds the asset to a set as a Shader object; the class carrier and the tree (filled here with the
// Shader's type tree) are kept by the caller until the set is written.
int64_t AddShaderAsset(BuildSetWriter& writer, const std::string& fileName, Shader& carrier, TypeTree& tree, ShaderAssetData& asset,
                       int64_t localIdentifier = 0);
