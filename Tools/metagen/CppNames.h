// C++ spellings of managed names and type uses in generated code.
#pragma once

#include "Tools/metagen/Program.h"

#include <string>

namespace metagen
{
// Letters, digits and '_' kept; every other character becomes '_'.
std::string MangleName(const std::string& text);

// The C++ type that holds a value of the use: primitives by value, references as pointers to their structs,
// value types as their structs or enums.
std::string CppTypeOfUse(const Program& program, int32_t use);

// The declared parameter/return spelling of a use: same as CppTypeOfUse; `void` for the void type.
std::string CppReturnTypeOfUse(const Program& program, int32_t use);

// "Ns.Type" text of a use, for signatures and messages ("int32", "Ns.Type[]", "Ns.Type&").
std::string DisplayNameOfUse(const Program& program, int32_t use);

// "Ns_List_1_Int32": the struct name of a generic instance.
std::string GenericInstanceCppName(const Program& program, int32_t genericClass);
// Whether the generated header has a struct for the instance (closed instances of classes and structs).
bool HasInstanceStruct(const Program& program, int32_t genericClass);

// A use's one canonical C++ name, whatever spelling declared it: class-library names for primitives
// ("System_Int32"), the type's C++ name, "<element>_Array" for vectors, "_Ref" for by-reference uses.
std::string CanonicalCppNameOfUse(const Program& program, int32_t use);

// The receiver parameter type of an instance method of the type.
std::string CppReceiverType(const ResolvedType& type);
} // namespace metagen
