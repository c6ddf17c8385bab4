// Interning of type uses, argument lists, generic classes and method specifications, and the substitution of type
// arguments into uses ("inflation") that vtables, layouts and signatures of generic instances need.
#pragma once

#include "Tools/metagen/Program.h"

#include <cstdint>
#include <string>
#include <vector>

namespace metagen
{
int32_t InternUse(Program& program, const TypeUse& use);
int32_t InternGenericInst(Program& program, const std::vector<int32_t>& arguments);
// The by-value GENERICINST use of `definition` over the argument list `classInst`.
int32_t GenericInstanceUse(Program& program, int32_t definition, int32_t classInst);
int32_t InternMethodSpec(Program& program, int32_t method, int32_t classInst, int32_t methodInst);

// The use with VAR replaced by `classArgs[position]` and MVAR by `methodArgs[position]` (null: left as is). The
// by-reference flag and attribute bits of a replaced parameter stay those of the parameter's use.
int32_t InflateUse(Program& program, int32_t use, const std::vector<int32_t>* classArgs,
                   const std::vector<int32_t>* methodArgs);
int32_t InflateInst(Program& program, int32_t inst, const std::vector<int32_t>* classArgs,
                    const std::vector<int32_t>* methodArgs);

// Whether a generic parameter occurs anywhere in the use.
bool IsOpenUse(const Program& program, int32_t use);
// The type definition a class-like use names (classes, value types, primitives, generic instances); -1 otherwise.
int32_t DefinitionOfUse(const Program& program, int32_t use);
// The argument list of a generic instance use, or null.
const std::vector<int32_t>* ClassArgumentsOfUse(const Program& program, int32_t use);

// "Name(param,param)ret" of the method as seen through `classInst` (-1: as declared).
std::string SignatureKeyIn(Program& program, const ResolvedMethod& method, int32_t classInst);
} // namespace metagen
