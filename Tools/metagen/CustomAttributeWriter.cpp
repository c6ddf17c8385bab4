/*
 * Writes the C++ source of the functions that construct custom attributes, and the table that
 * finds them by index. Each attribute set becomes one function with a constructor call per
 * attribute, whose arguments are turned into C++ expressions cast to the parameter types. Function
 * names and table entries both use the set's position plus one, so they agree with the indexes the
 * resolver hands out.
 */
#include "Tools/metagen/CustomAttributeWriter.h"

#include "Tools/metagen/CppNames.h"

#include <cmath>
#include <cstdio>

namespace metagen
{
namespace
{
// A C++ string literal of the bytes: printable ASCII as it is, everything else as three-digit octal escapes (which,
// unlike hexadecimal ones, never swallow a following digit).
std::string CppStringLiteral(const std::string& text)
{
    std::string literal = "\"";
    for (unsigned char c : text)
    {
        // '?' is escaped too, so no trigraph can form. The loop variable is unsigned, so byte 0xC3
        // prints as \303 and not as a negative number.
        if (c >= 0x20 && c < 0x7f && c != '"' && c != '\\' && c != '?')
            literal += static_cast<char>(c);
        else
        {
            char escape[8];
            snprintf(escape, sizeof(escape), "\\%03o", c);
            literal += escape;
        }
    }
    return literal + "\"";
}

std::string FloatLiteral(double value)
{
    if (std::isnan(value))
        return "std::numeric_limits<double>::quiet_NaN()";
    if (std::isinf(value))
        return value > 0 ? "std::numeric_limits<double>::infinity()" : "-std::numeric_limits<double>::infinity()";
    char text[40];
    // Seventeen significant digits bring any double back exactly: 0.1 prints as
    // 0.10000000000000001. A whole value such as 2.0 prints as "2", and the caller's cast makes it
    // floating again.
    snprintf(text, sizeof(text), "%.17g", value);
    return text;
}

std::string ArgumentExpression(const Program& program, const AttributeArgument& argument)
{
    using Kind = AttributeArgument::Kind;
    // The casts give each argument exactly the parameter's C++ type, enums and pointers included.
    const std::string type = CppTypeOfUse(program, argument.parameterUse);
    switch (argument.kind)
    {
        case Kind::kNull: return "static_cast<" + type + ">(nullptr)";
        case Kind::kBoolean: return argument.integer != 0 ? "true" : "false";
        case Kind::kInteger:
            return "static_cast<" + type + ">(" + std::to_string(argument.integer) + "ll)";
        case Kind::kFloat: return "static_cast<" + type + ">(" + FloatLiteral(argument.floating) + ")";
        case Kind::kString:
            // The length counts the bytes of the text, not the characters of the escaped literal:
            // one byte written as \303 counts as 1.
            return "reinterpret_cast<" + type + ">(corvan::vm::AttributeStringArgument(" +
                   CppStringLiteral(argument.text) + ", " + std::to_string(argument.text.size()) + "))";
        case Kind::kType:
            return "reinterpret_cast<" + type + ">(corvan::vm::AttributeTypeArgument(" +
                   std::to_string(argument.typeUse) + "))";
    }
    return "{}";
}

std::string GeneratorName(size_t index)
{
    return "CustomAttributeGenerator_" + std::to_string(index);
}
} // namespace

size_t WriteCustomAttributeGenerators(const Program& program, std::ostream& out)
{
    for (size_t s = 0; s < program.attributeSets.size(); ++s)
    {
        const AttributeSet& set = program.attributeSets[s];
        out << "void " << GeneratorName(s + 1) << "(CustomAttributeCacheRecord* cache)\n{\n";
        for (size_t i = 0; i < set.attributes.size(); ++i)
        {
            const AttributeUse& attribute = set.attributes[i];
            const ResolvedMethod& constructor = program.Method(attribute.constructor);
            // Attribute i is built in cache->attributes[i], so the order within the set must match
            // that of the allocated objects.
            out << "    " << constructor.symbol << "(reinterpret_cast<"
                << CppReceiverType(program.types[attribute.typeDefinition]) << ">(cache->attributes[" << i << "])";
            for (const AttributeArgument& argument : attribute.arguments)
                out << ",\n        " << ArgumentExpression(program, argument);
            // Every call ends with a null pointer after the declared arguments, so the
            // constructor's C++ body must take that extra last parameter.
            out << ", nullptr);\n";
        }
        out << "}\n\n";
    }
    out << "// Custom-attribute index 0 means none; its generator is never called.\n"
        << "const CustomAttributeGenerator s_AttributeGenerators[] = {\n    nullptr,\n";
    for (size_t s = 0; s < program.attributeSets.size(); ++s)
        out << "    &" << GeneratorName(s + 1) << ",\n";
    out << "};\n\n";
    // Counts the null entry too: three sets give a table of 4.
    return program.attributeSets.size() + 1;
}
} // namespace metagen
