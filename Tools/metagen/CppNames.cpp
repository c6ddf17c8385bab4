/*
 * Spells managed types for the generator: as C++ types for declarations, as identifier parts for
 * struct names and canonical names, and as readable text for signatures and messages. The
 * functions that take a type use look it up in program.uses, choose by its element type and
 * recurse through the element use or the generic arguments until they reach a primitive or a named
 * type. By-reference is applied last, as a suffix on the finished spelling. Nothing here changes
 * the Program, so its types, uses and generic records must be filled in before a name is asked
 * for.
 */
#include "Tools/metagen/CppNames.h"

#include "Libraries/libcorvan/include/vm/TypeDescriptor.h"

namespace metagen
{
// For example "Ns.List`1" gives "Ns_List_1" and "A<B>" gives "A_B". Text with nothing to keep
// gives "x" and "1st" gives "x1st", so the result is never empty and never starts with a digit.
std::string MangleName(const std::string& text)
{
    // Runs of other characters become one '_', and none is left at either end, so no "__" (reserved in C++)
    // appears unless the name itself has one.
    std::string result;
    bool pending = false;
    for (char c : text)
    {
        const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        if (!keep)
        {
            pending = !result.empty();
            continue;
        }
        // The separator waits until the next kept character arrives and is dropped when either
        // neighbour is already '_': "a._b" gives "a_b".
        if (pending && result.back() != '_' && c != '_')
            result.push_back('_');
        pending = false;
        result.push_back(c);
    }
    if (result.empty() || (result[0] >= '0' && result[0] <= '9'))
        result.insert(result.begin(), 'x');
    return result;
}

namespace
{
// Null tells CppTypeOfUse that the element type has no fixed spelling. Vectors are in this table
// because they share one header type whatever their element is.
const char* PrimitiveCppType(uint8_t elementType)
{
    switch (elementType)
    {
        case kElementVoid: return "void";
        case kElementBoolean: return "bool";
        case kElementChar: return "char16_t";
        case kElementI1: return "int8_t";
        case kElementU1: return "uint8_t";
        case kElementI2: return "int16_t";
        case kElementU2: return "uint16_t";
        case kElementI4: return "int32_t";
        case kElementU4: return "uint32_t";
        case kElementI8: return "int64_t";
        case kElementU8: return "uint64_t";
        case kElementR4: return "float";
        case kElementR8: return "double";
        case kElementI: return "intptr_t";
        case kElementU: return "uintptr_t";
        case kElementString: return "ManagedStringHeader*";
        case kElementObject: return "CorvanObject*";
        case kElementSzArray: return "ManagedArrayHeader*";
        default: return nullptr;
    }
}

// Unlike the C++ table this one has no entry for vectors, so callers must handle kElementSzArray
// first to keep the element's name.
const char* PrimitiveDisplayName(uint8_t elementType)
{
    switch (elementType)
    {
        case kElementVoid: return "void";
        case kElementBoolean: return "bool";
        case kElementChar: return "char";
        case kElementI1: return "int8";
        case kElementU1: return "uint8";
        case kElementI2: return "int16";
        case kElementU2: return "uint16";
        case kElementI4: return "int32";
        case kElementU4: return "uint32";
        case kElementI8: return "int64";
        case kElementU8: return "uint64";
        case kElementR4: return "float32";
        case kElementR8: return "float64";
        case kElementI: return "intptr";
        case kElementU: return "uintptr";
        case kElementString: return "string";
        case kElementObject: return "object";
        default: return nullptr;
    }
}
// The part of a generic instance's struct name one argument contributes: a primitive's class-library name
// ("Int32", or "System_Int32" with the namespace), a type's C++ name, "<element>_Array" for arrays.
std::string ArgumentCppName(const Program& program, int32_t useIndex, bool withNamespace = false)
{
    // Arrays and pointers append to their element's name, so a vector of int32 vectors gives
    // "Int32_Array_Array" and a rank 2 int32 array gives "Int32_Array2". The use's byRef flag is
    // not looked at here.
    const TypeUse& use = program.uses[useIndex];
    switch (use.elementType)
    {
        // The namespace choice is not passed on, so the arguments inside an instance's name stay
        // short ("Int32") even in a canonical name. That keeps it equal to the instance's struct
        // name.
        case kElementGenericInst: return GenericInstanceCppName(program, use.genericClass);
        case kElementSzArray: return ArgumentCppName(program, use.elementUse, withNamespace) + "_Array";
        case kElementArray:
            return ArgumentCppName(program, use.elementUse, withNamespace) + "_Array" + std::to_string(use.rank);
        case kElementPtr: return ArgumentCppName(program, use.elementUse, withNamespace) + "_Pointer";
        case kElementVar:
        case kElementMVar: return MangleName(program.genericParameters[use.genericParameter].name);
        case kElementClass:
        case kElementValueType: return program.types[use.typeDefinition].cppName;
        default: break;
    }
    if (const char* name = PrimitiveDisplayName(use.elementType))
    {
        // Goes from element type to display name to class-library name. A primitive added to
        // PrimitiveDisplayName needs a row here too, or its name falls through to "x".
        static const char* const kSystemNames[][2] = {
            {"void", "Void"},     {"bool", "Boolean"}, {"char", "Char"},     {"int8", "SByte"},   {"uint8", "Byte"},
            {"int16", "Int16"},   {"uint16", "UInt16"}, {"int32", "Int32"},  {"uint32", "UInt32"}, {"int64", "Int64"},
            {"uint64", "UInt64"}, {"float32", "Single"}, {"float64", "Double"}, {"intptr", "IntPtr"},
            {"uintptr", "UIntPtr"}, {"string", "String"}, {"object", "Object"}};
        for (const auto& pair : kSystemNames)
            if (std::string(pair[0]) == name)
                return withNamespace ? std::string("System_") + pair[1] : std::string(pair[1]);
    }
    return "x";
}
} // namespace

std::string CanonicalCppNameOfUse(const Program& program, int32_t use)
{
    // The suffix keeps a by-reference use apart from the plain one: "System_Int32_Ref" beside
    // "System_Int32".
    return ArgumentCppName(program, use, true) + (program.uses[use].byRef ? "_Ref" : "");
}

std::string GenericInstanceCppName(const Program& program, int32_t genericClass)
{
    const GenericClass& record = program.genericClasses[genericClass];
    std::string name = program.types[record.typeDefinition].cppName;
    // Arguments are added in order, each after one '_': "Ns_Map_2" with int32 and string gives
    // "Ns_Map_2_Int32_String".
    for (int32_t argument : program.genericInsts[record.classInst].arguments)
        name += "_" + ArgumentCppName(program, argument);
    return name;
}

bool HasInstanceStruct(const Program& program, int32_t genericClass)
{
    const GenericClass& record = program.genericClasses[genericClass];
    // Open instances, interfaces and records whose layoutState is not 2 have no struct.
    // CppTypeOfUse asks here first, so it does not name a struct that would be undeclared.
    return !record.open && record.layoutState == 2 && !program.types[record.typeDefinition].IsInterface();
}

std::string CppTypeOfUse(const Program& program, int32_t useIndex)
{
    const TypeUse& use = program.uses[useIndex];
    std::string base;
    if (use.elementType == kElementPtr)
        base = CppTypeOfUse(program, use.elementUse) + "*";
    else if (use.elementType == kElementGenericInst)
    {
        // Whether the instance is a value or a reference comes from its generic definition, which
        // decides if a '*' follows the struct name.
        const bool valueType = program.types[use.typeDefinition].IsValueType();
        if (HasInstanceStruct(program, use.genericClass))
            base = GenericInstanceCppName(program, use.genericClass) + (valueType ? "" : "*");
        else
            base = valueType ? "void" : "CorvanObject*";  // open instances appear in no generated signature
    }
    else if (use.elementType == kElementArray)
        base = "ManagedArrayHeader*";
    else if (use.elementType == kElementClass || use.elementType == kElementValueType)
    {
        const ResolvedType& type = program.types[use.typeDefinition];
        // Interfaces have no struct of their own to point to, so their values are spelled as plain
        // object pointers.
        if (type.IsInterface())
            base = "CorvanObject*";
        else
            base = type.cppName + (type.IsValueType() ? "" : "*");
    }
    else if (const char* primitive = PrimitiveCppType(use.elementType))
        base = primitive;
    else
        base = "void*";
    // A by-reference use adds one more level: int32 becomes "int32_t*" and a by-reference class
    // becomes "Ns_Type**".
    return use.byRef ? base + "*" : base;
}

std::string CppReturnTypeOfUse(const Program& program, int32_t use)
{
    // No special case is needed for void, since the primitive table already spells it.
    return CppTypeOfUse(program, use);
}

std::string DisplayNameOfUse(const Program& program, int32_t useIndex)
{
    const TypeUse& use = program.uses[useIndex];
    std::string base;
    // Vectors print "[]", a rank 1 general array prints "[*]" so the two stay distinct, and higher
    // ranks print rank - 1 commas: rank 3 gives "[,,]".
    if (use.elementType == kElementPtr)
        base = DisplayNameOfUse(program, use.elementUse) + "*";
    else if (use.elementType == kElementSzArray)
        base = DisplayNameOfUse(program, use.elementUse) + "[]";
    else if (use.elementType == kElementArray)
        base = DisplayNameOfUse(program, use.elementUse) +
               (use.rank == 1 ? "[*]" : "[" + std::string(use.rank - 1, ',') + "]");
    else if (use.elementType == kElementVar || use.elementType == kElementMVar)
        base = program.genericParameters[use.genericParameter].name;
    else if (use.elementType == kElementGenericInst)
    {
        const GenericClass& record = program.genericClasses[use.genericClass];
        // Arguments are joined by commas without spaces and spelled by this same function, so
        // nested instances come out whole.
        base = program.types[record.typeDefinition].fullName + "<";
        const std::vector<int32_t>& arguments = program.genericInsts[record.classInst].arguments;
        for (size_t i = 0; i < arguments.size(); ++i)
            base += (i == 0 ? "" : ",") + DisplayNameOfUse(program, arguments[i]);
        base += ">";
    }
    else if (use.elementType == kElementClass || use.elementType == kElementValueType)
        base = program.types[use.typeDefinition].fullName;
    else if (const char* primitive = PrimitiveDisplayName(use.elementType))
        base = primitive;
    else
        base = "?";
    return use.byRef ? base + "&" : base;
}

std::string CppReceiverType(const ResolvedType& type)
{
    // Value types get a pointer here as well, unlike in CppTypeOfUse: an instance method works on
    // its receiver in place.
    if (type.IsInterface())
        return "CorvanObject*";
    return type.cppName + "*";
}
} // namespace metagen
