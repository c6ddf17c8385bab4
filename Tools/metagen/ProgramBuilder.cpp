#include "Tools/metagen/ProgramBuilder.h"

#include "Tools/metagen/AssemblyReferences.h"

#include "Tools/metagen/CallAdapters.h"
#include "Tools/metagen/CppNames.h"
#include "Tools/metagen/CustomAttributeResolver.h"
#include "Tools/metagen/TypeReference.h"
#include "Tools/metagen/TypeUses.h"

#include "Libraries/libcorvan/include/vm/TypeDescriptor.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>

namespace metagen
{
namespace
{
struct PrimitiveName
{
    const char* keyword;
    const char* systemName;
    uint8_t elementType;
};

// The keywords declarations use, and the class-library type each one stands for.
constexpr PrimitiveName kPrimitives[] = {
    {"void", "System.Void", kElementVoid},       {"bool", "System.Boolean", kElementBoolean},
    {"char", "System.Char", kElementChar},       {"int8", "System.SByte", kElementI1},
    {"uint8", "System.Byte", kElementU1},        {"int16", "System.Int16", kElementI2},
    {"uint16", "System.UInt16", kElementU2},     {"int32", "System.Int32", kElementI4},
    {"uint32", "System.UInt32", kElementU4},     {"int64", "System.Int64", kElementI8},
    {"uint64", "System.UInt64", kElementU8},     {"float32", "System.Single", kElementR4},
    {"float64", "System.Double", kElementR8},    {"string", "System.String", kElementString},
    {"object", "System.Object", kElementObject}, {"intptr", "System.IntPtr", kElementI},
    {"uintptr", "System.UIntPtr", kElementU},    {"typedref", "System.TypedReference", kElementTypedByRef},
};

const PrimitiveName* FindPrimitive(const std::string& name)
{
    for (const PrimitiveName& primitive : kPrimitives)
        if (name == primitive.keyword || name == primitive.systemName)
            return &primitive;
    return nullptr;
}

bool IsIntegerElement(uint8_t elementType)
{
    return elementType >= kElementI1 && elementType <= kElementU8;
}

constexpr uint16_t kFieldStatic = 0x0010, kFieldInitOnly = 0x0020, kFieldLiteral = 0x0040, kFieldHasFieldRva = 0x0100,
                   kFieldHasDefault = 0x8000;
constexpr uint16_t kMethodStatic = 0x0010, kMethodFinal = 0x0020, kMethodVirtual = 0x0040, kMethodHideBySig = 0x0080,
                   kMethodNewSlot = 0x0100, kMethodAbstract = 0x0400, kMethodSpecialName = 0x0800,
                   kMethodRtSpecialName = 0x1000;
constexpr uint32_t kTypeInterface = 0x20, kTypeAbstract = 0x80, kTypeSealed = 0x100, kTypeSequential = 0x8,
                   kTypeExplicit = 0x10;

class Builder
{
public:
    Builder(Program& program, Diagnostics& diagnostics) : m_Program(program), m_Diagnostics(diagnostics) {}

    void Run()
    {
        CollectTypes();
        if (m_Diagnostics.HasErrors())
            return;
        for (ResolvedType& type : m_Program.types)
            ResolveHeader(type);
        for (size_t i = 0; i < m_Program.types.size(); ++i)
            ResolveParentAndInterfaces(static_cast<int32_t>(i));
        for (size_t i = 0; i < m_Program.types.size(); ++i)
            for (int32_t declared : m_Program.types[i].declaredInterfaces)
                AddInterface(m_Program.types[i], declared, 0);
        CheckInheritance();
        if (m_Diagnostics.HasErrors())
            return;
        m_Program.methods.push_back(MethodLocation{});  // method definition 0 names no method in encoded indexes
        // Likewise method specification 0: an encoded index with low bits 0 names nothing, whatever its kind, so the
        // first real specification is 1 and resolves like every other.
        InternMethodSpec(m_Program, 0, -1, -1);
        for (size_t i = 0; i < m_Program.types.size(); ++i)
            ResolveMembers(static_cast<int32_t>(i));
        if (m_Diagnostics.HasErrors())
            return;
        ComputeLayouts(m_Program, m_Diagnostics);
        BuildVTables(m_Program, m_Diagnostics);
        for (ResolvedType& type : m_Program.types)
            FinishTypeBits(type);
        ResolveEntryPoints();
        ResolveUsages();
        ResolveGeneratedBodies();
        m_Scope = Scope{};
        ResolveCustomAttributes(m_Program, m_Diagnostics, [this](const std::string& text, const std::string& where) {
            return ResolveTypeText(text, 0, where);
        });
        CollectUnresolvedCallSignatures();
        ResolveRgctx();
        ResolveGenericMethodInstances();
        EncodeVTables();
        if (!m_Diagnostics.HasErrors())
            ComputeGenericInstanceLayouts(m_Program, m_Diagnostics);
        if (!m_Diagnostics.HasErrors())
            AssignCallAdapters(m_Program, m_Diagnostics);
        // Also after other errors: an assembly listed too early is often their cause.
        m_Program.assemblyReferences = DirectAssemblyReferences(m_Program);
        CheckAssemblyOrder(m_Program, m_Program.assemblyReferences, &m_Diagnostics);
    }

private:
    // ---- types and names ----

    void CollectType(const TypeDecl& decl, int32_t assembly, int32_t declaringType)
    {
        const int32_t index = static_cast<int32_t>(m_Program.types.size());
        m_Program.types.emplace_back();
        ResolvedType& type = m_Program.types.back();
        type.decl = &decl;
        type.assembly = assembly;
        type.definitionIndex = index;
        type.declaringType = declaringType;
        type.kind = decl.kind;
        type.name = decl.name;
        type.packing = decl.packing;
        type.token = 0x02000000u | static_cast<uint32_t>(++m_TypeTokens[assembly]);
        if (declaringType >= 0)
        {
            type.fullName = m_Program.types[declaringType].fullName + "/" + decl.name;
            if (!decl.nameSpace.empty())
                m_Diagnostics.Error(type.fullName, "a nested type takes its namespace from its declaring type");
        }
        else
        {
            type.nameSpace = decl.nameSpace;
            type.fullName = decl.nameSpace.empty() ? decl.name : decl.nameSpace + "." + decl.name;
        }
        type.cppName = MangleName(type.fullName);
        if (decl.name.empty())
            m_Diagnostics.Error(m_Program.assemblies[assembly].sourcePath, "a type has no name");
        if (!m_TypesByName.emplace(type.fullName, index).second)
            m_Diagnostics.Error(type.fullName, "is declared twice");
        else if (const auto [other, added] = m_TypesByCppName.emplace(type.cppName, index); !added)
            // Generated code names every type by its C++ spelling alone; two types sharing one would be one struct.
            m_Diagnostics.Error(type.fullName, "has the C++ name " + type.cppName + " of " +
                                                   m_Program.types[other->second].fullName);
        if (decl.packing != 0 && (decl.packing > 128 || (decl.packing & (decl.packing - 1)) != 0))
            m_Diagnostics.Error(type.fullName, "packing must be a power of two up to 128");
        // A nested type declares its declaring type's parameters again; its suffix counts only the ones it adds
        // (List`1/Enumerator).
        size_t inherited = 0;
        if (declaringType >= 0 && m_Program.types[declaringType].genericContainer >= 0)
            inherited = static_cast<size_t>(m_Program.genericContainers[m_Program.types[declaringType].genericContainer].count);
        CheckAritySuffix(type.fullName, decl.name,
                         decl.genericParameters.size() >= inherited ? decl.genericParameters.size() - inherited : 0);
        if (!decl.genericParameters.empty())
        {
            if (decl.kind == TypeKind::kEnum)
                m_Diagnostics.Error(type.fullName, "an enum cannot be generic");
            m_Program.types[index].genericContainer =
                AddGenericContainer(index, false, decl.genericParameters, m_Program.types[index].fullName);
        }
        for (const TypeDecl& nested : decl.nested)
        {
            const int32_t nestedIndex = static_cast<int32_t>(m_Program.types.size());
            m_Program.types[index].nested.push_back(nestedIndex);
            CollectType(nested, assembly, index);
        }
    }

    void CollectTypes()
    {
        m_TypeTokens.assign(m_Program.assemblies.size(), 0);
        for (size_t a = 0; a < m_Program.assemblies.size(); ++a)
        {
            ResolvedAssembly resolved;
            resolved.firstType = static_cast<int32_t>(m_Program.types.size());
            for (const TypeDecl& decl : m_Program.assemblies[a].types)
                CollectType(decl, static_cast<int32_t>(a), -1);
            resolved.typeCount = static_cast<int32_t>(m_Program.types.size()) - resolved.firstType;
            m_Program.resolvedAssemblies.push_back(resolved);
        }
    }

    int32_t Intern(const TypeUse& use) { return InternUse(m_Program, use); }

    // A generic definition's name ends in "`<count>"; any other name carries no such suffix.
    void CheckAritySuffix(const std::string& where, const std::string& name, size_t count)
    {
        const size_t tick = name.rfind('`');
        std::string expected = count == 0 ? "" : "`" + std::to_string(count);
        const std::string actual = tick == std::string::npos ? "" : name.substr(tick);
        if (actual != expected)
            m_Diagnostics.Error(where, count == 0 ? "the name has an arity suffix but no 'genericParameters'"
                                                  : "the name must end in '" + expected + "' for its " +
                                                        std::to_string(count) + " generic parameters");
    }

    int32_t AddGenericContainer(int32_t owner, bool isMethod, const std::vector<std::string>& names,
                                const std::string& where)
    {
        GenericContainer container;
        container.owner = owner;
        container.isMethod = isMethod;
        container.firstParameter = static_cast<int32_t>(m_Program.genericParameters.size());
        container.count = static_cast<int32_t>(names.size());
        const int32_t index = static_cast<int32_t>(m_Program.genericContainers.size());
        m_Program.genericContainers.push_back(container);
        for (size_t i = 0; i < names.size(); ++i)
        {
            if (names[i].empty() || names[i].find_first_of(".<>[],*&/` ") != std::string::npos ||
                FindPrimitive(names[i]) != nullptr)
                m_Diagnostics.Error(where, "'" + names[i] + "' cannot name a generic parameter");
            for (size_t j = 0; j < i; ++j)
                if (names[j] == names[i])
                    m_Diagnostics.Error(where, "the generic parameter '" + names[i] + "' is declared twice");
            m_Program.genericParameters.push_back(GenericParameter{index, names[i], static_cast<uint16_t>(i)});
        }
        return index;
    }

    // The generic parameter a bare name stands for in the current scope: the method's shadow the type's.
    int32_t FindGenericParameter(const std::string& name, bool* isMethod) const
    {
        for (int32_t container : {m_Scope.methodContainer, m_Scope.typeContainer})
        {
            if (container < 0)
                continue;
            const GenericContainer& record = m_Program.genericContainers[container];
            for (int32_t p = record.firstParameter; p < record.firstParameter + record.count; ++p)
                if (m_Program.genericParameters[p].name == name)
                {
                    *isMethod = record.isMethod;
                    return p;
                }
        }
        return -1;
    }

    struct Scope
    {
        int32_t typeContainer = -1;
        int32_t methodContainer = -1;
    };

    Scope ScopeOf(int32_t typeIndex, int32_t methodContainer = -1) const
    {
        return Scope{typeIndex < 0 ? -1 : m_Program.types[typeIndex].genericContainer, methodContainer};
    }

    int32_t FindType(const std::string& name) const
    {
        auto it = m_TypesByName.find(name);
        return it == m_TypesByName.end() ? -1 : it->second;
    }

    // A type reference in the current scope (see TypeReference.h for the forms).
    int32_t ResolveTypeText(const std::string& text, uint16_t attrs, const std::string& where)
    {
        std::string error;
        const std::optional<TypeReference> reference = ParseTypeReference(text, &error);
        if (!reference)
        {
            m_Diagnostics.Error(where, "the type '" + text + "' cannot be read: " + error);
            return -1;
        }
        int32_t use = ResolveReference(*reference, where);
        if (use < 0)
            return -1;
        if (reference->byRef || attrs != 0)
        {
            TypeUse variant = m_Program.uses[use];
            variant.byRef = reference->byRef;
            variant.attrs = attrs;
            use = Intern(variant);
        }
        return use;
    }

    int32_t ResolveReference(const TypeReference& reference, const std::string& where)
    {
        int32_t use = ResolveNamed(reference, where);
        if (use < 0)
            return -1;
        for (const TypeSuffix& suffix : reference.suffixes)
        {
            TypeUse wrapped;
            wrapped.elementUse = use;
            switch (suffix.kind)
            {
                case TypeSuffix::Kind::kVector: wrapped.elementType = kElementSzArray; break;
                case TypeSuffix::Kind::kPointer: wrapped.elementType = kElementPtr; break;
                case TypeSuffix::Kind::kArray:
                    wrapped.elementType = kElementArray;
                    wrapped.rank = static_cast<uint8_t>(suffix.rank);
                    break;
            }
            use = Intern(wrapped);
        }
        return use;
    }

    int32_t ResolveNamed(const TypeReference& reference, const std::string& where)
    {
        const std::string& name = reference.name;
        bool isMethodParameter = false;
        const int32_t parameter = FindGenericParameter(name, &isMethodParameter);
        if (parameter >= 0)
        {
            if (reference.hasArguments)
            {
                m_Diagnostics.Error(where, "the generic parameter '" + name + "' takes no type arguments");
                return -1;
            }
            TypeUse use;
            use.elementType = isMethodParameter ? kElementMVar : kElementVar;
            use.genericParameter = parameter;
            return Intern(use);
        }
        int32_t definition = -1;
        int32_t byvalUse = -1;
        if (const PrimitiveName* primitive = FindPrimitive(name))
        {
            TypeUse use;
            use.elementType = primitive->elementType;
            use.typeDefinition = FindType(primitive->systemName);
            byvalUse = Intern(use);
            definition = use.typeDefinition;
        }
        else
        {
            definition = FindType(name);
            if (definition < 0)
            {
                const bool looksLikeParameter = name.find_first_of("./`") == std::string::npos;
                m_Diagnostics.Error(where, "unknown type '" + name + "'" +
                                               (looksLikeParameter && reference.arguments.empty()
                                                    ? " (no type or generic parameter of that name)"
                                                    : ""));
                return -1;
            }
            byvalUse = m_Program.types[definition].byvalUse;
        }
        const int32_t container = definition >= 0 ? m_Program.types[definition].genericContainer : -1;
        const size_t expected = container >= 0 ? static_cast<size_t>(m_Program.genericContainers[container].count) : 0;
        if (reference.arguments.size() != expected)
        {
            m_Diagnostics.Error(where, "'" + name + "' takes " + std::to_string(expected) + " type argument" +
                                           (expected == 1 ? "" : "s") + ", not " +
                                           std::to_string(reference.arguments.size()));
            return -1;
        }
        if (expected == 0)
            return byvalUse;
        std::vector<int32_t> arguments;
        for (const TypeReference& argument : reference.arguments)
        {
            if (argument.byRef)
            {
                m_Diagnostics.Error(where, "a type argument cannot be by reference");
                return -1;
            }
            const int32_t argumentUse = ResolveReference(argument, where);
            if (argumentUse < 0)
                return -1;
            arguments.push_back(argumentUse);
        }
        return GenericInstanceUse(m_Program, definition, InternGenericInst(m_Program, arguments));
    }

    // ---- type headers ----

    uint32_t TypeFlags(const ResolvedType& type)
    {
        const TypeDecl& decl = *type.decl;
        uint32_t flags = type.declaringType >= 0 ? 2u : 1u;
        switch (decl.kind)
        {
            case TypeKind::kInterface: flags |= kTypeInterface | kTypeAbstract; break;
            case TypeKind::kStruct: flags |= kTypeSealed | kTypeSequential; break;
            case TypeKind::kEnum: flags |= kTypeSealed; break;
            case TypeKind::kClass: break;
        }
        if (decl.layoutGiven)
        {
            flags &= ~(kTypeSequential | kTypeExplicit);
            if (decl.layout == LayoutKind::kSequential)
                flags |= kTypeSequential;
            else if (decl.layout == LayoutKind::kExplicit)
                flags |= kTypeExplicit;
        }
        for (const std::string& attribute : decl.attributes)
        {
            const bool nested = type.declaringType >= 0;
            if (attribute == "public")
                flags = (flags & ~7u) | (nested ? 2u : 1u);
            else if (attribute == "internal" || attribute == "assembly")
                flags = (flags & ~7u) | (nested ? 5u : 0u);
            else if (attribute == "private" && nested)
                flags = (flags & ~7u) | 3u;
            else if (attribute == "family" && nested)
                flags = (flags & ~7u) | 4u;
            else if (attribute == "abstract")
                flags |= kTypeAbstract;
            else if (attribute == "sealed")
                flags |= kTypeSealed;
            else if (attribute == "specialname")
                flags |= 0x400;
            else if (attribute == "serializable")
                flags |= 0x2000;
            else if (attribute == "beforefieldinit")
                flags |= 0x100000;
            else if (attribute == "flags")
            {
                // Not a type attribute of the metadata: a bit of the type definition (ResolveHeader).
                if (decl.kind != TypeKind::kEnum)
                    m_Diagnostics.Error(type.fullName, "the type attribute 'flags' is for enums only");
            }
            else
                m_Diagnostics.Error(type.fullName, "unknown type attribute '" + attribute + "'");
        }
        return flags;
    }

    void ResolveHeader(ResolvedType& type)
    {
        type.flags = TypeFlags(type);
        if (const PrimitiveName* primitive = FindPrimitive(type.fullName))
            type.byvalElementType = primitive->elementType;
        else
            type.byvalElementType = type.IsValueType() ? kElementValueType : kElementClass;
        TypeUse byval;
        byval.elementType = type.byvalElementType;
        byval.typeDefinition = type.definitionIndex;
        type.byvalUse = Intern(byval);
        TypeUse byref = byval;
        byref.byRef = true;
        type.byrefUse = Intern(byref);
        if (type.IsValueType())
            type.bitfield |= kTypeDefValueType;
        if (type.kind == TypeKind::kEnum)
            type.bitfield |= kTypeDefEnum;
        const std::vector<std::string>& attributes = type.decl->attributes;
        if (type.kind == TypeKind::kEnum && std::find(attributes.begin(), attributes.end(), "flags") != attributes.end())
            type.bitfield |= kTypeDefFlagsEnum;
    }

    void ResolveParentAndInterfaces(int32_t index)
    {
        ResolvedType& type = m_Program.types[index];
        const TypeDecl& decl = *type.decl;
        m_Scope = ScopeOf(index);
        std::string parentName;
        bool defaulted = false;
        if (decl.parent)
            parentName = *decl.parent;
        else if (type.kind == TypeKind::kClass && type.fullName != "System.Object")
            parentName = "System.Object", defaulted = true;
        else if (type.kind == TypeKind::kStruct)
            parentName = "System.ValueType", defaulted = true;
        else if (type.kind == TypeKind::kEnum)
            parentName = "System.Enum", defaulted = true;
        if (!parentName.empty())
        {
            if (defaulted)
            {
                type.parent = FindType(parentName);
                type.parentUse = type.parent >= 0 ? m_Program.types[type.parent].byvalUse : -1;
            }
            else if (bool isMethod = false; parentName.find('<') == std::string::npos && FindType(parentName) < 0 &&
                                            FindGenericParameter(parentName, &isMethod) < 0)
                m_Diagnostics.Error(type.fullName, "unknown parent type '" + parentName + "'");
            else
            {
                type.parentUse = ResolveTypeText(parentName, 0, type.fullName + " parent");
                type.parent = DefinitionOfUse(m_Program, type.parentUse);
                if (type.parentUse >= 0 && (type.parent < 0 || IsOpenParameterUse(type.parentUse)))
                    m_Diagnostics.Error(type.fullName, "cannot derive from '" + parentName + "'");
            }
            if (type.parent >= 0 && m_Program.types[type.parent].IsInterface())
                m_Diagnostics.Error(type.fullName, "cannot derive from the interface '" + parentName + "'");
            if (type.IsInterface() && decl.parent)
                m_Diagnostics.Error(type.fullName, "an interface has no parent type");
        }
        for (const std::string& name : decl.interfaces)
        {
            const int32_t use = ResolveTypeText(name, 0, type.fullName + " interfaces");
            const int32_t definition = DefinitionOfUse(m_Program, use);
            if (use < 0)
                continue;
            if (definition < 0 || !m_Program.types[definition].IsInterface())
            {
                m_Diagnostics.Error(type.fullName, "'" + name + "' is not a declared interface");
                continue;
            }
            type.declaredInterfaces.push_back(use);
        }
        m_Scope = Scope{};
    }

    bool IsOpenParameterUse(int32_t use) const
    {
        const uint8_t code = m_Program.uses[use].elementType;
        return code == kElementVar || code == kElementMVar;
    }

    // Adds the interface and, with the interface's arguments substituted, every interface it inherits.
    void AddInterface(ResolvedType& type, int32_t interfaceUse, int depth)
    {
        if (depth > 64)
        {
            m_Diagnostics.Error(type.fullName, "its interfaces inherit from each other in a cycle");
            return;
        }
        for (int32_t existing : type.interfaces)
            if (existing == interfaceUse)
                return;
        type.interfaces.push_back(interfaceUse);
        const int32_t definition = DefinitionOfUse(m_Program, interfaceUse);
        const std::vector<int32_t>* arguments = ClassArgumentsOfUse(m_Program, interfaceUse);
        const std::vector<int32_t> argumentsCopy = arguments ? *arguments : std::vector<int32_t>{};
        const std::vector<int32_t> inherited = m_Program.types[definition].declaredInterfaces;
        for (int32_t inheritedUse : inherited)
            AddInterface(type, arguments ? InflateUse(m_Program, inheritedUse, &argumentsCopy, nullptr) : inheritedUse,
                         depth + 1);
    }

    void CheckInheritance()
    {
        for (const ResolvedType& type : m_Program.types)
        {
            int32_t current = type.parent;
            for (size_t steps = 0; current >= 0; ++steps)
            {
                if (current == type.definitionIndex || steps > m_Program.types.size())
                {
                    m_Diagnostics.Error(type.fullName, "inherits from itself");
                    break;
                }
                current = m_Program.types[current].parent;
            }
        }
    }

    // ---- members ----

    uint16_t FieldFlags(const FieldDecl& decl, const std::string& where, bool* threadStatic)
    {
        uint16_t flags = 0x0001;  // private
        for (const std::string& attribute : decl.attributes)
        {
            if (attribute == "public")
                flags = (flags & ~7u) | 6u;
            else if (attribute == "private")
                flags = (flags & ~7u) | 1u;
            else if (attribute == "family")
                flags = (flags & ~7u) | 4u;
            else if (attribute == "internal" || attribute == "assembly")
                flags = (flags & ~7u) | 3u;
            else if (attribute == "static")
                flags |= kFieldStatic;
            else if (attribute == "threadStatic")
                flags |= kFieldStatic, *threadStatic = true;
            else if (attribute == "readonly")
                flags |= kFieldInitOnly;
            else if (attribute == "notserialized")
                flags |= 0x0080;
            else if (attribute == "specialname")
                flags |= 0x0200;
            else if (attribute == "rtspecialname")
                flags |= 0x0400;
            else
                m_Diagnostics.Error(where, "unknown field attribute '" + attribute + "'");
        }
        if (decl.constant.kind != ConstantDecl::Kind::kNone)
            flags |= kFieldStatic | kFieldLiteral | kFieldHasDefault;
        if (decl.initialData)
            flags |= kFieldStatic | kFieldHasFieldRva;
        return flags;
    }

    // A literal's value must fit the kinds its type can hold; class-typed literals can only be null, which has no
    // declaration form.
    void CheckConstant(const ConstantDecl& constant, const TypeUse& use, const std::string& where)
    {
        using Kind = ConstantDecl::Kind;
        if (constant.kind == Kind::kNone)
            return;
        const uint8_t element = use.elementType == kElementValueType && !use.byRef &&
                                        m_Program.types[use.typeDefinition].kind == TypeKind::kEnum
                                    ? m_Program.uses[m_Program.types[use.typeDefinition].underlyingUse].elementType
                                    : use.elementType;
        const bool numeric = element == kElementBoolean || element == kElementChar || IsIntegerElement(element);
        const bool floating = element == kElementR4 || element == kElementR8;
        const bool fits = use.byRef ? false
                          : constant.kind == Kind::kString ? element == kElementString
                          : constant.kind == Kind::kFloat  ? floating
                                                           : numeric || floating;
        if (!fits)
            m_Diagnostics.Error(where, "the constant does not fit the field's type");
    }

    static std::string LiteralComment(const std::string& text)
    {
        std::string result = "string literal \"";
        for (char c : text.substr(0, 40))
            result += (static_cast<unsigned char>(c) < 0x20 || c == '\\') ? '?' : c;
        return result + (text.size() > 40 ? "...\"" : "\"");
    }

    void AddField(ResolvedType& type, const FieldDecl& decl, int32_t typeUse, uint16_t flags, bool threadStatic)
    {
        ResolvedField field;
        field.name = decl.name;
        field.attrs = flags;
        field.isStatic = (flags & kFieldStatic) != 0;
        field.isLiteral = (flags & kFieldLiteral) != 0;
        field.isThreadStatic = threadStatic && !field.isLiteral;
        field.constant = decl.constant;
        field.initialData = decl.initialData;
        field.explicitOffset = decl.offset;
        field.customAttributeDecls = decl.customAttributes;
        field.token = 0x04000000u | static_cast<uint32_t>(++m_FieldTokens[type.assembly]);
        if (typeUse >= 0)
        {
            TypeUse use = m_Program.uses[typeUse];
            use.attrs = flags;
            field.typeUse = Intern(use);
        }
        for (const ResolvedField& existing : type.fields)
            if (existing.name == field.name)
                m_Diagnostics.Error(type.fullName + "::" + field.name, "is declared twice");
        type.fields.push_back(field);
    }

    uint16_t MethodFlags(const ResolvedType& type, const MethodDecl& decl, const std::string& where, uint16_t* iflags,
                         bool* isOverride)
    {
        uint16_t flags = 0x0006 | kMethodHideBySig;
        for (const std::string& attribute : decl.attributes)
        {
            if (attribute == "public")
                flags = (flags & ~7u) | 6u;
            else if (attribute == "private")
                flags = (flags & ~7u) | 1u;
            else if (attribute == "family")
                flags = (flags & ~7u) | 4u;
            else if (attribute == "internal" || attribute == "assembly")
                flags = (flags & ~7u) | 3u;
            else if (attribute == "static")
                flags |= kMethodStatic;
            else if (attribute == "virtual")
                flags |= kMethodVirtual | kMethodNewSlot;
            else if (attribute == "override")
                flags |= kMethodVirtual, *isOverride = true;
            else if (attribute == "abstract")
                flags |= kMethodAbstract | kMethodVirtual;
            else if (attribute == "sealed" || attribute == "final")
                flags |= kMethodFinal;
            else if (attribute == "specialname")
                flags |= kMethodSpecialName;
            else if (attribute == "internalcall")
                *iflags |= 0x1000;
            else
                m_Diagnostics.Error(where, "unknown method attribute '" + attribute + "'");
        }
        if ((flags & kMethodAbstract) != 0 && !*isOverride)
            flags |= kMethodNewSlot;
        if (*isOverride)
            flags &= ~kMethodNewSlot;
        if (decl.name == ".ctor" || decl.name == ".cctor")
            flags |= kMethodSpecialName | kMethodRtSpecialName;
        if (decl.name == ".cctor")
            flags = (flags & ~7u) | 1u | kMethodStatic;
        if (type.IsInterface() && (flags & kMethodStatic) == 0)
            flags |= kMethodAbstract | kMethodVirtual | kMethodNewSlot;
        if ((flags & kMethodStatic) != 0 && (flags & kMethodVirtual) != 0)
            m_Diagnostics.Error(where, "a static method cannot be virtual");
        return flags;
    }

    void ResolveMembers(int32_t index)
    {
        ResolvedType& type = m_Program.types[index];
        const TypeDecl& decl = *type.decl;
        type.fieldStart = m_FieldCount;
        type.methodStart = static_cast<int32_t>(m_Program.methods.size());
        type.propertyStart = m_PropertyCount;
        type.eventStart = m_EventCount;
        m_FieldTokens.resize(m_Program.assemblies.size());
        m_MethodTokens.resize(m_Program.assemblies.size());
        m_ParameterTokens.resize(m_Program.assemblies.size());
        m_Scope = ScopeOf(index);

        if (type.kind == TypeKind::kEnum)
        {
            type.underlyingUse = ResolveTypeText(decl.underlying, 0, type.fullName + ".underlying");
            if (type.underlyingUse >= 0 && !IsIntegerElement(m_Program.uses[type.underlyingUse].elementType))
                m_Diagnostics.Error(type.fullName, "the underlying type of an enum must be an integer type");
            FieldDecl valueField;
            valueField.name = "value__";
            AddField(type, valueField, type.underlyingUse, 0x0006 | 0x0200 | 0x0400, false);
        }
        for (const FieldDecl& fieldDecl : decl.fields)
        {
            const std::string where = type.fullName + "::" + fieldDecl.name;
            bool threadStatic = false;
            const uint16_t flags = FieldFlags(fieldDecl, where, &threadStatic);
            int32_t use = -1;
            if (type.kind == TypeKind::kEnum)
            {
                if (fieldDecl.constant.kind != ConstantDecl::Kind::kInteger)
                    m_Diagnostics.Error(where, "an enum member needs an integer 'value'");
                use = fieldDecl.type.empty() ? type.byvalUse : ResolveTypeText(fieldDecl.type, 0, where);
            }
            else if (fieldDecl.type.empty())
                m_Diagnostics.Error(where, "a field needs a 'type'");
            else
                use = ResolveTypeText(fieldDecl.type, 0, where);
            if (use >= 0 && type.kind != TypeKind::kEnum)
                CheckConstant(fieldDecl.constant, m_Program.uses[use], where);
            if (fieldDecl.offset && type.decl->layout != LayoutKind::kExplicit)
                m_Diagnostics.Error(where, "an 'offset' needs an explicit-layout type");
            AddField(type, fieldDecl, use, flags, threadStatic);
        }
        for (size_t i = 0; i < type.fields.size(); ++i)
            type.fields[i].cppName = MangleName(type.fields[i].name);
        m_FieldCount += static_cast<int32_t>(type.fields.size());

        std::map<std::string, int> overloads;
        for (const MethodDecl& methodDecl : decl.methods)
            ++overloads[methodDecl.name];
        std::map<std::string, int> ordinals;
        for (const MethodDecl& methodDecl : decl.methods)
        {
            const std::string where = type.fullName + "::" + methodDecl.name;
            ResolvedMethod method;
            method.decl = &methodDecl;
            method.name = methodDecl.name;
            method.declaringType = index;
            method.definitionIndex = static_cast<int32_t>(m_Program.methods.size());
            method.flags = MethodFlags(type, methodDecl, where, &method.iflags, &method.isOverride);
            method.token = 0x06000000u | static_cast<uint32_t>(++m_MethodTokens[type.assembly]);
            if (!methodDecl.genericParameters.empty())
                method.genericContainer =
                    AddGenericContainer(method.definitionIndex, true, methodDecl.genericParameters, where);
            m_Scope.methodContainer = method.genericContainer;
            method.returnUse = ResolveTypeText(methodDecl.returnType, 0, where + " return");
            method.parameterStart = m_ParameterCount;
            std::string parameterText;
            for (const ParameterDecl& parameterDecl : methodDecl.parameters)
            {
                ResolvedParameter parameter;
                parameter.name = parameterDecl.name;
                for (const std::string& attribute : parameterDecl.attributes)
                {
                    if (attribute == "in")
                        parameter.attrs |= 0x1;
                    else if (attribute == "out")
                        parameter.attrs |= 0x2;
                    else if (attribute == "optional")
                        parameter.attrs |= 0x10;
                    else
                        m_Diagnostics.Error(where, "unknown parameter attribute '" + attribute + "'");
                }
                parameter.typeUse = ResolveTypeText(parameterDecl.type, parameter.attrs, where + " " + parameter.name);
                parameter.token = 0x08000000u | static_cast<uint32_t>(++m_ParameterTokens[type.assembly]);
                if (parameter.typeUse >= 0)
                    parameterText += (parameterText.empty() ? "" : ",") + DisplayNameOfUse(m_Program, parameter.typeUse);
                method.parameters.push_back(parameter);
            }
            if (method.parameters.size() > 255)
                m_Diagnostics.Error(where, "has more parameters than a method record can hold");
            m_ParameterCount += static_cast<int32_t>(method.parameters.size());
            method.signatureKey = method.name + "(" + parameterText + ")" +
                                  (method.returnUse >= 0 ? DisplayNameOfUse(m_Program, method.returnUse) : "");
            m_Scope.methodContainer = -1;
            // Generic code exists per instance: its bodies are listed in "genericMethodInstances".
            const bool generic = type.IsGeneric() || method.genericContainer >= 0;
            if (generic && methodDecl.body)
                m_Diagnostics.Error(where, "a method of a generic type or a generic method has no body of its own; "
                                           "declare its instances' bodies in 'genericMethodInstances'");
            if (generic && (method.iflags & 0x1000) != 0)
                m_Diagnostics.Error(where, "an internal call cannot be generic");
            // An internal call's code is its generated wrapper, which carries the body's symbol.
            const bool hasCode = (method.flags & kMethodAbstract) == 0 && !methodDecl.noBody && !generic;
            if (hasCode)
            {
                method.symbol = methodDecl.body.value_or(
                    type.cppName + "_" + MangleName(method.name) +
                    (overloads[method.name] > 1 ? "_" + std::to_string(ordinals[method.name]) : ""));
                method.methodPointerIndex = static_cast<int32_t>(m_Program.methodPointers.size());
                m_Program.methodPointers.push_back(method.definitionIndex);
            }
            ++ordinals[method.name];
            m_Program.methods.push_back(MethodLocation{index, static_cast<int32_t>(type.methods.size())});
            type.methods.push_back(method);
        }
        for (size_t i = 0; i < type.methods.size(); ++i)
            for (size_t j = 0; j < i; ++j)
                if (type.methods[i].signatureKey == type.methods[j].signatureKey)
                    m_Diagnostics.Error(type.fullName + "::" + type.methods[i].name, "is declared twice");

        for (const PropertyDecl& property : decl.properties)
        {
            ResolvedProperty resolved;
            resolved.name = property.name;
            resolved.getter = FindAccessor(type, property.name, property.getter);
            resolved.setter = FindAccessor(type, property.name, property.setter);
            resolved.token = 0x17000000u | static_cast<uint32_t>(type.properties.size() + m_PropertyCount + 1);
            resolved.customAttributeDecls = property.customAttributes;
            type.properties.push_back(resolved);
        }
        for (const EventDecl& event : decl.events)
        {
            ResolvedEvent resolved;
            resolved.name = event.name;
            resolved.typeUse = ResolveTypeText(event.type, 0, type.fullName + "::" + event.name);
            resolved.add = FindAccessor(type, event.name, event.add);
            resolved.remove = FindAccessor(type, event.name, event.remove);
            resolved.raise = FindAccessor(type, event.name, event.raise);
            resolved.token = 0x14000000u | static_cast<uint32_t>(type.events.size() + m_EventCount + 1);
            type.events.push_back(resolved);
        }
        m_PropertyCount += static_cast<int32_t>(decl.properties.size());
        m_EventCount += static_cast<int32_t>(decl.events.size());
        m_Scope = Scope{};
        if (type.fields.size() > 0xffff || type.methods.size() > 0xffff)
            m_Diagnostics.Error(type.fullName, "has more members than a class record can count");
    }

    int32_t FindAccessor(const ResolvedType& type, const std::string& member, const std::string& accessor)
    {
        if (accessor.empty())
            return -1;
        for (size_t i = 0; i < type.methods.size(); ++i)
            if (type.methods[i].name == accessor)
                return static_cast<int32_t>(i);
        m_Diagnostics.Error(type.fullName + "::" + member, "names the accessor '" + accessor + "', which the type lacks");
        return -1;
    }

    void FinishTypeBits(ResolvedType& type)
    {
        static const uint8_t kPackingCodes[] = {0, 1, 2, 0, 3, 0, 0, 0, 4};
        uint32_t code = 0;
        if (type.packing >= 1 && type.packing <= 8)
            code = kPackingCodes[type.packing];
        else if (type.packing == 16)
            code = 5;
        else if (type.packing == 32)
            code = 6;
        else if (type.packing == 64)
            code = 7;
        else if (type.packing == 128)
            code = 8;
        type.bitfield |= code << kTypeDefPackingShift;
        for (const ResolvedMethod& method : type.methods)
            if (method.name == ".cctor")
                type.bitfield |= kTypeDefHasTypeInitializer;
        // A finaliser is an override of Finalize somewhere below System.Object.
        for (int32_t current = type.definitionIndex; current >= 0; current = m_Program.types[current].parent)
        {
            const ResolvedType& ancestor = m_Program.types[current];
            if (ancestor.fullName == "System.Object")
                break;
            for (const ResolvedMethod& method : ancestor.methods)
                if (method.name == "Finalize" && method.parameters.empty() && (method.flags & kMethodVirtual) != 0)
                    type.bitfield |= kTypeDefHasFinalizer;
        }
    }

    // ---- method references, entry points, usages ----

    // A method as generated code names it: a definition, or a method specification when its type is a generic
    // instance or the method is instantiated.
    struct MethodTarget
    {
        int32_t method = -1;
        int32_t classInst = -1;
        int32_t methodInst = -1;
        int32_t typeUse = -1;
        bool IsSpec() const { return classInst >= 0 || methodInst >= 0; }
    };

    MethodTarget ResolveMethodTarget(const std::string& text, const std::string& where)
    {
        std::string error;
        const std::optional<MethodReference> reference = ParseMethodReference(text, &error);
        if (!reference)
        {
            m_Diagnostics.Error(where, error);
            return {};
        }
        MethodTarget target;
        target.typeUse = ResolveTypeText(reference->typeText, 0, where);
        const int32_t typeIndex = DefinitionOfUse(m_Program, target.typeUse);
        if (typeIndex < 0)
        {
            if (target.typeUse >= 0)
                m_Diagnostics.Error(where, "'" + reference->typeText + "' in '" + text + "' has no methods");
            return {};
        }
        if (const std::vector<int32_t>* arguments = ClassArgumentsOfUse(m_Program, target.typeUse))
            target.classInst = InternGenericInst(m_Program, *arguments);
        int32_t found = -1;
        int matches = 0;
        for (const ResolvedMethod& method : m_Program.types[typeIndex].methods)
        {
            if (method.name != reference->name)
                continue;
            if (reference->parameters)
            {
                // Parameter types as the definition spells them, or with the type's arguments substituted.
                const std::string& parameters = *reference->parameters;
                const std::string inflated = SignatureKeyIn(m_Program, method, target.classInst);
                if (method.signatureKey.compare(method.name.size(), parameters.size(), parameters) != 0 &&
                    inflated.compare(method.name.size(), parameters.size(), parameters) != 0)
                    continue;
            }
            found = method.definitionIndex;
            ++matches;
        }
        if (matches != 1)
        {
            m_Diagnostics.Error(where, matches == 0 ? "no method matches '" + text + "'"
                                                    : "'" + text + "' is overloaded; give the parameter types");
            return {};
        }
        const ResolvedMethod& method = m_Program.Method(found);
        const int32_t container = method.genericContainer;
        const size_t expected = container >= 0 ? static_cast<size_t>(m_Program.genericContainers[container].count) : 0;
        if (reference->methodArguments.size() != expected)
        {
            m_Diagnostics.Error(where, "'" + text + "': the method takes " + std::to_string(expected) +
                                           " type argument" + (expected == 1 ? "" : "s") + ", not " +
                                           std::to_string(reference->methodArguments.size()));
            return {};
        }
        if (expected > 0)
        {
            std::vector<int32_t> arguments;
            for (const std::string& argumentText : reference->methodArguments)
            {
                const int32_t argument = ResolveTypeText(argumentText, 0, where);
                if (argument < 0)
                    return {};
                if (m_Program.uses[argument].byRef)
                {
                    m_Diagnostics.Error(where, "a type argument cannot be by reference");
                    return {};
                }
                arguments.push_back(argument);
            }
            target.methodInst = InternGenericInst(m_Program, arguments);
        }
        target.method = found;
        return target;
    }

    // A plain method definition (entry points).
    int32_t ResolveMethodReference(const std::string& text, const std::string& where)
    {
        const MethodTarget target = ResolveMethodTarget(text, where);
        if (target.method >= 0 && target.IsSpec())
        {
            m_Diagnostics.Error(where, "'" + text + "' must name a method that is not generic");
            return -1;
        }
        return target.method;
    }

    void ResolveEntryPoints()
    {
        for (size_t a = 0; a < m_Program.assemblies.size(); ++a)
            if (!m_Program.assemblies[a].entryPoint.empty())
                m_Program.resolvedAssemblies[a].entryPoint =
                    ResolveMethodReference(m_Program.assemblies[a].entryPoint, m_Program.assemblies[a].sourcePath);
    }

    // Slot names are canonical (from the resolved item, not from how a declaration spelt it), so two spellings of one
    // item share a slot and its name, and no name depends on which declaration came first. Two items that would get
    // one name are an error rather than a silent "_2".
    uint32_t Slot(EncodedIndexKind kind, uint32_t index, const std::string& name, const std::string& cppType,
                  const std::string& description, const std::string& where, const std::string& member,
                  int32_t assembly = -1)
    {
        const uint32_t source = EncodeIndex(kind, index);
        auto it = m_SlotsBySource.find({source, assembly});
        if (it != m_SlotsBySource.end())
            return it->second;
        auto [named, fresh] = m_SlotNames.emplace(name, description);
        if (!fresh)
            m_Diagnostics.Error(where, "usage slot name '" + name + "' would name both " + named->second + " and " +
                                           description);
        UsageSlot slot;
        slot.kind = kind;
        slot.source = source;
        slot.cppName = name;
        slot.cppType = cppType;
        slot.description = description;
        slot.memberName = member;
        const uint32_t slotIndex = static_cast<uint32_t>(m_Program.slots.size());
        m_Program.slots.push_back(slot);
        m_SlotsBySource.emplace(std::make_pair(source, assembly), slotIndex);
        return slotIndex;
    }

    // The canonical name of a method as slots and call stubs spell it: the declaring type (or instance), the method,
    // the method's own type arguments, and the parameter types when the type overloads the name.
    std::string CanonicalMethodName(const MethodTarget& target, bool shortTypeName = false)
    {
        const ResolvedMethod& method = m_Program.Method(target.method);
        const ResolvedType& type = m_Program.types[method.declaringType];
        std::string name = shortTypeName ? MangleName(type.name) : type.cppName;
        if (target.classInst >= 0)
            name = CanonicalCppNameOfUse(m_Program, GenericInstanceUse(m_Program, method.declaringType, target.classInst));
        name += "_" + MangleName(method.name);
        if (target.methodInst >= 0)
            for (int32_t argument : m_Program.genericInsts[target.methodInst].arguments)
                name += "_" + CanonicalCppNameOfUse(m_Program, argument);
        int32_t sameName = 0;
        for (const ResolvedMethod& other : type.methods)
            sameName += other.name == method.name ? 1 : 0;
        if (sameName > 1)
        {
            for (const ResolvedParameter& parameter : method.parameters)
                name += "_" + CanonicalCppNameOfUse(m_Program, parameter.typeUse);
            if (method.parameters.empty())
                name += "_Void";
        }
        return name;
    }

    // What a usage accessor calls a slot of this use: the type's own name without its namespace ("Shape",
    // "Shape_Array"), the canonical name for anything else.
    std::string ShortName(int32_t use) const
    {
        const TypeUse& typeUse = m_Program.uses[use];
        if (typeUse.byRef || typeUse.genericClass >= 0 || typeUse.genericParameter >= 0)
            return CanonicalCppNameOfUse(m_Program, use);
        if (typeUse.elementType == kElementSzArray)
            return ShortName(typeUse.elementUse) + "_Array";
        if ((typeUse.elementType == kElementClass || typeUse.elementType == kElementValueType) &&
            typeUse.elementUse < 0 && typeUse.typeDefinition >= 0)
            return MangleName(m_Program.types[typeUse.typeDefinition].name);
        return CanonicalCppNameOfUse(m_Program, use);
    }

    // Literal slots belong to the assembly that uses them and are named by their text: adding a literal anywhere
    // renames nothing. Text that does not survive as a C++ name, or is long, keeps a hash of itself for uniqueness.
    static std::string LiteralSlotName(const std::string& assembly, const std::string& text)
    {
        const std::string mangled = MangleName(text.substr(0, 24));
        std::string name = "CorvanString_" + MangleName(assembly) + "_" + mangled;
        if (mangled != text)
        {
            uint32_t hash = 2166136261u;
            for (unsigned char c : text)
                hash = (hash ^ c) * 16777619u;
            char suffix[16];
            snprintf(suffix, sizeof(suffix), "_%08x", hash);
            name += suffix;
        }
        return name;
    }

    // The shape a type takes in an unresolved-call stub's signature (what decides how it is passed): -1 when the
    // stub could not be written (a value-type generic instance, whose struct only some headers have).
    int32_t ReducedUse(int32_t use, int32_t objectUse, int32_t sbyteUse, int32_t int16Use)
    {
        if (use < 0)
            return use;
        const TypeUse& typeUse = m_Program.uses[use];
        if (typeUse.byRef)
            return objectUse;
        if (typeUse.elementType == kElementValueType && m_Program.types[typeUse.typeDefinition].kind == TypeKind::kEnum)
            return ReducedUse(m_Program.types[typeUse.typeDefinition].underlyingUse, objectUse, sbyteUse, int16Use);
        switch (typeUse.elementType)
        {
            case kElementBoolean: return sbyteUse;
            case kElementChar: return int16Use;
            case kElementString: case kElementClass: case kElementArray: case kElementObject: case kElementSzArray:
                return objectUse;
            case kElementGenericInst:
                return m_Program.types[typeUse.typeDefinition].IsValueType() ? -2 : objectUse;
            case kElementVar: case kElementMVar: return -2;
            default:
            {
                TypeUse plain = typeUse;
                plain.attrs = 0;
                return InternUse(m_Program, plain);
            }
        }
    }

    // One stub per distinct reduced signature of the virtual methods of the closed generic class instances: the
    // slots of an instance whose method has no code take the stub of its shape.
    void CollectUnresolvedCallSignatures()
    {
        const int32_t objectUse = ResolveTypeText("object", 0, "unresolved calls");
        const int32_t sbyteUse = ResolveTypeText("int8", 0, "unresolved calls");
        const int32_t int16Use = ResolveTypeText("int16", 0, "unresolved calls");
        if (objectUse < 0 || sbyteUse < 0 || int16Use < 0)
            return;
        std::set<std::vector<int32_t>> seen;
        for (size_t g = 0; g < m_Program.genericClasses.size(); ++g)
        {
            const GenericClass record = m_Program.genericClasses[g];
            const ResolvedType& definition = m_Program.types[record.typeDefinition];
            if (record.open || definition.IsInterface())
                continue;
            const std::vector<int32_t> arguments = m_Program.genericInsts[record.classInst].arguments;
            for (size_t m = 0; m < definition.methods.size(); ++m)
            {
                const ResolvedMethod method = m_Program.types[record.typeDefinition].methods[m];
                if (method.slot == 0xffff || (method.flags & 0x0010) != 0 || method.genericContainer >= 0)
                    continue;
                std::vector<int32_t> signature;
                bool writable = true;
                auto add = [&](int32_t use) {
                    const int32_t reduced = use < 0 ? -1 : ReducedUse(InflateUse(m_Program, use, &arguments, nullptr),
                                                                    objectUse, sbyteUse, int16Use);
                    writable = writable && reduced != -2;
                    signature.push_back(reduced);
                };
                add(method.returnUse);
                for (const ResolvedParameter& parameter : method.parameters)
                    add(parameter.typeUse);
                if (writable && seen.insert(signature).second)
                    m_Program.unresolvedCalls.push_back(signature);
            }
        }
    }

    // Bodies metagen writes itself: a parameterless constructor that only runs its parent's (the managed interface's
    // constructors), the members of delegate types, and auto-property accessors.
    void ResolveGeneratedBodies()
    {
        for (ResolvedType& type : m_Program.types)
            for (ResolvedMethod& method : type.methods)
            {
                if (!method.decl->generated)
                    continue;
                const std::string where = type.fullName + "::" + method.name;
                if (method.symbol.empty() || method.decl->body || !method.decl->uses.Empty() || type.IsGeneric() ||
                    type.kind != TypeKind::kClass)
                {
                    m_Diagnostics.Error(where, "a generated body belongs to a method with code of a class that is not "
                                               "generic, and has no 'body' or 'uses' of its own");
                    continue;
                }
                const bool isStatic = (method.flags & 0x0010) != 0;
                if (!method.decl->autoPropertyField.empty())
                    ResolveAutoAccessor(type, method, where);
                else if (!method.decl->releases.empty())
                    ResolveFinalizer(type, method, where);
                else if (IsDelegateType(type))
                    ResolveDelegateMember(method, where);
                else if (method.name == ".ctor" && !isStatic && method.parameters.empty())
                    ResolveConstructorChain(type, method, where);
                else
                    m_Diagnostics.Error(where, "only a parameterless instance constructor, the members of a delegate "
                                               "type and auto-property accessors can be generated");
                method.generatedBody = method.generated != ResolvedMethod::Generated::kNone;
            }
    }

    // Finalizers of classes that own native memory: the release inside a protected region, then, whether or not it
    // raised, the base class's finalizer, then the release's exception again.
    void ResolveFinalizer(const ResolvedType& type, ResolvedMethod& method, const std::string& where)
    {
        if (method.name != "Finalize" || !method.parameters.empty() || !method.isOverride)
        {
            m_Diagnostics.Error(where, "'releases' belongs to a generated 'Finalize' override without parameters");
            return;
        }
        for (const ResolvedMethod& candidate : type.methods)
            if (candidate.name == method.decl->releases && candidate.parameters.empty() &&
                (candidate.flags & 0x0010) == 0 && !candidate.symbol.empty())
                method.release = candidate.definitionIndex;
        if (method.release == 0)
        {
            m_Diagnostics.Error(where, "releases '" + method.decl->releases +
                                           "', which is no instance method of the type without parameters with code");
            return;
        }
        for (int32_t ancestor = type.parent; ancestor >= 0 && method.baseConstructor == 0;
             ancestor = m_Program.types[ancestor].parent)
            for (const ResolvedMethod& candidate : m_Program.types[ancestor].methods)
                if (candidate.name == "Finalize" && candidate.parameters.empty() && !candidate.symbol.empty())
                    method.baseConstructor = candidate.definitionIndex;
        if (method.baseConstructor == 0)
        {
            m_Diagnostics.Error(where, "no base class has a Finalize with code to call");
            return;
        }
        method.generated = ResolvedMethod::Generated::kFinalizer;
    }

    bool IsDelegateType(const ResolvedType& type) const
    {
        return type.parent >= 0 && m_Program.types[type.parent].fullName == "System.MulticastDelegate";
    }

    void ResolveConstructorChain(const ResolvedType& type, ResolvedMethod& method, const std::string& where)
    {
        method.generated = ResolvedMethod::Generated::kConstructorChain;
        if (type.parent < 0)
            return;
        const ResolvedType& parent = m_Program.types[type.parent];
        for (const ResolvedMethod& candidate : parent.methods)
            if (candidate.name == ".ctor" && candidate.parameters.empty() && (candidate.flags & 0x0010) == 0)
                method.baseConstructor = candidate.definitionIndex;
        if (method.baseConstructor == 0 || m_Program.Method(method.baseConstructor).symbol.empty())
            m_Diagnostics.Error(where, "the generated constructor calls the parameterless constructor of " +
                                           parent.fullName + ", which has none with code");
    }

    void ResolveDelegateMember(ResolvedMethod& method, const std::string& where)
    {
        using Generated = ResolvedMethod::Generated;
        auto named = [&](size_t index, const char* type) {
            return index < method.parameters.size() &&
                   DisplayNameOfUse(m_Program, method.parameters[index].typeUse) == type;
        };
        for (const ResolvedParameter& parameter : method.parameters)
            if (m_Program.uses[parameter.typeUse].byRef)
            {
                m_Diagnostics.Error(where, "delegate members with by-reference parameters are written by hand");
                return;
            }
        const size_t count = method.parameters.size();
        if (method.name == ".ctor" && count == 2 && named(0, "object") && named(1, "intptr"))
            method.generated = Generated::kDelegateConstructor;
        else if (method.name == "Invoke")
            method.generated = Generated::kDelegateInvoke;
        else if (method.name == "BeginInvoke" && count >= 2 && named(count - 2, "System.AsyncCallback") &&
                 named(count - 1, "object"))
            method.generated = Generated::kDelegateBeginInvoke;
        else if (method.name == "EndInvoke" && count == 1 && named(0, "System.IAsyncResult"))
            method.generated = Generated::kDelegateEndInvoke;
        else
            m_Diagnostics.Error(where, "a delegate type's generated members are .ctor(object, intptr), Invoke, "
                                       "BeginInvoke(..., System.AsyncCallback, object) and EndInvoke(System.IAsyncResult)");
    }

    void ResolveAutoAccessor(const ResolvedType& type, ResolvedMethod& method, const std::string& where)
    {
        for (const ResolvedField& field : type.fields)
            if (field.name == method.decl->autoPropertyField)
            {
                method.generated = method.parameters.empty() ? ResolvedMethod::Generated::kAutoGet
                                                             : ResolvedMethod::Generated::kAutoSet;
                method.fieldOffset = field.blockOffset;
                return;
            }
        m_Diagnostics.Error(where, "the auto-property has no backing field");
    }

    void ResolveUsages()
    {
        for (size_t m = 1; m < m_Program.methods.size(); ++m)
        {
            const MethodLocation location = m_Program.methods[m];
            ResolvedType& owner = m_Program.types[location.type];
            ResolvedMethod& method = owner.methods[location.local];
            const UsageDecl& uses = method.decl->uses;
            if (uses.Empty())
                continue;
            m_Scope = ScopeOf(location.type, method.genericContainer);
            const std::string where = owner.fullName + "::" + method.name + " uses";
            UsageList list;
            auto add = [&](uint32_t slot) {
                list.pairs.emplace_back(slot, m_Program.slots[slot].source);
            };
            for (const std::string& text : uses.classes)
            {
                const int32_t use = ResolveTypeText(text, 0, where);
                if (use >= 0)
                    add(Slot(kEncodedClass, static_cast<uint32_t>(use), "CorvanClass_" + CanonicalCppNameOfUse(m_Program, use),
                             "VmClassRecord*", "class " + DisplayNameOfUse(m_Program, use), where, ShortName(use)));
            }
            for (const std::string& text : uses.types)
            {
                const int32_t use = ResolveTypeText(text, 0, where);
                if (use >= 0)
                    add(Slot(kEncodedType, static_cast<uint32_t>(use), "CorvanType_" + CanonicalCppNameOfUse(m_Program, use),
                             "const TypeDescriptor*", "type " + DisplayNameOfUse(m_Program, use), where,
                             ShortName(use) + "Type"));
            }
            for (const std::string& text : uses.methods)
            {
                const MethodTarget target = ResolveMethodTarget(text, where);
                if (target.method < 0)
                    continue;
                const std::string name = "CorvanMethod_" + CanonicalMethodName(target);
                const std::string member = CanonicalMethodName(target, true);
                if (target.IsSpec())
                {
                    const int32_t spec = InternMethodSpec(m_Program, target.method, target.classInst, target.methodInst);
                    add(Slot(kEncodedMethodSpec, static_cast<uint32_t>(spec), name, "const VmMethodRecord*",
                             "method " + text, where, member));
                    continue;
                }
                add(Slot(kEncodedMethodDefinition, static_cast<uint32_t>(target.method), name, "const VmMethodRecord*",
                         "method " + text, where, member));
            }
            for (const std::string& text : uses.fields)
            {
                const size_t separator = text.rfind("::");
                const int32_t typeUse =
                    separator == std::string::npos ? -1 : ResolveTypeText(text.substr(0, separator), 0, where);
                const int32_t typeIndex = DefinitionOfUse(m_Program, typeUse);
                int32_t position = -1;
                if (typeIndex >= 0)
                    for (size_t f = 0; f < m_Program.types[typeIndex].fields.size(); ++f)
                        if (m_Program.types[typeIndex].fields[f].name == text.substr(separator + 2))
                            position = static_cast<int32_t>(f);
                if (position < 0)
                {
                    m_Diagnostics.Error(where, "no field matches '" + text + "'");
                    continue;
                }
                const FieldRef ref{typeUse, position};
                auto [it, inserted] = m_FieldRefs.emplace(std::make_pair(ref.typeUse, ref.fieldPosition),
                                                          static_cast<uint32_t>(m_Program.fieldRefs.size()));
                if (inserted)
                    m_Program.fieldRefs.push_back(ref);
                add(Slot(kEncodedFieldRef, it->second,
                         "CorvanField_" + CanonicalCppNameOfUse(m_Program, typeUse) + "_" +
                             MangleName(text.substr(separator + 2)),
                         "VmFieldRecord*", "field " + text, where,
                         ShortName(typeUse) + "_" + MangleName(text.substr(separator + 2))));
            }
            for (const std::string& text : uses.strings)
            {
                auto [it, inserted] =
                    m_Literals.emplace(text, static_cast<uint32_t>(m_Program.literals.size()));
                if (inserted)
                    m_Program.literals.push_back(text);
                const std::string& assembly = m_Program.assemblies[owner.assembly].name;
                add(Slot(kEncodedStringLiteral, it->second, LiteralSlotName(assembly, text), "ManagedStringHeader*",
                         LiteralComment(text) + " of " + assembly, where, "Str_" + MangleName(text.substr(0, 24)),
                         owner.assembly));
            }
            method.usageListId = static_cast<int32_t>(m_Program.usageLists.size());
            m_Program.usageLists.push_back(list);
            m_Scope = Scope{};
        }
        // Interface call stubs find the interface's class through a usage list of their own.
        for (ResolvedType& type : m_Program.types)
        {
            if (!type.IsInterface() || type.IsGeneric() || type.methods.empty())
                continue;
            const uint32_t slot = Slot(kEncodedClass, static_cast<uint32_t>(type.byvalUse),
                                       "CorvanClass_" + CanonicalCppNameOfUse(m_Program, type.byvalUse),
                                       "VmClassRecord*", "class " + type.fullName, type.fullName, ShortName(type.byvalUse));
            UsageList list;
            list.pairs.emplace_back(slot, m_Program.slots[slot].source);
            type.interfaceUsageListId = static_cast<int32_t>(m_Program.usageLists.size());
            type.interfaceSlot = slot;
            m_Program.usageLists.push_back(list);
        }
        AssignUsageListBases();
    }

    // Usage lists are numbered program-wide, the methods' first and the interfaces' after them, each kind assembly
    // by assembly in image order. A generated header names a list by its place among its own assembly's lists of
    // that kind, added to the assembly's base, which only the program's registration defines: so the header is the
    // same in every program that holds the assembly.
    void AssignUsageListBases()
    {
        const size_t count = m_Program.assemblies.size();
        std::vector<int32_t> methodLists(count, 0), interfaceLists(count, 0);
        for (const ResolvedType& type : m_Program.types)
        {
            for (const ResolvedMethod& method : type.methods)
                methodLists[type.assembly] += method.usageListId >= 0 ? 1 : 0;
            interfaceLists[type.assembly] += type.interfaceUsageListId >= 0 ? 1 : 0;
        }
        int32_t methodBase = 0;
        int32_t interfaceBase = 0;
        for (size_t a = 0; a < count; ++a)
            interfaceBase += methodLists[a];
        for (size_t a = 0; a < count; ++a)
        {
            m_Program.resolvedAssemblies[a].methodUsageListBase = methodBase;
            m_Program.resolvedAssemblies[a].interfaceUsageListBase = interfaceBase;
            methodBase += methodLists[a];
            interfaceBase += interfaceLists[a];
        }
        for (const ResolvedType& type : m_Program.types)
        {
            const ResolvedAssembly& assembly = m_Program.resolvedAssemblies[type.assembly];
            for (const ResolvedMethod& method : type.methods)
                if (method.usageListId >= 0 && (method.usageListId < assembly.methodUsageListBase ||
                                                method.usageListId >= assembly.methodUsageListBase + methodLists[type.assembly]))
                    m_Diagnostics.Error(type.fullName + "::" + method.name, "internal: usage list outside its assembly's range");
            if (type.interfaceUsageListId >= 0 &&
                (type.interfaceUsageListId < assembly.interfaceUsageListBase ||
                 type.interfaceUsageListId >= assembly.interfaceUsageListBase + interfaceLists[type.assembly]))
                m_Diagnostics.Error(type.fullName, "internal: interface usage list outside its assembly's range");
        }
    }

    // ---- generic context tables, generic method code, encoded vtables ----

    void AppendRgctx(const std::vector<RgctxDecl>& entries, const std::string& where, int32_t* start, int32_t* count)
    {
        if (entries.empty())
            return;
        *start = static_cast<int32_t>(m_Program.rgctxEntries.size());
        *count = static_cast<int32_t>(entries.size());
        for (const RgctxDecl& entry : entries)
        {
            RgctxEntry resolved;
            resolved.kind = static_cast<int32_t>(entry.kind);
            if (entry.kind == RgctxDecl::Kind::kMethod)
            {
                const MethodTarget target = ResolveMethodTarget(entry.text, where);
                if (target.method >= 0 && !target.IsSpec())
                    m_Diagnostics.Error(where, "the rgctx method '" + entry.text +
                                                   "' must be a generic method instance or a method of a generic type instance");
                else if (target.method >= 0)
                    resolved.data = InternMethodSpec(m_Program, target.method, target.classInst, target.methodInst);
            }
            else
            {
                resolved.data = ResolveTypeText(entry.text, 0, where);
                if (resolved.data >= 0 && entry.kind == RgctxDecl::Kind::kClass &&
                    (m_Program.uses[resolved.data].elementType == kElementPtr || m_Program.uses[resolved.data].byRef))
                    m_Diagnostics.Error(where, "the rgctx class '" + entry.text + "' is not a class");
            }
            m_Program.rgctxEntries.push_back(resolved);
        }
    }

    void ResolveRgctx()
    {
        for (size_t t = 0; t < m_Program.types.size(); ++t)
        {
            ResolvedType& type = m_Program.types[t];
            const std::string where = type.fullName + " rgctx";
            if (!type.decl->rgctx.empty() && !type.IsGeneric())
                m_Diagnostics.Error(where, "only generic types have generic context entries");
            m_Scope = ScopeOf(static_cast<int32_t>(t));
            AppendRgctx(type.decl->rgctx, where, &type.rgctxStart, &type.rgctxCount);
            for (ResolvedMethod& method : type.methods)
            {
                const std::string methodWhere = type.fullName + "::" + method.name + " rgctx";
                if (!method.decl->rgctx.empty() && method.genericContainer < 0)
                    m_Diagnostics.Error(methodWhere, "only generic methods have generic context entries");
                m_Scope = ScopeOf(static_cast<int32_t>(t), method.genericContainer);
                AppendRgctx(method.decl->rgctx, methodWhere, &method.rgctxStart, &method.rgctxCount);
            }
        }
        m_Scope = Scope{};
    }

    void ResolveGenericMethodInstances()
    {
        std::set<int32_t> seen;
        for (size_t a = 0; a < m_Program.assemblies.size(); ++a)
            for (const GenericMethodInstanceDecl& decl : m_Program.assemblies[a].genericMethodInstances)
            {
                const std::string where = m_Program.assemblies[a].sourcePath + " genericMethodInstances " + decl.method;
                const MethodTarget target = ResolveMethodTarget(decl.method, where);
                if (target.method < 0)
                    continue;
                if (!target.IsSpec())
                {
                    m_Diagnostics.Error(where, "names a method that is not generic; its code is its 'body'");
                    continue;
                }
                const int32_t spec = InternMethodSpec(m_Program, target.method, target.classInst, target.methodInst);
                const MethodSpec& record = m_Program.methodSpecs[spec];
                bool open = false;
                for (int32_t inst : {record.classInst, record.methodInst})
                    if (inst >= 0)
                        for (int32_t argument : m_Program.genericInsts[inst].arguments)
                            open = open || IsOpenUse(m_Program, argument);
                if (open)
                    m_Diagnostics.Error(where, "an instance with code takes no generic parameters as arguments");
                const ResolvedMethod& method = m_Program.Method(target.method);
                if ((method.flags & kMethodAbstract) != 0)
                    m_Diagnostics.Error(where, "an abstract method has no code");
                if (decl.body.empty() || MangleName(decl.body) != decl.body)
                    m_Diagnostics.Error(where, "the body must be a C++ identifier");
                if (!seen.insert(spec).second)
                    m_Diagnostics.Error(where, "is declared twice");
                GenericMethodInstance instance;
                instance.assembly = static_cast<int32_t>(a);
                instance.methodSpec = spec;
                instance.pointerIndex = static_cast<int32_t>(m_Program.genericMethodInstances.size());
                instance.symbol = decl.body;
                const std::vector<int32_t> classArgs =
                    record.classInst >= 0 ? m_Program.genericInsts[record.classInst].arguments : std::vector<int32_t>{};
                const std::vector<int32_t> methodArgs =
                    record.methodInst >= 0 ? m_Program.genericInsts[record.methodInst].arguments : std::vector<int32_t>{};
                if ((method.flags & kMethodStatic) == 0)
                    instance.receiverUse = target.typeUse;
                for (const ResolvedParameter& parameter : method.parameters)
                    instance.parameterUses.push_back(InflateUse(m_Program, parameter.typeUse, &classArgs, &methodArgs));
                instance.returnUse = InflateUse(m_Program, method.returnUse, &classArgs, &methodArgs);
                m_Program.genericMethodInstances.push_back(instance);
            }
        ExpandTypeInstances(seen);
    }

    // A reference argument shares the `object` instance's code (the runtime's sharing rule), so an instance is
    // expanded over its arguments with every reference replaced by `object`.
    bool IsReferenceArgument(int32_t use) const
    {
        const TypeUse& typeUse = m_Program.uses[use];
        switch (typeUse.elementType)
        {
            case kElementString:
            case kElementObject:
            case kElementSzArray:
            case kElementArray: return true;
            case kElementClass:
            case kElementGenericInst: return !m_Program.types[typeUse.typeDefinition].IsValueType();
            default: return false;
        }
    }

    // The shared form of an argument: a reference becomes `object`, a value-type instance is taken over the shared
    // form of its own arguments (Pair<int32, string> becomes Pair<int32, object>), anything else stays.
    int32_t SharedArgument(int32_t use, int32_t objectUse)
    {
        if (IsReferenceArgument(use))
            return objectUse;
        const TypeUse typeUse = m_Program.uses[use];
        if (typeUse.elementType != kElementGenericInst)
            return use;
        std::vector<int32_t> arguments =
            m_Program.genericInsts[m_Program.genericClasses[typeUse.genericClass].classInst].arguments;
        for (int32_t& argument : arguments)
            argument = SharedArgument(argument, objectUse);
        return GenericInstanceUse(m_Program, typeUse.typeDefinition, InternGenericInst(m_Program, arguments));
    }

    // "instances": each closed instance of a generic type gets one generic method table entry per method of the
    // type, whose entry point metagen writes as a forwarder to the method's template (see the header writer).
    void ExpandTypeInstances(std::set<int32_t>& seen)
    {
        bool any = false;
        for (const AssemblyDecl& assembly : m_Program.assemblies)
            any = any || !assembly.instances.empty();
        if (!any)
            return;  // no use of `object` added to programs that do not need it
        const int32_t objectUse = ResolveTypeText("object", 0, "object");
        // Shared generic classes already expanded, by any assembly: an instance another assembly declares again
        // (List<string> in the game, List<object> in the core library) adds nothing.
        std::map<int32_t, int32_t> expanded;  // shared generic class, the assembly that gave it
        std::set<std::pair<int32_t, int32_t>> instanced;  // (assembly, definition) with an instance line so far
        // What each assembly references so far (its instance lines aside): an instance may be left to an assembly
        // it references, whose entry points every program holding it has, never to one beside it.
        const std::vector<std::set<int32_t>> references = DirectAssemblyReferences(m_Program);
        for (size_t a = 0; a < m_Program.assemblies.size(); ++a)
        {
            const std::set<int32_t> visible = ReferencedAssemblyClosure(references, static_cast<int32_t>(a));
            for (const std::string& text : m_Program.assemblies[a].instances)
            {
                const std::string where = m_Program.assemblies[a].sourcePath + " instances " + text;
                const int32_t use = ResolveTypeText(text, 0, where);
                if (use < 0)
                    continue;
                const TypeUse& typeUse = m_Program.uses[use];
                if (typeUse.elementType != kElementGenericInst || typeUse.byRef)
                {
                    m_Diagnostics.Error(where, "is not an instance of a generic type");
                    continue;
                }
                const int32_t definition = typeUse.typeDefinition;
                const ResolvedType& type = m_Program.types[definition];
                if (type.IsInterface())
                {
                    m_Diagnostics.Error(where, "an interface has no code");
                    continue;
                }
                // Another assembly's type: its templates are the defining assembly's, which must instantiate the
                // type itself at least once (its header then declares the templates this assembly's entry points
                // forward to).
                if (type.assembly != static_cast<int32_t>(a) && !instanced.count({type.assembly, definition}))
                {
                    m_Diagnostics.Error(where, "the assembly that defines '" + type.fullName +
                                                   "' declares no instance of it, so it has no templates");
                    continue;
                }
                instanced.insert({static_cast<int32_t>(a), definition});
                const std::vector<int32_t> arguments = m_Program.genericInsts[m_Program.genericClasses[typeUse.genericClass].classInst].arguments;
                bool open = false;
                std::vector<int32_t> shared;
                for (int32_t argument : arguments)
                {
                    open = open || IsOpenUse(m_Program, argument);
                    shared.push_back(SharedArgument(argument, objectUse));
                }
                if (open)
                {
                    m_Diagnostics.Error(where, "an instance with code takes no generic parameters as arguments");
                    continue;
                }
                const int32_t classInst = InternGenericInst(m_Program, shared);
                const int32_t sharedUse = GenericInstanceUse(m_Program, definition, classInst);
                const auto [given, first] =
                    expanded.emplace(m_Program.uses[sharedUse].genericClass, static_cast<int32_t>(a));
                if (!first)
                {
                    // Another line already gave the shared instance (List<string>, List<object>).
                    if (given->second != static_cast<int32_t>(a) && !visible.count(given->second))
                        m_Diagnostics.Error(where, "its shared instance " + DisplayNameOfUse(m_Program, sharedUse) +
                                                       " is also given by the assembly '" +
                                                       m_Program.assemblies[given->second].name +
                                                       "', which this assembly does not reference: give it in an "
                                                       "assembly both reference");
                    continue;
                }
                std::map<std::string, int> overloads, ordinals;
                for (const ResolvedMethod& method : type.methods)
                    ++overloads[method.name];
                for (const ResolvedMethod& method : type.methods)
                {
                    const std::string suffix = MangleName(method.name) +
                        (overloads[method.name] > 1 ? "_" + std::to_string(ordinals[method.name]) : "");
                    ++ordinals[method.name];
                    // Abstract methods and methods without code have no instances; generic methods are
                    // instantiated per method argument list in "genericMethodInstances".
                    if ((method.flags & kMethodAbstract) != 0 || method.decl->noBody || method.genericContainer >= 0)
                        continue;
                    const int32_t spec = InternMethodSpec(m_Program, method.definitionIndex, classInst, -1);
                    if (!seen.insert(spec).second)
                    {
                        m_Diagnostics.Error(where, "'" + type.fullName + "::" + method.signatureKey +
                                                       "' already has a body in 'genericMethodInstances'");
                        continue;
                    }
                    GenericMethodInstance instance;
                    instance.assembly = static_cast<int32_t>(a);
                    instance.methodSpec = spec;
                    instance.pointerIndex = static_cast<int32_t>(m_Program.genericMethodInstances.size());
                    instance.symbol = GenericInstanceCppName(m_Program, m_Program.uses[sharedUse].genericClass) + "_" + suffix;
                    if ((method.flags & kMethodStatic) == 0)
                        instance.receiverUse = sharedUse;
                    for (const ResolvedParameter& parameter : method.parameters)
                        instance.parameterUses.push_back(InflateUse(m_Program, parameter.typeUse, &shared, nullptr));
                    instance.returnUse = InflateUse(m_Program, method.returnUse, &shared, nullptr);
                    instance.templateDefinition = definition;
                    instance.templateClass = m_Program.uses[sharedUse].genericClass;
                    instance.templateSymbol = type.cppName + "_" + suffix;
                    instance.templateArguments = shared;
                    m_Program.genericMethodInstances.push_back(instance);
                }
            }
        }
    }

    // Slots reached through a generic instance become method specifications of that instance.
    void EncodeVTables()
    {
        for (ResolvedType& type : m_Program.types)
            for (VTableSlot& slot : type.vtable)
            {
                if (slot.method <= 0)
                    slot.encoded = 0;
                else if (slot.classInst < 0)
                    slot.encoded = EncodeIndex(kEncodedMethodDefinition, static_cast<uint32_t>(slot.method));
                else
                    slot.encoded = EncodeIndex(kEncodedMethodSpec, static_cast<uint32_t>(InternMethodSpec(
                                                                      m_Program, slot.method, slot.classInst, -1)));
            }
    }

    Program& m_Program;
    Diagnostics& m_Diagnostics;
    std::map<std::string, int32_t> m_TypesByName;
    std::map<std::string, int32_t> m_TypesByCppName;
    Scope m_Scope;
    std::map<std::pair<uint32_t, int32_t>, uint32_t> m_SlotsBySource;  // (source, assembly for literals)
    std::map<std::string, std::string> m_SlotNames;                 // name, what it names
    std::map<std::pair<int32_t, int32_t>, uint32_t> m_FieldRefs;
    std::map<std::string, uint32_t> m_Literals;
    std::vector<int> m_TypeTokens, m_FieldTokens, m_MethodTokens, m_ParameterTokens;
    int32_t m_FieldCount = 0;
    int32_t m_ParameterCount = 0;
    int32_t m_PropertyCount = 0;
    int32_t m_EventCount = 0;
};
} // namespace

bool BuildProgram(std::vector<AssemblyDecl> assemblies, Program* out, Diagnostics* diagnostics)
{
    *out = Program{};
    out->assemblies = std::move(assemblies);
    Builder(*out, *diagnostics).Run();
    return !diagnostics->HasErrors();
}
} // namespace metagen
