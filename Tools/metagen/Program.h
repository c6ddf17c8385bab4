// The resolved program: every declaration of every assembly with its indexes assigned, its type uses interned into
// the type-descriptor table, layouts computed, vtables and interface offsets precomputed and usage slots numbered.
// The writers read only this.
#pragma once

#include "Tools/metagen/Declarations.h"

#include "Libraries/libcorvan/include/vm/MetadataFileFormat.h"

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace metagen
{
// One entry of the type-descriptor table.
struct TypeUse
{
    uint8_t elementType = 0;
    int32_t typeDefinition = -1;    // classes, value types, primitives, strings, objects; generic instances' definition
    int32_t elementUse = -1;        // pointers, vectors and general arrays: the element's use
    int32_t genericParameter = -1;  // VAR and MVAR: index into Program::genericParameters
    int32_t genericClass = -1;      // generic instances: index into Program::genericClasses
    uint8_t rank = 0;               // general arrays; rank 1 is the bounded "[*]" form
    uint16_t attrs = 0;
    bool byRef = false;

    auto Key() const
    {
        return std::make_tuple(elementType, typeDefinition, elementUse, genericParameter, genericClass, rank, attrs,
                               byRef);
    }
};

// An argument list: type uses, in order.
struct GenericInst
{
    std::vector<int32_t> arguments;
};

// A generic type definition over an argument list. Closed instances of classes and structs are laid out by the
// runtime's rule for generic instances, which the generated header structs follow.
struct GenericClass
{
    int32_t typeDefinition = -1;
    int32_t classInst = -1;
    int32_t use = -1;  // the by-value GENERICINST use
    bool open = false;  // some argument names a generic parameter

    int layoutState = 0;  // 0 not started, 1 in progress, 2 done
    uint32_t instanceSize = 0;
    uint32_t actualSize = 0;
    uint8_t minimumAlignment = 0;
    int32_t parentUse = -1;              // the definition's parent with the arguments substituted
    std::vector<int32_t> fieldUses;      // the definition's fields with the arguments substituted
    std::vector<uint64_t> fieldOffsets;  // instance fields: offsets in the object; other fields 0
};

struct GenericContainer
{
    int32_t owner = -1;  // type or method definition index
    bool isMethod = false;
    int32_t firstParameter = 0;
    int32_t count = 0;
};

struct GenericParameter
{
    int32_t container = -1;
    std::string name;
    uint16_t position = 0;
};

struct MethodSpec
{
    int32_t method = -1;
    int32_t classInst = -1;
    int32_t methodInst = -1;

    auto Key() const { return std::make_tuple(method, classInst, methodInst); }
};

struct RgctxEntry
{
    int32_t kind = 0;  // 1 type, 2 class, 3 method specification
    int32_t data = -1;
};

// A generic method instance with a hand-written body: one entry of the generic method table.
struct GenericMethodInstance
{
    int32_t assembly = -1;
    int32_t methodSpec = -1;
    int32_t pointerIndex = -1;
    std::string symbol;
    // The body's signature with the arguments substituted; no receiver (-1) for static methods.
    int32_t receiverUse = -1;
    std::vector<int32_t> parameterUses;
    int32_t returnUse = -1;
    int32_t invokerIndex = -1;
    // From an "instances" line: the entry point forwards to `templateSymbol`, the method's template, over the
    // (shared) class arguments; -1 and empty for a body written by hand.
    int32_t templateDefinition = -1;
    int32_t templateClass = -1;  // the shared generic class whose entry point this is
    std::string templateSymbol;
    std::vector<int32_t> templateArguments;
};

// A vtable slot: the method and the class instance it is reached through (-1: the method's own definition, as it
// is declared; a generic definition's own methods keep -1 in its own table).
struct VTableSlot
{
    int32_t method = -1;
    int32_t classInst = -1;
    uint32_t encoded = 0;  // what the metadata file holds: kind 3 or kind 6 (a method specification)

    // Reads as the slot's method definition index, as the vtables of plain classes are compared.
    operator int32_t() const { return method; }
};

// One constructor argument of an applied attribute, as the generator passes it.
struct AttributeArgument
{
    enum class Kind { kNull, kInteger, kFloat, kBoolean, kString, kType } kind = Kind::kNull;
    int64_t integer = 0;
    double floating = 0.0;
    std::string text;       // kString
    int32_t typeUse = -1;   // kType: the named type
    int32_t parameterUse = -1;  // the constructor parameter it is passed as
};

// An applied attribute: its class (a type use of the class) and the constructor that makes it.
struct AttributeUse
{
    int32_t typeUse = -1;
    int32_t typeDefinition = -1;
    int32_t constructor = -1;  // method definition index
    std::vector<AttributeArgument> arguments;
};

// The attributes of one type, field, method or assembly; its custom-attribute index is its position + 1.
struct AttributeSet
{
    std::vector<AttributeUse> attributes;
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
    std::optional<std::vector<uint8_t>> initialData;
    std::optional<uint32_t> explicitOffset;
    std::vector<CustomAttributeDecl> customAttributeDecls;
    int32_t customAttributeIndex = kNoCustomAttributes;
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
    int32_t genericContainer = -1;
    int32_t rgctxStart = -1;
    int32_t rgctxCount = 0;
    int32_t invokerIndex = -1;
    int32_t reverseCallWrapperIndex = -1;
    std::string internalCallName;  // internal calls: the long name the wrapper looks the function up by
    std::string nativeSymbol;      // internal calls with "native": the engine's function, listed for registration
    // "generated": the body metagen writes. A parameterless constructor calls its parent's parameterless
    // constructor (definition index; 0 when the class has no parent) and does nothing else.
    enum class Generated
    {
        kNone,
        kConstructorChain,    // a parameterless constructor that only runs its parent's
        kDelegateConstructor, // .ctor(object target, intptr method) of a delegate type
        kDelegateInvoke,
        kDelegateBeginInvoke,
        kDelegateEndInvoke,
        kAutoGet,             // accessors of an auto-property: the backing field at fieldOffset
        kAutoSet,
        kFinalizer,           // Finalize: `release` (a method of the type), then the base's Finalize, then re-raise
    };
    Generated generated = Generated::kNone;
    bool generatedBody = false;
    int32_t baseConstructor = 0;
    uint64_t fieldOffset = 0;
    int32_t release = 0;        // kFinalizer: the releasing method's definition; baseConstructor holds the base Finalize
    int32_t customAttributeIndex = kNoCustomAttributes;
};

struct ResolvedProperty
{
    std::string name;
    int32_t getter = -1;  // offsets within the declaring type's methods
    int32_t setter = -1;
    uint32_t token = 0;
    std::vector<CustomAttributeDecl> customAttributeDecls;
    int32_t customAttributeIndex = kNoCustomAttributes;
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
    int32_t parent = -1;     // the parent's type definition
    int32_t parentUse = -1;  // the parent as a type use (a generic instance when the parent is one)
    std::vector<int32_t> declaredInterfaces;  // type uses, as declared
    std::vector<int32_t> interfaces;  // type uses: declared and inherited through interfaces, in order
    std::vector<int32_t> nested;
    uint32_t flags = 0;
    uint32_t bitfield = 0;
    uint32_t packing = 0;
    int32_t byvalUse = -1;
    int32_t byrefUse = -1;
    int32_t underlyingUse = -1;  // enums
    uint32_t token = 0;
    int32_t genericContainer = -1;
    int32_t rgctxStart = -1;
    int32_t rgctxCount = 0;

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

    // Dispatch: one entry per slot (method -1 when empty) and (interface type use, first slot) pairs.
    int vtableState = 0;
    std::vector<VTableSlot> vtable;
    std::vector<std::pair<int32_t, int32_t>> interfaceOffsets;

    // Non-generic interfaces: the usage list and slot of the interface's own class, read by its call stubs.
    int32_t interfaceUsageListId = -1;
    uint32_t interfaceSlot = 0;

    int32_t customAttributeIndex = kNoCustomAttributes;

    bool IsGeneric() const { return genericContainer >= 0; }
    bool IsValueType() const { return kind == TypeKind::kStruct || kind == TypeKind::kEnum; }
    bool IsInterface() const { return kind == TypeKind::kInterface; }
};

// One invoker per distinct call shape: what the C++ call through the code pointer looks like.
struct InvokerShape
{
    bool isStatic = false;
    std::string returnType;  // C++ type the code returns; "void" for none
    bool boxesResult = false;  // value-type results are boxed; references and pointers are returned as they are
    std::vector<std::string> parameterTypes;  // C++ types the code takes after the receiver
    std::vector<bool> parameterByValue;       // passed by value: the argument array holds the value's address

    auto Key() const { return std::make_tuple(isStatic, returnType, boxesResult, parameterTypes, parameterByValue); }
};

struct UsageSlot
{
    EncodedIndexKind kind = kEncodedNone;
    uint32_t source = 0;  // encoded source
    std::string cppName;
    std::string cppType;
    std::string description;
    std::string memberName;  // what the usage accessor's record calls it ("Shape", "Shape_Area", "Str_circle")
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
    int32_t customAttributeIndex = kNoCustomAttributes;
    // The first usage list of the assembly's methods and of its interfaces' call stubs (see ResolveUsages).
    int32_t methodUsageListBase = 0;
    int32_t interfaceUsageListBase = 0;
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
    uint64_t inputsDigest = 0;  // of the declaration files' bytes, in order; written to both outputs
    std::vector<ResolvedType> types;
    std::vector<MethodLocation> methods;  // by method definition index; entry 0 is a reserved placeholder
    std::vector<TypeUse> uses;
    std::vector<int32_t> methodPointers;  // method definition index per method pointer index
    std::vector<UsageSlot> slots;
    std::vector<UsageList> usageLists;
    std::vector<std::string> literals;
    std::vector<FieldRef> fieldRefs;

    std::vector<GenericInst> genericInsts;
    std::vector<GenericClass> genericClasses;
    std::vector<GenericContainer> genericContainers;
    std::vector<GenericParameter> genericParameters;
    std::vector<MethodSpec> methodSpecs;
    std::vector<RgctxEntry> rgctxEntries;
    std::vector<GenericMethodInstance> genericMethodInstances;
    std::vector<InvokerShape> invokers;          // by invoker index
    std::vector<int32_t> reverseCallWrappers;    // method definition index per reverse-call wrapper index
    // The reduced signatures (return use, then parameter uses) of the unresolved-virtual-call stubs, by stub index.
    std::vector<std::vector<int32_t>> unresolvedCalls;
    // Applied attributes, by custom-attribute index - 1 (index 0 means none).
    std::vector<AttributeSet> attributeSets;
    // Per assembly, the other assemblies its declarations name (AssemblyReferences.h).
    std::vector<std::set<int32_t>> assemblyReferences;

    // Interning of uses, argument lists, generic classes and method specifications (see TypeUses.h).
    std::map<decltype(TypeUse{}.Key()), int32_t> useIndexes;
    std::map<std::vector<int32_t>, int32_t> instIndexes;
    std::map<std::pair<int32_t, int32_t>, int32_t> genericClassIndexes;
    std::map<decltype(MethodSpec{}.Key()), int32_t> methodSpecIndexes;

    const ResolvedMethod& Method(int32_t definitionIndex) const
    {
        const MethodLocation& location = methods[definitionIndex];
        return types[location.type].methods[location.local];
    }
};
} // namespace metagen
