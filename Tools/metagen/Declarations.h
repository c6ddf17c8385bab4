// The declaration model: what one assembly's "<Assembly>.decl.json" says, before any index is assigned.
// Type references are kept as text ("int32", "Ns.Type", "Ns.Outer/Inner", "Ns.List`1<int32>", "T[]", "T[,]", "T*",
// "T&") and resolved later.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace metagen
{
enum class TypeKind
{
    kClass,
    kStruct,
    kEnum,
    kInterface,
};

enum class LayoutKind
{
    kAuto,
    kSequential,
    kExplicit,
};

// A constant of a literal field (enum members, consts): integers, floats, booleans or text.
struct ConstantDecl
{
    enum class Kind { kNone, kInteger, kFloat, kBoolean, kString } kind = Kind::kNone;
    int64_t integer = 0;
    double floating = 0.0;
    std::string text;
};

// An attribute applied to a type, field, method or assembly: the attribute class and its constructor's arguments,
// each a constant (a null one for "null"); a text given for a System.Type parameter names a type.
struct CustomAttributeDecl
{
    std::string type;
    std::vector<ConstantDecl> arguments;
};

struct FieldDecl
{
    std::string name;
    std::string type;
    std::vector<std::string> attributes;  // "public", "static", "readonly", "threadStatic", ...
    std::optional<uint32_t> offset;       // explicit layout only
    ConstantDecl constant;                // makes the field a literal
    std::optional<std::vector<uint8_t>> initialData;  // stored bytes (HasFieldRVA), as array initialisers read them
    std::vector<CustomAttributeDecl> customAttributes;
};

struct ParameterDecl
{
    std::string name;
    std::string type;
    std::vector<std::string> attributes;  // "in", "out", "optional"
};

// What a method body reads from usage slots; filled on its first call.
struct UsageDecl
{
    std::vector<std::string> classes;  // type references
    std::vector<std::string> types;    // type references
    std::vector<std::string> methods;  // "Ns.Type::Name" or "Ns.Type::Name(int32,string)"
    std::vector<std::string> fields;   // "Ns.Type::field"
    std::vector<std::string> strings;  // literal texts
    bool Empty() const
    {
        return classes.empty() && types.empty() && methods.empty() && fields.empty() && strings.empty();
    }
};

// One entry of a generic type's or method's runtime generic context table, read by shared generic code.
struct RgctxDecl
{
    enum class Kind { kType = 1, kClass = 2, kMethod = 3 } kind = Kind::kType;
    std::string text;  // a type reference, or a method reference for kMethod
};

struct MethodDecl
{
    std::string name;
    std::string returnType = "void";
    std::vector<ParameterDecl> parameters;
    std::vector<std::string> attributes;  // "static", "virtual", "override", "abstract", "sealed", "private", ...
    std::vector<std::string> implements;  // explicit interface implementations: "Ns.IFace::Name"
    std::optional<std::string> body;      // C++ symbol of the body; derived from the names when absent
    bool noBody = false;                  // "body": null
    std::string native;                   // internal calls: the engine's C function registered under the short name
    bool inlineBody = false;              // "inline": defined in a header of the assembly's "inlineBodies"
    bool reverseCallable = false;         // native code may call it: it gets a reverse-call wrapper
    bool generated = false;               // metagen writes the body (see DECLARATIONS.md, Generated bodies)
    std::string autoPropertyField;        // accessors of an "auto" property: the backing field they read or write
    std::string releases;                 // a generated Finalize: the method of the type that frees native memory
    UsageDecl uses;
    std::vector<std::string> genericParameters;
    std::vector<RgctxDecl> rgctx;
    std::vector<CustomAttributeDecl> customAttributes;
};

struct PropertyDecl
{
    std::string name;
    std::string getter;  // method name in the same type, empty for none
    std::string setter;
    std::vector<CustomAttributeDecl> customAttributes;
};

struct EventDecl
{
    std::string name;
    std::string type;
    std::string add;
    std::string remove;
    std::string raise;
};

struct TypeDecl
{
    std::string nameSpace;  // empty for nested types
    std::string name;
    TypeKind kind = TypeKind::kClass;
    std::optional<std::string> parent;  // defaults by kind when absent
    std::string underlying = "int32";   // enums
    std::vector<std::string> interfaces;
    std::vector<std::string> attributes;  // "public", "internal", "abstract", "sealed", "beforefieldinit", ...
    LayoutKind layout = LayoutKind::kAuto;
    bool layoutGiven = false;
    uint32_t packing = 0;  // 0: none
    std::vector<FieldDecl> fields;
    std::vector<MethodDecl> methods;
    std::vector<PropertyDecl> properties;
    std::vector<EventDecl> events;
    std::vector<TypeDecl> nested;
    std::vector<std::string> genericParameters;  // the name then ends in "`<count>"
    std::vector<RgctxDecl> rgctx;
    // An extension ("extends": true) adds interfaces, methods, properties and events to the type of its name that
    // the assembly declares in full elsewhere; it is merged into that declaration when the files are read.
    bool extends = false;
    // "marshalled": a record gets its native form and the conversions to and from it; a delegate type gets the
    // native invoke that calls a wrapped native function pointer.
    bool marshalled = false;
    std::vector<CustomAttributeDecl> customAttributes;
};

// Code of one generic method instance (a method of a generic type instance, a generic method instance, or both).
struct GenericMethodInstanceDecl
{
    std::string method;  // "Ns.Util::Max<int32>", "Ns.List`1<int32>::Add"
    std::string body;    // C++ symbol
};

struct AssemblyDecl
{
    std::string sourcePath;  // the declaration file, for messages
    // Further files of the assembly ("parts"), as read: their types follow the main file's, in the order listed.
    std::vector<std::string> partPaths;
    std::string name;
    std::string image;  // module file name; "<name>.dll" when absent
    int32_t version[4] = {0, 0, 0, 0};
    std::string culture;                // empty: neutral
    std::vector<uint8_t> publicKeyToken;  // empty or 8 bytes
    uint32_t flags = 0;
    std::string entryPoint;  // "Ns.Type::Name", empty for none
    std::vector<TypeDecl> types;
    std::vector<GenericMethodInstanceDecl> genericMethodInstances;
    // Closed instances of the assembly's generic types ("Ns.List`1<int32>"): every method instance's entry point
    // is generated as a forwarder to the method's template.
    std::vector<std::string> instances;
    // Headers that define the assembly's "inline" bodies, as include paths; its generated header includes them last.
    std::vector<std::string> inlineBodyHeaders;
    std::vector<CustomAttributeDecl> customAttributes;
};
} // namespace metagen
