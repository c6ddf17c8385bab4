/*
 * Answers two questions about a SPIR-V module from its decorations: which input locations it
 * declares, and which bindings in a 32-wide window it uses. Both walk the instructions after the
 * five-word header by their stored lengths and stop with false at a zero or overlong one.
 */
#include <map>
#include <set>
#include "Platform/MetalKit/MTKShaderTable.h"

namespace
{
const uint32_t kOpDecorate = 71;
const uint32_t kOpVariable = 59;
const uint32_t kDecorationLocation = 30;
const uint32_t kDecorationBinding = 33;
const uint32_t kStorageClassInput = 1;
}

bool MTKSpirvInputLocations(const std::vector<uint32_t>& spirv, std::vector<uint32_t>& locations)
{
    locations.clear();
    if (spirv.size() < 5 || spirv[0] != 0x07230203u)
        return false;
    std::map<uint32_t, uint32_t> locationOf;
    std::set<uint32_t> inputs;
    size_t at = 5;
    while (at < spirv.size())
    {
        const uint32_t wordCount = spirv[at] >> 16;
        const uint32_t opcode = spirv[at] & 0xFFFFu;
        if (wordCount == 0 || at + wordCount > spirv.size())
            return false;
        // Locations and input variables are gathered separately and joined by id afterwards.
        if (opcode == kOpDecorate && wordCount >= 4 && spirv[at + 2] == kDecorationLocation)
            locationOf[spirv[at + 1]] = spirv[at + 3];
        else if (opcode == kOpVariable && wordCount >= 4 && spirv[at + 3] == kStorageClassInput)
            inputs.insert(spirv[at + 2]);
        at += wordCount;
    }
    // The result follows ascending variable id, not location. Inputs without a location, such as
    // built-ins, are left out.
    for (uint32_t id : inputs)
    {
        auto found = locationOf.find(id);
        if (found != locationOf.end())
            locations.push_back(found->second);
    }
    return true;
}

bool MTKSpirvBindingMask(const std::vector<uint32_t>& spirv, uint32_t firstBinding, uint32_t& mask)
{
    mask = 0;
    if (spirv.size() < 5 || spirv[0] != 0x07230203u)
        return false;
    for (size_t at = 5; at < spirv.size();)
    {
        const uint32_t wordCount = spirv[at] >> 16;
        if (wordCount == 0 || at + wordCount > spirv.size())
            return false;
        // With firstBinding 32, a decoration of binding 35 sets bit 3; bindings outside the window
        // are ignored, and repeated ones set the same bit.
        if ((spirv[at] & 0xFFFFu) == kOpDecorate && wordCount >= 4 && spirv[at + 2] == kDecorationBinding && spirv[at + 3] >= firstBinding &&
            spirv[at + 3] < firstBinding + 32)
            mask |= 1u << (spirv[at + 3] - firstBinding);
        at += wordCount;
    }
    return true;
}
