/*
 * Works out from a SPIR-V module's words which resources it binds and how large its thread group
 * is. One pass over the instructions collects types, decorations and variables in maps keyed by
 * id; a second pass over the variables joins them into binding, descriptor type and set. The
 * general function can be limited to one descriptor set, and the compute function adds the rules
 * for kernels on top of it. Failures return false with a reason for the caller to show.
 */
#include <map>
#include "Platform/MetalKit/MTKComputePipelineState.h"

namespace
{
const uint32_t kSpirvMagic = 0x07230203u;
const uint32_t kOpExecutionMode = 16;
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
}

// A negative onlySet takes resources from all sets. On failure resources may hold those found so
// far, so use the list only after true. localSize stays 0, 0, 0 when the module has no LocalSize
// mode.
bool MTKSpirvResourceInterface(const std::vector<uint32_t>& spirv, int onlySet, std::vector<MTKComputeResource>& resources, uint32_t localSize[3],
                               std::string& reason)
{
    resources.clear();
    localSize[0] = localSize[1] = localSize[2] = 0;
    // The comma expression assigns the reason and then returns false; the same form is used for
    // the other failures.
    if (spirv.size() < 5 || spirv[0] != kSpirvMagic)
        return reason = "the kernel's code is not a SPIR-V module", false;
    // What words holds depends on the opcode: dimension and sampled flag for an image, the inner
    // type's id for a sampled image or array, storage class and pointee id for a pointer.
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
    // Instructions start after the five-word header.
    for (size_t at = 5; at < spirv.size();)
    {
        // The first word packs length and opcode: 0x00040047 is 4 words of opcode 71, a
        // decoration.
        const uint32_t wordCount = spirv[at] >> 16;
        const uint32_t opcode = spirv[at] & 0xFFFFu;
        // A zero length would keep the loop on the same word for ever, and a length past the end
        // would read outside the vector.
        if (wordCount == 0 || at + wordCount > spirv.size())
            return reason = "the kernel's code is truncated", false;
        const uint32_t* w = &spirv[at];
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
    // Types and decorations are looked up only after the whole module has been walked, so their
    // order in it does not matter.
    for (const Variable& variable : variables)
    {
        // Other storage classes, such as stage inputs and outputs, take no descriptor.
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
        // A variable without a set decoration counts as set 0.
        const uint32_t set = setOf.count(variable.id) != 0 ? setOf[variable.id] : 0;
        if (onlySet >= 0 && set != uint32_t(onlySet))
            continue;
        const Type& type = found->second;
        VkDescriptorType descriptor;
        const bool texture = type.opcode != kOpTypeStruct;
        // A struct is a storage buffer in the StorageBuffer class, or in the older form of Uniform
        // class with BufferBlock; otherwise it is a uniform buffer. In the lookups below,
        // operator[] adds an empty record for an unknown id, which matches no kind, and std::map
        // keeps the reference type valid through such inserts.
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
        // Textures and buffers have separate binding ranges, so a buffer at 32 or a texture at 5
        // is refused.
        if (texture ? (b < kMTKComputeTextureBinding || b >= kMTKComputeTextureBinding + kMTKComputeTextureCount) : b >= kMTKComputeBufferCount)
            return reason = where + (texture ? " is outside the texture bindings 32 to 47" : " is outside the buffer bindings 0 to 30"), false;
        // The same binding number may appear again in another set, but not twice in one.
        for (const MTKComputeResource& other : resources)
            if (other.binding == b && other.set == set)
                return reason = where + " is declared twice", false;
        resources.push_back({b, descriptor, set});
    }
    return true;
}

// Asks for all sets and then refuses any but 0; passing 0 as the filter would silently drop the
// misplaced resources instead.
bool MTKSpirvComputeInterface(const std::vector<uint32_t>& spirv, std::vector<MTKComputeResource>& resources, uint32_t localSize[3],
                              std::string& reason)
{
    if (!MTKSpirvResourceInterface(spirv, -1, resources, localSize, reason))
        return false;
    for (const MTKComputeResource& resource : resources)
        if (resource.set != 0)
            return reason = "binding " + std::to_string(resource.binding) + " is not in descriptor set 0", false;
    // A zero in any dimension is refused, which also covers a module that gave no literal
    // LocalSize.
    if (localSize[0] == 0 || localSize[1] == 0 || localSize[2] == 0)
        return reason = "the kernel has no fixed thread-group size", false;
    return true;
}
