// Writes "<Assembly>.gen.h": the C++ structs of the assembly's types at the offsets of the layout rule (each checked
// with static_assert), enums, static blocks, which struct may stand for which, the usage slots (apart, in
// corvan_usage_slots), per method its usage accessor and the prototype of its body, and the typed call stubs.
#pragma once

#include "Tools/metagen/Diagnostics.h"
#include "Tools/metagen/Program.h"

#include <string>

namespace metagen
{
std::string AssemblyHeaderFileName(const AssemblyDecl& assembly);
std::string BuildAssemblyHeader(const Program& program, int32_t assembly, Diagnostics* diagnostics);

// The C++ name of a parameter in prototypes (keywords and the reserved "receiver" and "method" get a '_').
std::string ParameterCppName(const std::string& name);
// "Ret Symbol(Receiver receiver, Params..., const VmMethodRecord* method)" without the trailing ';'.
std::string MethodPrototype(const Program& program, const ResolvedMethod& method, bool withNames);
// The same for the body of a generic method instance: receiver, parameters and result with the arguments substituted.
std::string GenericInstancePrototype(const Program& program, const GenericMethodInstance& instance, bool withNames);
} // namespace metagen
