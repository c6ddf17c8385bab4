// Nothing compiles shader text here: each Metal text the bundle can hand to newLibraryWithSource: is registered
// beforehand with the SPIR-V of its functions, keyed by a hash of the text. A text not registered is a compile
// error, as a text the platform's compiler refused would be.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>
#include "Platform/MetalKit/MTKTypes.h"

struct MTKShaderFunctionCode
{
    std::string name;  // the function's name in the Metal text
    MTKFunctionType type = kMTKFunctionTypeVertex;
    std::string entryPoint;  // the SPIR-V entry point ("main" from glslang)
    std::vector<uint32_t> spirv;
};

// The input locations of a SPIR-V module's entry stage (vertex attributes), from its decorations; false when the
// words are not a readable module.
bool MTKSpirvInputLocations(const std::vector<uint32_t>& spirv, std::vector<uint32_t>& locations);
// The bindings from firstBinding to firstBinding + 31 the module's resources are decorated with, as bits (bit b:
// binding firstBinding + b); false when the words are not a module.
bool MTKSpirvBindingMask(const std::vector<uint32_t>& spirv, uint32_t firstBinding, uint32_t& mask);

namespace MTKShaderTable
{
uint64_t HashSource(const char* text, size_t length);
// Registers (or replaces) the functions of one Metal text.
void Register(const char* text, size_t length, std::vector<MTKShaderFunctionCode> functions);
// The functions of a registered text; false when the text is not known.
bool Find(const char* text, size_t length, std::vector<MTKShaderFunctionCode>& out);
void Clear();
size_t Count();
}
