// C++ text of the generated call adapters in the registration source: invokers, adjustor thunks of value-type
// methods, reverse-call wrappers and the internal-call wrappers.
#pragma once

#include "Tools/metagen/Program.h"

#include <ostream>
#include <string>

namespace metagen
{
// The runtime headers the adapters call into.
void WriteCallAdapterIncludes(std::ostream& out);
// Internal-call wrappers have the symbols the assembly headers declare, so they are written outside the anonymous
// namespace; everything else inside it.
void WriteInternalCallWrappers(const Program& program, std::ostream& out);
// The table of internal calls with a "native" engine function, handed to the runtime by a static initialiser.
void WriteDeclaredInternalCallList(const Program& program, std::ostream& out);
void WriteInvokers(const Program& program, std::ostream& out);
void WriteAdjustors(const Program& program, std::ostream& out);
void WriteReverseCallWrappers(const Program& program, std::ostream& out);

// Names of the generated functions.
std::string InvokerName(int32_t invokerIndex);
std::string AdjustorName(const std::string& symbol);
std::string ReverseCallWrapperName(const std::string& symbol);
} // namespace metagen
