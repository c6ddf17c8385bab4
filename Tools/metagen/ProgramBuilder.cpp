#include "Tools/metagen/ProgramBuilder.h"

#include "Tools/metagen/CppNames.h"

#include "Libraries/libcorvan/include/vm/TypeDescriptor.h"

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

constexpr uint16_t kFieldStatic = 0x0010, kFieldInitOnly = 0x0020, kFieldLiteral = 0x0040, kFieldHasDefault = 0x8000;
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
        for (ResolvedType& type : m_Program.types)
            ResolveInterfaces(type);
        CheckInheritance();
        if (m_Diagnostics.HasErrors())
            return;
        m_Program.methods.push_back(MethodLocation{});  // method definition 0 names no method in encoded indexes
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
        if (decl.packing != 0 && (decl.packing > 128 || (decl.packing & (decl.packing - 1)) != 0))
            m_Diagnostics.Error(type.fullName, "packing must be a power of two up to 128");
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

    int32_t Intern(const TypeUse& use)
    {
        auto [it, inserted] = m_UseIndexes.emplace(use.Key(), static_cast<int32_t>(m_Program.uses.size()));
        if (inserted)
            m_Program.uses.push_back(use);
        return it->second;
    }

    int32_t FindType(const std::string& name) const
    {
        auto it = m_TypesByName.find(name);
        return it == m_TypesByName.end() ? -1 : it->second;
    }

    // "int32", "Ns.Type", "Ns.Outer/Inner", with "[]" and "*" suffixes and one trailing "&".
    int32_t ResolveTypeText(std::string text, uint16_t attrs, const std::string& where)
    {
        bool byRef = false;
        if (!text.empty() && text.back() == '&')
        {
            byRef = true;
            text.pop_back();
        }
        int32_t use = ResolveByValue(text, where);
        if (use < 0)
            return -1;
        if (byRef || attrs != 0)
        {
            TypeUse variant = m_Program.uses[use];
            variant.byRef = byRef;
            variant.attrs = attrs;
            use = Intern(variant);
        }
        return use;
    }

    int32_t ResolveByValue(const std::string& text, const std::string& where)
    {
        if (text.size() > 2 && text.compare(text.size() - 2, 2, "[]") == 0)
        {
            const int32_t element = ResolveByValue(text.substr(0, text.size() - 2), where);
            if (element < 0)
                return -1;
            TypeUse use;
            use.elementType = kElementSzArray;
            use.elementUse = element;
            return Intern(use);
        }
        if (text.size() > 1 && text.back() == '*')
        {
            const int32_t element = ResolveByValue(text.substr(0, text.size() - 1), where);
            if (element < 0)
                return -1;
            TypeUse use;
            use.elementType = kElementPtr;
            use.elementUse = element;
            return Intern(use);
        }
        if (text.find_first_of("[]<>,&") != std::string::npos)
        {
            m_Diagnostics.Error(where, "the type '" + text + "' uses a form this version of the tool does not support");
            return -1;
        }
        if (const PrimitiveName* primitive = FindPrimitive(text))
        {
            TypeUse use;
            use.elementType = primitive->elementType;
            use.typeDefinition = FindType(primitive->systemName);
            return Intern(use);
        }
        const int32_t definition = FindType(text);
        if (definition < 0)
        {
            m_Diagnostics.Error(where, "unknown type '" + text + "'");
            return -1;
        }
        return m_Program.types[definition].byvalUse;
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
    }

    void ResolveInterfaces(ResolvedType& type)
    {
        const TypeDecl& decl = *type.decl;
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
            type.parent = FindType(parentName);
            if (type.parent < 0 && !defaulted)
                m_Diagnostics.Error(type.fullName, "unknown parent type '" + parentName + "'");
            else if (type.parent >= 0 && m_Program.types[type.parent].IsInterface())
                m_Diagnostics.Error(type.fullName, "cannot derive from the interface '" + parentName + "'");
            if (type.IsInterface() && decl.parent)
                m_Diagnostics.Error(type.fullName, "an interface has no parent type");
        }
        for (const std::string& name : decl.interfaces)
        {
            const int32_t interfaceIndex = FindType(name);
            if (interfaceIndex < 0 || !m_Program.types[interfaceIndex].IsInterface())
            {
                m_Diagnostics.Error(type.fullName, "'" + name + "' is not a declared interface");
                continue;
            }
            AddInterface(type, interfaceIndex, 0);
        }
    }

    void AddInterface(ResolvedType& type, int32_t interfaceIndex, int depth)
    {
        if (depth > 64)
        {
            m_Diagnostics.Error(type.fullName, "its interfaces inherit from each other in a cycle");
            return;
        }
        for (int32_t existing : type.interfaces)
            if (existing == interfaceIndex)
                return;
        type.interfaces.push_back(interfaceIndex);
        const ResolvedType& interfaceType = m_Program.types[interfaceIndex];
        for (const std::string& name : interfaceType.decl->interfaces)
        {
            const int32_t inherited = FindType(name);
            if (inherited >= 0 && m_Program.types[inherited].IsInterface())
                AddInterface(type, inherited, depth + 1);
        }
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
        field.explicitOffset = decl.offset;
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
            const bool hasCode = (method.flags & kMethodAbstract) == 0 && !methodDecl.noBody &&
                                 (method.iflags & 0x1000) == 0;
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

    int32_t ResolveMethodReference(const std::string& text, const std::string& where)
    {
        const size_t separator = text.find("::");
        if (separator == std::string::npos)
        {
            m_Diagnostics.Error(where, "'" + text + "' is not of the form Ns.Type::Method");
            return -1;
        }
        const int32_t typeIndex = FindType(text.substr(0, separator));
        if (typeIndex < 0)
        {
            m_Diagnostics.Error(where, "unknown type in '" + text + "'");
            return -1;
        }
        std::string name = text.substr(separator + 2);
        std::string parameters;
        const bool withSignature = name.find('(') != std::string::npos;
        if (withSignature)
        {
            parameters = name.substr(name.find('('));
            name = name.substr(0, name.find('('));
        }
        int32_t found = -1;
        int matches = 0;
        for (const ResolvedMethod& method : m_Program.types[typeIndex].methods)
        {
            if (method.name != name)
                continue;
            if (withSignature && method.signatureKey.compare(name.size(), parameters.size(), parameters) != 0)
                continue;
            found = method.definitionIndex;
            ++matches;
        }
        if (matches != 1)
        {
            m_Diagnostics.Error(where, matches == 0 ? "no method matches '" + text + "'"
                                                    : "'" + text + "' is overloaded; give the parameter types");
            return -1;
        }
        return found;
    }

    void ResolveEntryPoints()
    {
        for (size_t a = 0; a < m_Program.assemblies.size(); ++a)
            if (!m_Program.assemblies[a].entryPoint.empty())
                m_Program.resolvedAssemblies[a].entryPoint =
                    ResolveMethodReference(m_Program.assemblies[a].entryPoint, m_Program.assemblies[a].sourcePath);
    }

    uint32_t Slot(EncodedIndexKind kind, uint32_t index, const std::string& baseName, const std::string& cppType,
                  const std::string& description)
    {
        const uint32_t source = EncodeIndex(kind, index);
        auto it = m_SlotsBySource.find(source);
        if (it != m_SlotsBySource.end())
            return it->second;
        std::string name = baseName;
        for (int n = 2; !m_SlotNames.insert(name).second; ++n)
            name = baseName + "_" + std::to_string(n);
        UsageSlot slot;
        slot.kind = kind;
        slot.source = source;
        slot.cppName = name;
        slot.cppType = cppType;
        slot.description = description;
        const uint32_t slotIndex = static_cast<uint32_t>(m_Program.slots.size());
        m_Program.slots.push_back(slot);
        m_SlotsBySource.emplace(source, slotIndex);
        return slotIndex;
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
            const std::string where = owner.fullName + "::" + method.name + " uses";
            UsageList list;
            auto add = [&](uint32_t slot) {
                list.pairs.emplace_back(slot, m_Program.slots[slot].source);
            };
            for (const std::string& text : uses.classes)
            {
                const int32_t use = ResolveTypeText(text, 0, where);
                if (use >= 0)
                    add(Slot(kEncodedClass, static_cast<uint32_t>(use), "CorvanClass_" + MangleName(text),
                             "VmClassRecord*", "class " + text));
            }
            for (const std::string& text : uses.types)
            {
                const int32_t use = ResolveTypeText(text, 0, where);
                if (use >= 0)
                    add(Slot(kEncodedType, static_cast<uint32_t>(use), "CorvanType_" + MangleName(text),
                             "const TypeDescriptor*", "type " + text));
            }
            for (const std::string& text : uses.methods)
            {
                const int32_t target = ResolveMethodReference(text, where);
                if (target < 0)
                    continue;
                const ResolvedMethod& targetMethod = m_Program.Method(target);
                const ResolvedType& targetType = m_Program.types[targetMethod.declaringType];
                add(Slot(kEncodedMethodDefinition, static_cast<uint32_t>(target),
                         "CorvanMethod_" + targetType.cppName + "_" + MangleName(targetMethod.name),
                         "const VmMethodRecord*", "method " + text));
            }
            for (const std::string& text : uses.fields)
            {
                const size_t separator = text.find("::");
                const int32_t typeIndex = separator == std::string::npos ? -1 : FindType(text.substr(0, separator));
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
                const FieldRef ref{m_Program.types[typeIndex].byvalUse, position};
                auto [it, inserted] = m_FieldRefs.emplace(std::make_pair(ref.typeUse, ref.fieldPosition),
                                                          static_cast<uint32_t>(m_Program.fieldRefs.size()));
                if (inserted)
                    m_Program.fieldRefs.push_back(ref);
                add(Slot(kEncodedFieldRef, it->second, "CorvanField_" + MangleName(text.substr(0, separator)) + "_" + MangleName(text.substr(separator + 2)), "VmFieldRecord*",
                         "field " + text));
            }
            for (const std::string& text : uses.strings)
            {
                auto [it, inserted] =
                    m_Literals.emplace(text, static_cast<uint32_t>(m_Program.literals.size()));
                if (inserted)
                    m_Program.literals.push_back(text);
                add(Slot(kEncodedStringLiteral, it->second,
                         "CorvanString_" + std::to_string(it->second) + "_" + MangleName(text.substr(0, 24)),
                         "ManagedStringHeader*", LiteralComment(text)));
            }
            method.usageListId = static_cast<int32_t>(m_Program.usageLists.size());
            m_Program.usageLists.push_back(list);
        }
    }

    Program& m_Program;
    Diagnostics& m_Diagnostics;
    std::map<std::string, int32_t> m_TypesByName;
    std::map<decltype(TypeUse{}.Key()), int32_t> m_UseIndexes;
    std::map<uint32_t, uint32_t> m_SlotsBySource;
    std::set<std::string> m_SlotNames;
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
