/*
 * Turns compute text into Metal text, SPIR-V words and a thread-group size by running outside
 * tools on files in a scratch folder. glslangValidator compiles the text once, and spirv-cross
 * reads that one module twice, for the Metal text and for the reflection JSON, so all three
 * results describe the same kernel. The blob function then packs the text and the size for the
 * device.
 */
#include "Tools/ContentBuilder/MetalComputeProgramBuilder.h"
#include <rapidjson/document.h>
#include <cstring>
#include "Tools/ContentBuilder/MetalToolProcess.h"

namespace
{
// The kernel's thread-group size from spirv-cross's reflection ("entryPoints"[0]."workgroup_size").
bool ReadWorkgroupSize(const std::string& json, int32_t size[3], std::string& error)
{
    rapidjson::Document document;
    document.Parse(json.c_str());
    if (document.HasParseError() || !document.IsObject() || !document.HasMember("entryPoints") || !document["entryPoints"].IsArray() ||
        document["entryPoints"].Empty())
    {
        error = "spirv-cross reflection names no entry point";
        return false;
    }
    const rapidjson::Value& entry = document["entryPoints"][0];
    if (!entry.HasMember("workgroup_size") || !entry["workgroup_size"].IsArray() || entry["workgroup_size"].Size() != 3)
    {
        error = "the kernel has no thread-group size";
        return false;
    }
    for (rapidjson::SizeType i = 0; i < 3; ++i)
    {
        const rapidjson::Value& value = entry["workgroup_size"][i];
        // Each of the three sizes must be a whole number of at least 1; 8, 8, 0 fails at the
        // third, with the first two already stored in size.
        if (!value.IsInt() || value.GetInt() < 1)
        {
            error = "the kernel's thread-group size is not fixed";
            return false;
        }
        size[i] = value.GetInt();
    }
    return true;
}
}

bool BuildMetalComputeProgram(const std::string& glslText, MetalComputeProgram& out, std::string& error)
{
    metal_tools::ScratchFolder folder;
    if (folder.path.empty())
    {
        error = "cannot make a scratch folder for the compute program";
        return false;
    }
    const std::string source = folder.File("kernel.comp");
    const std::string spirvPath = folder.File("kernel.spv");
    const std::string metalPath = folder.File("kernel.metal");
    std::string spirv;
    // The order matters: each step reads a file an earlier one wrote, and the || chain stops at
    // the first failure.
    if (!metal_tools::WriteFile(source, glslText) ||
        !metal_tools::RunTool({"glslangValidator", "-V", "-S", "comp", "-o", spirvPath, source}, folder.File("glslang.out"), folder.File("glslang.err"),
                              error) ||
        !metal_tools::RunTool({"spirv-cross", spirvPath, "--msl", "--msl-decoration-binding", "--rename-entry-point", "main", "computeMain", "comp"},
                              metalPath, folder.File("msl.err"), error) ||
        !metal_tools::RunTool({"spirv-cross", spirvPath, "--reflect"}, folder.File("reflect.json"), folder.File("reflect.err"), error))
        return false;
    std::string reflection;
    // SPIR-V is made of 32-bit words. A length that is no multiple of 4 is refused because the
    // copy below would overrun: 10 bytes would get room for 2 words, or 8 bytes.
    if (!metal_tools::ReadFile(spirvPath, spirv) || !metal_tools::ReadFile(metalPath, out.text) ||
        !metal_tools::ReadFile(folder.File("reflect.json"), reflection) || spirv.empty() || spirv.size() % 4 != 0)
    {
        error = "the tools' output could not be read";
        return false;
    }
    if (!ReadWorkgroupSize(reflection, out.threadGroupSize, error))
        return false;
    out.spirv.resize(spirv.size() / 4);
    memcpy(out.spirv.data(), spirv.data(), spirv.size());
    return true;
}

std::vector<uint8_t> MetalComputeProgramBlob(const MetalComputeProgram& program)
{
    std::vector<uint8_t> blob(program.text.begin(), program.text.end());
    // Lowest byte first, whatever the host's order: 256 becomes 0, 1, 0, 0. No length or separator
    // precedes the sizes, so the text is everything before the last 12 bytes.
    for (int32_t value : program.threadGroupSize)
        for (int b = 0; b < 4; ++b)
            blob.push_back(uint8_t(uint32_t(value) >> (8 * b)));
    return blob;
}
