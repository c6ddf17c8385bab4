#include <algorithm>
#include <map>
#include "Platform/MetalKit/MTKComputePipelineState.h"

namespace
{
const uint32_t kSpirvMagic = 0x07230203u;
const uint32_t kOpExecutionMode = 16;
const uint32_t kOpTypeInt = 21;
const uint32_t kOpTypeFloat = 22;
const uint32_t kOpTypeVector = 23;
const uint32_t kOpTypeMatrix = 24;
const uint32_t kOpConstant = 43;
const uint32_t kOpMemberDecorate = 72;
const uint32_t kDecorationRowMajor = 4;
const uint32_t kDecorationArrayStride = 6;
const uint32_t kDecorationMatrixStride = 7;
const uint32_t kDecorationOffset = 35;
const uint32_t kOpTypeImage = 25;
const uint32_t kOpTypeSampler = 26;
const uint32_t kOpTypeSampledImage = 27;
const uint32_t kOpTypeArray = 28;
const uint32_t kOpTypeRuntimeArray = 29;
const uint32_t kOpTypeStruct = 30;
const uint32_t kOpTypePointer = 32;
const uint32_t kOpVariable = 59;
const uint32_t kOpDecorate = 71;
const uint32_t kExecutionModeLocalSize = 17;
const uint32_t kDecorationBlock = 2;
const uint32_t kDecorationBufferBlock = 3;
const uint32_t kDecorationBinding = 33;
const uint32_t kDecorationDescriptorSet = 34;
const uint32_t kStorageUniformConstant = 0;
const uint32_t kStorageUniform = 2;
const uint32_t kStorageStorageBuffer = 12;
const uint32_t kDimBuffer = 5;

// What the sizes of a block's members are read from.
struct LayoutFacts
{
    struct Type
    {
        uint32_t opcode = 0;
        std::vector<uint32_t> words;  // the instruction's words after its result id
    };
    std::map<uint32_t, Type> types;
    std::map<uint32_t, uint32_t> constants, arrayStride;
    std::map<std::pair<uint32_t, uint32_t>, uint32_t> offset, matrixStride;
    std::map<std::pair<uint32_t, uint32_t>, bool> rowMajor;
};

// The bytes a value of the type takes in a block (a runtime array none); depth bounds damaged, cyclic types.
uint64_t LayoutBytes(const LayoutFacts& facts, uint32_t typeID, uint32_t matrixStride, bool rowMajor, int depth)
{
    auto found = facts.types.find(typeID);
    if (found == facts.types.end() || depth > 16)
        return 0;
    const LayoutFacts::Type& type = found->second;
    const std::vector<uint32_t>& w = type.words;
    switch (type.opcode)
    {
    case kOpTypeInt:
    case kOpTypeFloat:
        return w.empty() ? 0 : w[0] / 8;
    case kOpTypeVector:
        return w.size() < 2 ? 0 : LayoutBytes(facts, w[0], 0, false, depth + 1) * w[1];
    case kOpTypeMatrix:
    {
        if (w.size() < 2)
            return 0;
        const auto column = facts.types.find(w[0]);
        const uint32_t rows = column != facts.types.end() && column->second.words.size() >= 2 ? column->second.words[1] : 0;
        return uint64_t(matrixStride) * (rowMajor ? rows : w[1]);
    }
    case kOpTypeArray:
    {
        const auto length = w.size() >= 2 ? facts.constants.find(w[1]) : facts.constants.end();
        const auto stride = facts.arrayStride.find(typeID);
        return length == facts.constants.end() || stride == facts.arrayStride.end() ? 0 : uint64_t(stride->second) * length->second;
    }
    case kOpTypeStruct:
    {
        uint64_t end = 0;
        for (uint32_t member = 0; member < w.size(); ++member)
        {
            const auto at = facts.offset.find({typeID, member});
            if (at == facts.offset.end())
                continue;
            const auto ms = facts.matrixStride.find({typeID, member});
            const auto rm = facts.rowMajor.find({typeID, member});
            const uint64_t bytes = LayoutBytes(facts, w[member], ms != facts.matrixStride.end() ? ms->second : 0, rm != facts.rowMajor.end(), depth + 1);
            end = std::max(end, uint64_t(at->second) + bytes);
        }
        return end;
    }
    default:
        return 0;
    }
}
}

bool MTKSpirvResourceInterface(const std::vector<uint32_t>& spirv, int onlySet, std::vector<MTKComputeResource>& resources, uint32_t localSize[3],
                               std::string& reason)
{
    resources.clear();
    localSize[0] = localSize[1] = localSize[2] = 0;
    if (spirv.size() < 5 || spirv[0] != kSpirvMagic)
        return reason = "the kernel's code is not a SPIR-V module", false;
    struct Type
    {
        uint32_t opcode = 0;
        uint32_t words[3] = {};
    };
    std::map<uint32_t, Type> types;
    std::map<uint32_t, uint32_t> bindingOf, setOf;
    std::map<uint32_t, uint32_t> blockKind;  // struct id -> Block or BufferBlock
    struct Variable
    {
        uint32_t id, pointerType, storage;
    };
    std::vector<Variable> variables;
    LayoutFacts layout;
    for (size_t at = 5; at < spirv.size();)
    {
        const uint32_t wordCount = spirv[at] >> 16;
        const uint32_t opcode = spirv[at] & 0xFFFFu;
        if (wordCount == 0 || at + wordCount > spirv.size())
            return reason = "the kernel's code is truncated", false;
        const uint32_t* w = &spirv[at];
        if (((opcode >= kOpTypeInt && opcode <= kOpTypeMatrix) || opcode == kOpTypeArray || opcode == kOpTypeStruct) && wordCount >= 2)
            layout.types[w[1]] = {opcode, std::vector<uint32_t>(w + 2, w + wordCount)};
        else if (opcode == kOpConstant && wordCount >= 4)
            layout.constants[w[2]] = w[3];
        else if (opcode == kOpMemberDecorate && wordCount >= 4)
        {
            if (w[3] == kDecorationOffset && wordCount >= 5)
                layout.offset[{w[1], w[2]}] = w[4];
            else if (w[3] == kDecorationMatrixStride && wordCount >= 5)
                layout.matrixStride[{w[1], w[2]}] = w[4];
            else if (w[3] == kDecorationRowMajor)
                layout.rowMajor[{w[1], w[2]}] = true;
        }
        else if (opcode == kOpDecorate && wordCount >= 4 && w[2] == kDecorationArrayStride)
            layout.arrayStride[w[1]] = w[3];
        if (opcode == kOpExecutionMode && wordCount >= 6 && w[2] == kExecutionModeLocalSize)
        {
            localSize[0] = w[3];
            localSize[1] = w[4];
            localSize[2] = w[5];
        }
        else if (opcode == kOpDecorate && wordCount >= 3)
        {
            if (wordCount >= 4 && w[2] == kDecorationBinding)
                bindingOf[w[1]] = w[3];
            else if (wordCount >= 4 && w[2] == kDecorationDescriptorSet)
                setOf[w[1]] = w[3];
            else if (w[2] == kDecorationBlock || w[2] == kDecorationBufferBlock)
                blockKind[w[1]] = w[2];
        }
        else if ((opcode == kOpTypeImage && wordCount >= 9) || opcode == kOpTypeSampler || (opcode == kOpTypeSampledImage && wordCount >= 3) ||
                 opcode == kOpTypeStruct || ((opcode == kOpTypeArray || opcode == kOpTypeRuntimeArray) && wordCount >= 3))
        {
            Type& type = types[w[1]];
            type.opcode = opcode;
            if (opcode == kOpTypeImage)
                type.words[0] = w[3], type.words[1] = w[7];  // dim, sampled (1 sampled, 2 storage)
            else if (opcode == kOpTypeSampledImage || opcode == kOpTypeArray || opcode == kOpTypeRuntimeArray)
                type.words[0] = w[2];
        }
        else if (opcode == kOpTypePointer && wordCount >= 4)
        {
            Type& type = types[w[1]];
            type.opcode = opcode;
            type.words[0] = w[2];
            type.words[1] = w[3];
        }
        else if (opcode == kOpVariable && wordCount >= 4)
            variables.push_back({w[2], w[1], w[3]});
        at += wordCount;
    }
    for (const Variable& variable : variables)
    {
        if (variable.storage != kStorageUniformConstant && variable.storage != kStorageUniform && variable.storage != kStorageStorageBuffer)
            continue;
        auto pointer = types.find(variable.pointerType);
        if (pointer == types.end() || pointer->second.opcode != kOpTypePointer)
            continue;
        const uint32_t pointee = pointer->second.words[1];
        auto found = types.find(pointee);
        auto binding = bindingOf.find(variable.id);
        if (found == types.end() || binding == bindingOf.end())
            continue;
        const std::string where = "binding " + std::to_string(binding->second);
        const uint32_t set = setOf.count(variable.id) != 0 ? setOf[variable.id] : 0;
        if (onlySet >= 0 && set != uint32_t(onlySet))
            continue;
        const Type& type = found->second;
        VkDescriptorType descriptor;
        const bool texture = type.opcode != kOpTypeStruct;
        if (type.opcode == kOpTypeStruct)
        {
            const bool storage = variable.storage == kStorageStorageBuffer || blockKind[pointee] == kDecorationBufferBlock;
            descriptor = storage ? VK_DESCRIPTOR_TYPE_STORAGE_BUFFER : VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER;
        }
        else if (type.opcode == kOpTypeSampledImage && types[type.words[0]].opcode == kOpTypeImage && types[type.words[0]].words[0] != kDimBuffer)
            descriptor = VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER;
        else if (type.opcode == kOpTypeImage && type.words[1] == 2 && type.words[0] != kDimBuffer)
            descriptor = VK_DESCRIPTOR_TYPE_STORAGE_IMAGE;
        else
            return reason = where + " is a kind of resource the layer does not bind (arrays, texel buffers, separate samplers)", false;
        const uint32_t b = binding->second;
        if (texture ? (b < kMTKComputeTextureBinding || b >= kMTKComputeTextureBinding + kMTKComputeTextureCount) : b >= kMTKComputeBufferCount)
            return reason = where + (texture ? " is outside the texture bindings 32 to 47" : " is outside the buffer bindings 0 to 30"), false;
        for (const MTKComputeResource& other : resources)
            if (other.binding == b && other.set == set)
                return reason = where + " is declared twice", false;
        resources.push_back({b, descriptor, set, texture ? 0 : LayoutBytes(layout, pointee, 0, false, 0)});
    }
    return true;
}

bool MTKSpirvComputeInterface(const std::vector<uint32_t>& spirv, std::vector<MTKComputeResource>& resources, uint32_t localSize[3],
                              std::string& reason)
{
    if (!MTKSpirvResourceInterface(spirv, -1, resources, localSize, reason))
        return false;
    for (const MTKComputeResource& resource : resources)
        if (resource.set != 0)
            return reason = "binding " + std::to_string(resource.binding) + " is not in descriptor set 0", false;
    if (localSize[0] == 0 || localSize[1] == 0 || localSize[2] == 0)
        return reason = "the kernel has no fixed thread-group size", false;
    return true;
}
