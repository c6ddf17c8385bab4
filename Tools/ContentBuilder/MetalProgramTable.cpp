/*
 * Collects the Metal programs of the given assets into one list of entries, has
 * MTKWriteShaderTable turn the list into bytes and writes them to path. Entries stand in the order
 * their texts first appear in the assets.
 */
#include "Tools/ContentBuilder/MetalProgramTable.h"
#include <fstream>
#include <set>
#include "Platform/MetalKit/MTKShaderTableFile.h"
#include "Tools/ContentBuilder/MetalProgramBuilder.h"
#include "Tools/ContentBuilder/ShaderAssetWriter.h"

bool WriteMetalProgramTable(const std::vector<ShaderAssetData*>& assets, const std::string& path, std::string& error)
{
    std::vector<MTKShaderTableEntry> entries;
    std::set<std::string> seen;
    for (const ShaderAssetData* asset : assets)
        for (const MetalProgramTableEntry& program : asset->metalPrograms)
        {
            // insert gives false in second for a text already met, so the first program with a
            // text supplies the type and SPIR-V.
            if (!seen.insert(program.text).second)
                continue;
            MTKShaderTableEntry entry;
            entry.text = program.text;
            MTKShaderFunctionCode function;
            // The function has two names: this one in the Metal text, and "main" below in the
            // SPIR-V.
            function.name = kMetalProgramEntryPoint;
            function.type = program.vertex ? kMTKFunctionTypeVertex : kMTKFunctionTypeFragment;
            function.entryPoint = "main";
            function.spirv = program.spirv;
            entry.functions.push_back(std::move(function));
            entries.push_back(std::move(entry));
        }
    std::vector<uint8_t> bytes;
    MTKWriteShaderTable(entries, bytes);
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // This also catches a file that did not open, as the write then leaves the stream failed.
    if (!file)
    {
        error = "cannot write " + path;
        return false;
    }
    return true;
}
