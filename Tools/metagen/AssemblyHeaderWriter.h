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
// The assembly's name as a C++ name part ("VelmoEngine.UI" is "VelmoEngine_UI").
std::string AssemblyCppName(const AssemblyDecl& assembly);
// The symbol that names a version of the assembly's header: "CorvanInterface_<Assembly>_<hash of the text>", over
// the text before the check that refers to it.
std::string AssemblyInterfaceSymbol(const AssemblyDecl& assembly, const std::string& headerText);
// The same read off a whole header as BuildAssemblyHeader writes it.
std::string AssemblyInterfaceSymbolOfHeader(const AssemblyDecl& assembly, const std::string& header);
std::string BuildAssemblyHeader(const Program& program, int32_t assembly, Diagnostics* diagnostics);

// The C++ name of a parameter in prototypes (keywords and the reserved "receiver" and "method" get a '_').
std::string ParameterCppName(const std::string& name);
// "Ret Symbol(Receiver receiver, Params..., const VmMethodRecord* method)" without the trailing ';'.
std::string MethodPrototype(const Program& program, const ResolvedMethod& method, bool withNames);
// The same for the body of a generic method instance: receiver, parameters and result with the arguments substituted.
std::string GenericInstancePrototype(const Program& program, const GenericMethodInstance& instance, bool withNames);
} // namespace metagen
