// The call adapters generated code needs beside its bodies: one invoker per call shape (how the runtime calls a
// method from an argument array), reverse-call wrappers for methods native code calls, and the long names internal
// calls are looked up by. Assigns their indexes and reports signatures that cannot cross the boundary they serve.
#pragma once

#include "Tools/metagen/Diagnostics.h"
#include "Tools/metagen/Program.h"

#include <string>

namespace metagen
{
inline bool IsStaticMethod(const ResolvedMethod& method) { return (method.flags & 0x0010) != 0; }
inline bool IsInternalCall(const ResolvedMethod& method) { return (method.iflags & 0x1000) != 0; }

void AssignCallAdapters(Program& program, Diagnostics& diagnostics);

// The class-library spelling of a type in signatures: "System.Int32", "Ns.Outer/Inner", "System.String[]",
// "Ns.List`1<System.Int32>", "System.Byte*", "System.Int32&".
std::string SignatureNameOfUse(const Program& program, int32_t use);
// "Ns.Type::Method(System.Int32,System.String)": what an internal call's wrapper looks its function up by.
std::string InternalCallLongName(const Program& program, const ResolvedMethod& method);

// Whether a value of the use travels as an address (references, by-reference values and pointers), not by value.
bool PassedAsAddress(const Program& program, int32_t use);
// The C++ type a value of the use is passed by; "void*" for everything passed as an address.
std::string CallCppType(const Program& program, int32_t use);
// An instance method of a value type: its code behind method records is an adjustor that takes the boxed object.
bool NeedsAdjustor(const Program& program, const ResolvedMethod& method);
bool NeedsAdjustor(const Program& program, const GenericMethodInstance& instance);
} // namespace metagen
