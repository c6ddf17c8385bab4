// The Metal form of one shader variant, made from the same GLSL ES text as the OpenGL ES program: each stage's
// text is preprocessed by glslang, its inputs and outputs get locations (vertex inputs by channel, varyings by
// name so both stages agree), its loose uniforms are gathered into one block, and glslang makes Vulkan SPIR-V of
// it; spirv-cross writes the Metal text from that SPIR-V and reports the block's layout and the textures.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// One value of the gathered block: byte offset, its MetalDataType (float or int), components per row
// (columns), rows (4 for a matrix, else 1), array size (0: not an array).
struct MetalProgramUniform
{
    std::string name;
    uint32_t offset = 0;
    int dataType = 0;
    int columns = 4;
    int rows = 1;
    bool matrix = false;
    int arraySize = 0;
};

struct MetalProgramTexture
{
    std::string name;
    int index = 0;      // the Metal texture and sampler index
    int dimension = 2;  // 2 2D, 3 3D, 4 cube
};

struct MetalProgramStage
{
    int stage = 1;  // 1 vertex, 2 fragment
    std::string text;  // the Metal text, whose function is "main0"
    std::vector<uint32_t> spirv;  // the same program with the layer's Vulkan bindings
    std::string blockName;  // "VGlobals" or "FGlobals"; empty when the stage reads no loose value
    uint32_t blockSize = 0;
    std::vector<MetalProgramUniform> uniforms;
    std::vector<MetalProgramTexture> textures;
};

// The Metal function name spirv-cross gives a program's entry point.
extern const char* const kMetalProgramEntryPoint;

// Both stages of the variant text (the OpenGL ES program: stages under VERTEX and FRAGMENT, each starting with its
// own "#version 300 es"). False with the reason in error (a stage glslang refuses, a vertex input that is no
// channel, a varying the vertex stage does not write, a tool that cannot run).
bool BuildMetalProgramStages(const std::string& variantText, MetalProgramStage& vertex, MetalProgramStage& fragment, std::string& error);

// The text with a "layout(location = N)" before each global in and out declaration that has none: vertex inputs
// at their channel (in_POSITION0 0 ... in_TANGENT0 7), vertex outputs in order, fragment inputs at the vertex
// output of the same name (varyings), fragment outputs in order. False with error for an unknown vertex input
// or a fragment input no vertex output names.
bool AssignMetalLocations(std::string& text, int stage, std::vector<std::pair<std::string, int>>& varyings, std::string& error);

// The program blob of a stage: source offset, NUL-ended entry-point name, then the Metal text.
std::vector<uint8_t> MetalProgramBlob(const MetalProgramStage& stage);
