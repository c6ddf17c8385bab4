// The resolved program: every declaration of every assembly with its indexes assigned, its type uses interned into
// the type-descriptor table, layouts computed, vtables and interface offsets precomputed and usage slots numbered.
// The writers read only this.
#pragma once

#include "Tools/metagen/Declarations.h"

#include "Libraries/libcorvan/include/vm/MetadataFileFormat.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace metagen
{
// One entry of the type-descriptor table.
struct TypeUse
{
    uint8_t elementType = 0;
    int32_t typeDefinition = -1;  // classes, value types, primitives, strings, objects
    int32_t elementUse = -1;      // pointers and vectors: the element's (by-value) use
    uint16_t attrs = 0;
    bool byRef = false;

    auto Key() const { return std::make_tuple(elementType, typeDefinition, elementUse, attrs, byRef); }
};

struct ResolvedField
{
    std::string name;
    std::string cppName;  // member name in the generated struct
    int32_t typeUse = -1;
    uint16_t attrs = 0;
    bool isStatic = false;
    bool isThreadStatic = false;
    bool isLiteral = false;
    int32_t tableOffset = 0;   // what the field offset table holds
    uint64_t blockOffset = 0;  // offset in the object, the static block or the thread-static block
    uint32_t token = 0;
    ConstantDecl constant;
    std::optional<uint32_t> explicitOffset;
};

struct ResolvedParameter
{
    std::string name;
    int32_t typeUse = -1;
    uint16_t attrs = 0;
    uint32_t token = 0;
};

struct ResolvedMethod
{
    const MethodDecl* decl = nullptr;
    std::string name;
    int32_t definitionIndex = -1;
    int32_t declaringType = -1;
    int32_t returnUse = -1;
    std::vector<ResolvedParameter> parameters;
    int32_t parameterStart = -1;
    uint16_t flags = 0;
    uint16_t iflags = 0;
    uint16_t slot = 0xffff;
    bool isOverride = false;
    int32_t methodPointerIndex = -1;
    std::string symbol;  // C++ body, empty when there is no code
    std::string signatureKey;  // name and parameter types, for overrides and interface matching
    int32_t usageListId = -1;
    uint32_t token = 0;
};

struct ResolvedProperty
{
    std::string name;
    int32_t getter = -1;  // offsets within the declaring type's methods
    int32_t setter = -1;
    uint32_t token = 0;
};

struct ResolvedEvent
{
    std::string name;
    int32_t typeUse = -1;
    int32_t add = -1;  // offsets within the declaring type's methods
    int32_t remove = -1;
    int32_t raise = -1;
    uint32_t token = 0;
};

struct ResolvedType
{
    const TypeDecl* decl = nullptr;
    int32_t assembly = -1;
    int32_t definitionIndex = -1;
    std::string fullName;  // "Ns.Outer/Inner"
    std::string nameSpace;
    std::string name;
    std::string cppName;
    TypeKind kind = TypeKind::kClass;
    uint8_t byvalElementType = 0;
    int32_t declaringType = -1;
    int32_t parent = -1;
    std::vector<int32_t> interfaces;  // declared and inherited through interfaces, in order
    std::vector<int32_t> nested;
    uint32_t flags = 0;
    uint32_t bitfield = 0;
    uint32_t packing = 0;
    int32_t byvalUse = -1;
    int32_t byrefUse = -1;
    int32_t underlyingUse = -1;  // enums
    uint32_t token = 0;

    std::vector<ResolvedField> fields;
    std::vector<ResolvedMethod> methods;
    std::vector<ResolvedProperty> properties;
    std::vector<ResolvedEvent> events;
    int32_t fieldStart = 0;
    int32_t methodStart = 0;
    int32_t propertyStart = 0;
    int32_t eventStart = 0;

    // Layout
    int layoutState = 0;  // 0 not started, 1 in progress, 2 done
    uint32_t instanceSize = 0;
    uint32_t actualSize = 0;
    uint8_t minimumAlignment = 0;
    uint32_t staticSize = 0;
    uint32_t threadStaticSize = 0;
    bool hasInstanceFields = false;

    // Dispatch: method definition index per slot (-1 empty) and (interface definition, first slot) pairs.
    int vtableState = 0;
    std::vector<int32_t> vtable;
    std::vector<std::pair<int32_t, int32_t>> interfaceOffsets;

    bool IsValueType() const { return kind == TypeKind::kStruct || kind == TypeKind::kEnum; }
    bool IsInterface() const { return kind == TypeKind::kInterface; }
};

struct UsageSlot
{
    EncodedIndexKind kind = kEncodedNone;
    uint32_t source = 0;  // encoded source
    std::string cppName;
    std::string cppType;
    std::string description;
};

struct UsageList
{
    std::vector<std::pair<uint32_t, uint32_t>> pairs;  // (slot, encoded source)
};

struct FieldRef
{
    int32_t typeUse = -1;
    int32_t fieldPosition = 0;
};

struct MethodLocation
{
    int32_t type = -1;
    int32_t local = -1;
};

struct ResolvedAssembly
{
    int32_t firstType = 0;
    int32_t typeCount = 0;
    int32_t entryPoint = -1;
};

// Declarations are referred to by address, so the program moves but never copies.
struct Program
{
    Program() = default;
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;
    Program(Program&&) = default;
    Program& operator=(Program&&) = default;

    std::vector<AssemblyDecl> assemblies;
    std::vector<ResolvedAssembly> resolvedAssemblies;
    std::vector<ResolvedType> types;
    std::vector<MethodLocation> methods;  // by method definition index; entry 0 is a reserved placeholder
    std::vector<TypeUse> uses;
    std::vector<int32_t> methodPointers;  // method definition index per method pointer index
    std::vector<UsageSlot> slots;
    std::vector<UsageList> usageLists;
    std::vector<std::string> literals;
    std::vector<FieldRef> fieldRefs;

    const ResolvedMethod& Method(int32_t definitionIndex) const
    {
        const MethodLocation& location = methods[definitionIndex];
        return types[location.type].methods[location.local];
    }
};
} // namespace metagen
