/*
 * Turns declared custom attributes into resolved attribute sets and gives each declaring item the
 * index of its set. For each attribute it resolves the class, checks that it derives from
 * System.Attribute, picks the one constructor whose parameters accept the arguments, and converts
 * those arguments for the generator. Problems go to the shared Diagnostics, and a set is stored
 * only if all its attributes resolve. The walk holds references into program.types while it calls
 * the type resolver callback, so that callback must not add types.
 */
#include "Tools/metagen/CustomAttributeResolver.h"

#include "Libraries/libcorvan/include/vm/TypeDescriptor.h"

namespace metagen
{
namespace
{
using Kind = AttributeArgument::Kind;

class AttributeResolver
{
public:
    AttributeResolver(Program& program, Diagnostics& diagnostics, const AttributeTypeResolver& resolveType)
        : m_Program(program), m_Diagnostics(diagnostics), m_ResolveType(resolveType)
    {
    }

    // The custom-attribute index of a new set made of `decls`; kNoCustomAttributes for none or on errors.
    int32_t AddSet(const std::vector<CustomAttributeDecl>& decls, const std::string& where)
    {
        if (decls.empty())
            return kNoCustomAttributes;
        // Every declaration is tried even after one fails, so one run reports the errors of them
        // all.
        AttributeSet set;
        for (size_t i = 0; i < decls.size(); ++i)
        {
            AttributeUse use;
            if (Resolve(decls[i], where + " attribute " + std::to_string(i) + " (" + decls[i].type + ")", &use))
                set.attributes.push_back(std::move(use));
        }
        // A set is stored whole or not at all; a partial one would silently lose attributes.
        if (set.attributes.size() != decls.size())
            return kNoCustomAttributes;
        m_Program.attributeSets.push_back(std::move(set));
        // The size after the push is the index, so indexes start at 1: with three sets stored, a
        // new one gets index 4 and sits at attributeSets[3]. Index 0 is left for "none".
        return static_cast<int32_t>(m_Program.attributeSets.size());
    }

private:
    bool DerivesFromAttribute(int32_t definition) const
    {
        // The walk starts at the class itself and needs a parent chain that ends in a negative
        // index.
        for (int32_t t = definition; t >= 0; t = m_Program.types[t].parent)
            if (m_Program.types[t].fullName == "System.Attribute")
                return true;
        return false;
    }

    // The element type a value of the use is written as: an enum's underlying integer, else the use's own.
    uint8_t ValueElement(int32_t use) const
    {
        // An enum over uint8 therefore accepts integer constants just as a uint8 parameter does.
        const TypeUse& typeUse = m_Program.uses[use];
        if (typeUse.elementType == kElementValueType && m_Program.types[typeUse.typeDefinition].kind == TypeKind::kEnum)
            return m_Program.uses[m_Program.types[typeUse.typeDefinition].underlyingUse].elementType;
        return typeUse.elementType;
    }

    bool IsSystemType(int32_t use) const
    {
        const TypeUse& typeUse = m_Program.uses[use];
        return typeUse.elementType == kElementClass && !typeUse.byRef &&
               m_Program.types[typeUse.typeDefinition].fullName == "System.Type";
    }

    // Whether the constant can be passed as a parameter of the use (no resolution of type names yet).
    bool Fits(const ConstantDecl& constant, int32_t use) const
    {
        using Constant = ConstantDecl::Kind;
        const TypeUse& typeUse = m_Program.uses[use];
        // No constant has an address to pass, so by-reference parameters never match.
        if (typeUse.byRef)
            return false;
        const uint8_t element = ValueElement(use);
        // Relies on the integer element types being numbered without a gap from I1 to U8. Char
        // lies outside that range, which is why it is named separately below.
        const bool integer = element >= kElementI1 && element <= kElementU8;
        const bool reference = element == kElementString || element == kElementObject || element == kElementClass ||
                               element == kElementSzArray;
        switch (constant.kind)
        {
            // A missing constant stands for null, which only reference parameters can take.
            case Constant::kNone: return reference;
            case Constant::kBoolean: return element == kElementBoolean;
            // Integers may widen to floating point, but numbers and booleans do not fit an object
            // parameter, so nothing here needs boxing.
            case Constant::kInteger: return integer || element == kElementChar || element == kElementR4 || element == kElementR8;
            case Constant::kFloat: return element == kElementR4 || element == kElementR8;
            // A string can stand for itself, for an object or for the name of a type when the
            // parameter is System.Type.
            case Constant::kString: return element == kElementString || element == kElementObject || IsSystemType(use);
        }
        return false;
    }

    AttributeArgument Convert(const ConstantDecl& constant, int32_t parameterUse, const std::string& where)
    {
        using Constant = ConstantDecl::Kind;
        // Expects a constant that Fits has accepted for this parameter; the switch chooses the
        // form and does not check the pairing again.
        AttributeArgument argument;
        argument.parameterUse = parameterUse;
        switch (constant.kind)
        {
            case Constant::kNone: argument.kind = Kind::kNull; break;
            case Constant::kBoolean:
                argument.kind = Kind::kBoolean;
                argument.integer = constant.integer;
                break;
            case Constant::kInteger:
            {
                const uint8_t element = ValueElement(parameterUse);
                if (element == kElementR4 || element == kElementR8)
                {
                    // The integer 3 given to a float parameter is stored as 3.0, so the writer
                    // sees the kind the parameter needs.
                    argument.kind = Kind::kFloat;
                    argument.floating = static_cast<double>(constant.integer);
                }
                else
                {
                    argument.kind = Kind::kInteger;
                    argument.integer = constant.integer;
                }
                break;
            }
            case Constant::kFloat:
                argument.kind = Kind::kFloat;
                argument.floating = constant.floating;
                break;
            case Constant::kString:
                if (IsSystemType(parameterUse))
                {
                    argument.kind = Kind::kType;
                    // An unknown type name yields -1 and a recorded error. Resolve notices it
                    // through its error count, not through this value.
                    argument.typeUse = m_ResolveType(constant.text, where);
                }
                else
                {
                    argument.kind = Kind::kString;
                    argument.text = constant.text;
                }
                break;
        }
        return argument;
    }

    bool Resolve(const CustomAttributeDecl& decl, const std::string& where, AttributeUse* out)
    {
        // The count at entry lets the last line tell whether this attribute added an error,
        // including those from argument conversion.
        const size_t errors = m_Diagnostics.Errors().size();
        out->typeUse = m_ResolveType(decl.type, where);
        if (out->typeUse < 0)
            return false;
        const TypeUse& use = m_Program.uses[out->typeUse];
        if (use.elementType != kElementClass || use.byRef || !DerivesFromAttribute(use.typeDefinition))
        {
            m_Diagnostics.Error(where, "an attribute must be a class deriving from System.Attribute");
            return false;
        }
        out->typeDefinition = use.typeDefinition;
        const ResolvedType& type = m_Program.types[use.typeDefinition];
        if ((type.flags & 0x80) != 0)
        {
            m_Diagnostics.Error(where, "an abstract attribute class cannot be applied");
            return false;
        }
        const ResolvedMethod* chosen = nullptr;
        // There is no ranking of overloads. Constructors taking int32 and int64 both fit the
        // constant 3, and that is reported as an error, not settled by a preference.
        for (const ResolvedMethod& method : type.methods)
        {
            if (method.name != ".ctor" || (method.flags & 0x0010) != 0 || method.parameters.size() != decl.arguments.size())
                continue;
            bool fits = true;
            // A negative use marks a parameter whose type did not resolve. It is tested first
            // because Fits indexes program.uses with it.
            for (size_t i = 0; i < decl.arguments.size() && fits; ++i)
                fits = method.parameters[i].typeUse >= 0 && Fits(decl.arguments[i], method.parameters[i].typeUse);
            if (!fits)
                continue;
            if (chosen != nullptr)
            {
                m_Diagnostics.Error(where, "the arguments fit more than one constructor");
                return false;
            }
            chosen = &method;
        }
        if (chosen == nullptr)
        {
            m_Diagnostics.Error(where, "no constructor takes " + std::to_string(decl.arguments.size()) +
                                           " arguments of these kinds");
            return false;
        }
        // The generated code calls the constructor by its C++ symbol, so one without a symbol
        // cannot be used.
        if (chosen->symbol.empty())
        {
            m_Diagnostics.Error(where, "the chosen constructor has no code");
            return false;
        }
        out->constructor = chosen->definitionIndex;
        for (size_t i = 0; i < decl.arguments.size(); ++i)
            out->arguments.push_back(Convert(decl.arguments[i], chosen->parameters[i].typeUse, where));
        return m_Diagnostics.Errors().size() == errors;
    }

    Program& m_Program;
    Diagnostics& m_Diagnostics;
    // Held by reference, so the callback must outlive the resolver, which lives only during
    // ResolveCustomAttributes.
    const AttributeTypeResolver& m_ResolveType;
};
} // namespace

void ResolveCustomAttributes(Program& program, Diagnostics& diagnostics, const AttributeTypeResolver& resolveType)
{
    AttributeResolver resolver(program, diagnostics, resolveType);
    // Sets are numbered in walk order: a type's own, then its fields, methods and properties, then
    // the next type, with the assemblies last. The same input therefore gives the same indexes.
    for (ResolvedType& type : program.types)
    {
        type.customAttributeIndex = resolver.AddSet(type.decl->customAttributes, type.fullName);
        for (ResolvedField& field : type.fields)
            field.customAttributeIndex = resolver.AddSet(field.customAttributeDecls, type.fullName + "::" + field.name);
        for (ResolvedMethod& method : type.methods)
            method.customAttributeIndex = resolver.AddSet(method.decl->customAttributes, type.fullName + "::" + method.name);
        for (ResolvedProperty& property : type.properties)
            property.customAttributeIndex =
                resolver.AddSet(property.customAttributeDecls, type.fullName + " property " + property.name);
    }
    // The declared and the resolved assemblies are parallel arrays that share one index.
    for (size_t a = 0; a < program.assemblies.size(); ++a)
        program.resolvedAssemblies[a].customAttributeIndex =
            resolver.AddSet(program.assemblies[a].customAttributes, program.assemblies[a].sourcePath);
}
} // namespace metagen
