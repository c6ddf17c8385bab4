#include "Tools/ContentBuilder/MetalProgramBuilder.h"
#include "Tools/ContentBuilder/MetalProgramCache.h"
#include "Tools/ContentBuilder/MetalToolProcess.h"
#include "Runtime/Foundation/Utilities/EngineString.h"
#include "Runtime/GfxDevice/ExtractIfdefBlocks.h"
#include "Runtime/GfxDevice/Metal/MetalDataTypes.h"
#include <rapidjson/document.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

const char* const kMetalProgramEntryPoint = "main0";

namespace
{
// The layer's Vulkan bindings: a fragment buffer index i is binding 16 + i; textures follow the buffers, the
// fragment stage's from 32 and the vertex stage's from 48, so no two share a binding of the common set.
const int kFragmentBufferBinding = 16;
const int kFragmentTextureBinding = 32;
const int kVertexTextureBinding = 48;

const struct
{
    const char* name;
    int channel;
} kChannelInputs[] = {{"in_POSITION0", 0}, {"in_NORMAL0", 1}, {"in_COLOR0", 2}, {"in_TEXCOORD0", 3},
                      {"in_TEXCOORD1", 4}, {"in_TEXCOORD2", 5}, {"in_TEXCOORD3", 6}, {"in_TANGENT0", 7}};

using metal_tools::ReadFile;
using metal_tools::RunTool;
using metal_tools::ScratchFolder;
using metal_tools::WriteFile;

bool IsIdentifierChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

std::vector<std::string> Words(const std::string& line)
{
    std::vector<std::string> words;
    std::string word;
    for (char c : line)
    {
        if (IsIdentifierChar(c))
            word += c;
        else
        {
            if (!word.empty())
                words.push_back(word);
            word.clear();
            if (c == '[' || c == ';' || c == '(')
                words.push_back(std::string(1, c));
        }
    }
    if (!word.empty())
        words.push_back(word);
    return words;
}

// Locations one declaration takes: its array size times the columns of a matrix type.
int LocationCount(const std::vector<std::string>& words, size_t typeAt, const std::string& line)
{
    int count = 1;
    const std::string& type = words[typeAt];
    if (type.size() >= 4 && type.compare(0, 3, "mat") == 0)
        count = type[3] - '0';
    const size_t open = line.find('[');
    if (open != std::string::npos)
        count *= std::max(1, atoi(line.c_str() + open + 1));
    return count;
}

std::vector<uint32_t> Words32(const std::string& bytes)
{
    std::vector<uint32_t> words(bytes.size() / 4);
    if (!words.empty())
        memcpy(words.data(), bytes.data(), words.size() * 4);
    return words;
}

int DataTypeOf(const std::string& type)
{
    // Booleans in a uniform block are 32-bit integers; GLSL ES precision never gives a 16-bit type here.
    const bool integer = type.compare(0, 3, "int") == 0 || type.compare(0, 4, "uint") == 0 || type.compare(0, 4, "bool") == 0 ||
                         type.compare(0, 4, "ivec") == 0 || type.compare(0, 4, "uvec") == 0 || type.compare(0, 4, "bvec") == 0;
    return integer ? kMetalDataInt : kMetalDataFloat;
}

int ColumnsOf(const std::string& type)
{
    const char last = type.empty() ? '1' : type.back();
    return (last >= '2' && last <= '4') ? last - '0' : 1;
}

bool ReadReflection(const std::string& json, MetalProgramStage& stage, std::string& error)
{
    rapidjson::Document document;
    document.Parse(json.c_str(), json.size());
    if (document.HasParseError() || !document.IsObject())
    {
        error = "spirv-cross reflection is not JSON";
        return false;
    }
    if (document.HasMember("ubos") && document["ubos"].IsArray() && document["ubos"].Size() > 0)
    {
        const rapidjson::Value& block = document["ubos"][0];
        stage.blockSize = block["block_size"].GetUint();
        const std::string typeId = block["type"].GetString();
        const rapidjson::Value& type = document["types"][typeId.c_str()];
        for (const auto& member : type["members"].GetArray())
        {
            MetalProgramUniform uniform;
            uniform.name = member["name"].GetString();
            uniform.offset = member["offset"].GetUint();
            const std::string valueType = member["type"].GetString();
            uniform.dataType = DataTypeOf(valueType);
            uniform.matrix = valueType.compare(0, 3, "mat") == 0;
            uniform.columns = uniform.matrix ? 4 : ColumnsOf(valueType);
            uniform.rows = uniform.matrix ? 4 : 1;
            if (member.HasMember("array") && member["array"].IsArray() && member["array"].Size() > 0)
                uniform.arraySize = member["array"][0].GetInt();
            stage.uniforms.push_back(uniform);
        }
    }
    if (document.HasMember("textures") && document["textures"].IsArray())
        for (const auto& texture : document["textures"].GetArray())
        {
            MetalProgramTexture made;
            made.name = texture["name"].GetString();
            made.index = texture["binding"].GetInt();
            const std::string type = texture["type"].GetString();
            made.dimension = type == "samplerCube"        ? 4
                             : type == "sampler3D"        ? 3
                             : type == "sampler2DArray"   ? 5
                             : type == "samplerCubeArray" ? 6
                                                          : 2;
            stage.textures.push_back(made);
        }
    return true;
}

// The stage's text with its keywords' branches resolved (glslang's preprocessor), so that only the declarations the
// variant compiles get locations: counted over every branch, a fragment output declared in each of a shader's passes
// took the location after the others' (the lit shader's base pass wrote its colour to location 3, drawn into no
// attachment).
bool Preprocess(const ScratchFolder& folder, const char* stageName, std::string& text, std::string& error)
{
    const std::string sourcePath = folder.File(stageName[0] == 'v' ? "variant.vert" : "variant.frag");
    if (!WriteFile(sourcePath, text))
    {
        error = "cannot write " + sourcePath;
        return false;
    }
    const std::string outPath = folder.File("preprocessed.glsl");
    if (!RunTool({"glslangValidator", "-E", "-S", stageName, sourcePath}, outPath, folder.File("preprocess.err"), error))
        return false;
    text.clear();
    ReadFile(outPath, text);
    return true;
}

// glslang on the located text: its loose values gathered into one block, alone in set 1 at binding 0, and its
// textures bound from 0 in set 0 (the Metal text names bindings, not sets, so both start at index 0).
bool Compile(const ScratchFolder& folder, const char* stageName, const std::string& source, const std::string& blockName, const std::string& spirvPath,
             std::string& error)
{
    const std::string sourcePath = folder.File("located.glsl");
    if (!WriteFile(sourcePath, source))
    {
        error = "cannot write " + sourcePath;
        return false;
    }
    return RunTool({"glslangValidator", "-V", "-R", "--amb", "--sdub", blockName, "1", "0", "-S", stageName, "-o", spirvPath, sourcePath},
                   folder.File("glslang.out"), folder.File("glslang.err"), error);
}

// Moves a module made for the Metal text to the layer's bindings: the block (set 1) to set 0 at blockBinding, every
// texture (set 0) to textureBase plus its binding. False when the words are not a module.
bool RebindForLayer(std::vector<uint32_t>& words, uint32_t blockBinding, uint32_t textureBase)
{
    const uint32_t kOpDecorate = 71, kBinding = 33, kDescriptorSet = 34;
    if (words.size() < 5 || words[0] != 0x07230203u)
        return false;
    std::vector<std::pair<uint32_t, uint32_t>> sets;
    for (int pass = 0; pass < 2; ++pass)
        for (size_t at = 5; at < words.size();)
        {
            const uint32_t count = words[at] >> 16;
            if (count == 0 || at + count > words.size())
                return false;
            if ((words[at] & 0xFFFF) == kOpDecorate && count >= 4)
            {
                const uint32_t target = words[at + 1];
                uint32_t& value = words[at + 3];
                if (pass == 0 && words[at + 2] == kDescriptorSet)
                    sets.push_back({target, value});
                if (pass == 1 && words[at + 2] == kDescriptorSet)
                    value = 0;
                if (pass == 1 && words[at + 2] == kBinding)
                {
                    bool block = false;
                    for (const auto& set : sets)
                        block = block || (set.first == target && set.second == 1);
                    value = block ? blockBinding : textureBase + value;
                }
            }
            at += count;
        }
    return true;
}

bool BuildStage(const ScratchFolder& folder, const std::string& variantText, int stageNumber, std::vector<std::pair<std::string, int>>& varyings,
                MetalProgramStage& stage, std::string& error)
{
    const bool vertex = stageNumber == 1;
    const char* stageName = vertex ? "vert" : "frag";
    stage.stage = stageNumber;
    // The stage's text as the GLSL back end takes it apart (the text outside every stage block, then the stage's
    // block); Vulkan asks for GLSL ES 3.10 at least, so the stage's own version lines go.
    core::string rest;
    const core::string code(variantText.c_str(), variantText.size());
    const core::string vertexBlock = ExtractIfdefBlocks("VERTEX", code, &rest);
    core::string common;
    const core::string fragmentBlock = ExtractIfdefBlocks("FRAGMENT", rest, &common);
    const core::string block = vertex ? vertexBlock : fragmentBlock;
    // The Metal device's depth range is reversed (a depth texture holds 1 - depth) and its textures and fragment rows
    // start at the top: shaders that read depth or find a texel from a position say so.
    std::string preprocessed = "#version 310 es\n#define VELMO_REVERSED_Z 1\n#define VELMO_UV_STARTS_AT_TOP 1\n";
    std::istringstream lines(std::string(common.c_str()) + "\n" + block.c_str());
    for (std::string line; std::getline(lines, line);)
        preprocessed += (line.compare(0, 8, "#version") == 0 ? std::string() : line) + "\n";
    if (!Preprocess(folder, stageName, preprocessed, error) || !AssignMetalLocations(preprocessed, stageNumber, varyings, error))
        return false;
    stage.blockName = vertex ? "VGlobals" : "FGlobals";
    const std::string metalSpirv = folder.File("metal.spv");
    if (!Compile(folder, stageName, preprocessed, stage.blockName, metalSpirv, error))
        return false;
    const std::string mslPath = folder.File("program.metal");
    if (!RunTool({"spirv-cross", metalSpirv, "--msl", "--msl-decoration-binding"}, mslPath, folder.File("msl.err"), error) ||
        !RunTool({"spirv-cross", metalSpirv, "--reflect"}, folder.File("reflect.json"), folder.File("reflect.err"), error))
        return false;
    std::string reflection;
    ReadFile(mslPath, stage.text);
    ReadFile(folder.File("reflect.json"), reflection);
    if (!ReadReflection(reflection, stage, error))
        return false;
    // The reflection lists every texture the module declares; a texture the function does not sample is not in the
    // Metal text's parameters and may share its index with one that is (glslang leaves unused ones at 0), so only
    // the function's own are kept.
    std::vector<MetalProgramTexture> taken;
    for (const MetalProgramTexture& texture : stage.textures)
        if (stage.text.find(" " + texture.name + " [[texture(") != std::string::npos)
            taken.push_back(texture);
    stage.textures.swap(taken);
    if (stage.uniforms.empty())
        stage.blockName.clear();
    // The SPIR-V the layer runs: the same module at the layer's bindings.
    std::string words;
    ReadFile(metalSpirv, words);
    stage.spirv = Words32(words);
    if (!RebindForLayer(stage.spirv, vertex ? 0 : kFragmentBufferBinding, vertex ? kVertexTextureBinding : kFragmentTextureBinding))
    {
        error = "glslang's module is not readable SPIR-V";
        return false;
    }
    if (stage.spirv.empty() || stage.text.empty())
    {
        error = std::string("no program came out of the ") + (vertex ? "vertex" : "fragment") + " stage";
        return false;
    }
    return true;
}
}  // namespace

bool AssignMetalLocations(std::string& text, int stage, std::vector<std::pair<std::string, int>>& varyings, std::string& error)
{
    std::istringstream lines(text);
    std::string out;
    int depth = 0;
    int nextOutput = 0;
    if (stage == 1)
        varyings.clear();
    for (std::string line; std::getline(lines, line);)
    {
        const int depthBefore = depth;
        for (char c : line)
            depth += c == '{' ? 1 : c == '}' ? -1 : 0;
        const std::vector<std::string> words = Words(line);
        size_t at = 0;
        while (at < words.size() && (words[at] == "flat" || words[at] == "smooth" || words[at] == "centroid" || words[at] == "noperspective"))
            ++at;
        const bool declaration = depthBefore == 0 && at < words.size() && (words[at] == "in" || words[at] == "out") &&
                                 line.find("layout") == std::string::npos && !words.empty() && words.back() == ";";
        if (!declaration)
        {
            out += line + "\n";
            continue;
        }
        const bool input = words[at] == "in";
        size_t typeAt = at + 1;
        if (typeAt < words.size() && (words[typeAt] == "lowp" || words[typeAt] == "mediump" || words[typeAt] == "highp"))
            ++typeAt;
        if (typeAt + 1 >= words.size())
        {
            out += line + "\n";
            continue;
        }
        const std::string& name = words[typeAt + 1];
        int location = -1;
        if (stage == 1 && input)
        {
            for (const auto& channel : kChannelInputs)
                if (name == channel.name)
                    location = channel.channel;
            if (location < 0)
            {
                error = "vertex input '" + name + "' is not a vertex channel";
                return false;
            }
        }
        else if (stage != 1 && input)
        {
            for (const auto& varying : varyings)
                if (varying.first == name)
                    location = varying.second;
            if (location < 0)
            {
                error = "fragment input '" + name + "' is not written by the vertex stage";
                return false;
            }
        }
        else
        {
            // A varying declared again (under another keyword's branch) keeps its first location.
            for (const auto& varying : varyings)
                if (stage == 1 && varying.first == name)
                    location = varying.second;
            if (location < 0)
            {
                location = nextOutput;
                nextOutput += LocationCount(words, typeAt, line);
                if (stage == 1)
                    varyings.push_back({name, location});
            }
        }
        out += "layout(location = " + std::to_string(location) + ") " + line + "\n";
    }
    text = out;
    return true;
}

bool BuildMetalProgramStages(const std::string& variantText, MetalProgramStage& vertex, MetalProgramStage& fragment, std::string& error)
{
    if (FindCachedMetalProgram(variantText, vertex, fragment))
        return true;
    ScratchFolder folder;
    if (folder.path.empty())
    {
        error = "cannot make a scratch folder for the Metal programs";
        return false;
    }
    std::vector<std::pair<std::string, int>> varyings;
    if (!BuildStage(folder, variantText, 1, varyings, vertex, error))
    {
        error = "vertex stage: " + error;
        return false;
    }
    if (!BuildStage(folder, variantText, 2, varyings, fragment, error))
    {
        error = "fragment stage: " + error;
        return false;
    }
    StoreCachedMetalProgram(variantText, vertex, fragment);
    return true;
}

std::vector<uint8_t> MetalProgramBlob(const MetalProgramStage& stage)
{
    std::vector<uint8_t> blob;
    const uint32_t sourceOffset = uint32_t(4 + strlen(kMetalProgramEntryPoint) + 1);
    for (int i = 0; i < 4; ++i)
        blob.push_back(uint8_t(sourceOffset >> (8 * i)));
    blob.insert(blob.end(), kMetalProgramEntryPoint, kMetalProgramEntryPoint + strlen(kMetalProgramEntryPoint) + 1);
    blob.insert(blob.end(), stage.text.begin(), stage.text.end());
    return blob;
}
