#include "Tools/UnicodeTables/GeneratedSource.h"

#include <cstdio>

namespace unicodetables
{
std::string GeneratedSourceBegin(const std::string& purpose, const std::string& header, const std::string& namespaze)
{
    return "// " + purpose + "\n// Written by Tools/UnicodeTables at build time; do not edit.\n#include \"" + header +
           "\"\n\nnamespace " + namespaze + "\n{\n";
}

std::string GeneratedSourceEnd(const std::string& namespaze)
{
    return "} // namespace " + namespaze + "\n";
}

void AppendArrayDefinition(std::string* text, const std::string& type, const std::string& name,
                           const std::string& bound, const std::vector<std::string>& values, size_t valuesPerLine)
{
    text->append("static_assert(" + bound + " == " + std::to_string(values.size()) + ");\n");
    text->append("const " + type + " " + name + "[" + bound + "] = {");
    for (size_t i = 0; i < values.size(); ++i)
    {
        text->append(i % valuesPerLine == 0 ? "\n    " : " ");
        text->append(values[i]).append(",");
    }
    text->append("\n};\n\n");
}

std::string DecimalText(int64_t value)
{
    return std::to_string(value);
}

std::string UnsignedText(uint64_t value)
{
    return std::to_string(value) + "ULL";
}

std::string HexUnitText(uint16_t value)
{
    char buffer[8];
    snprintf(buffer, sizeof(buffer), "0x%04X", static_cast<unsigned>(value));
    return buffer;
}

std::string DoubleText(double value)
{
    char buffer[32];
    snprintf(buffer, sizeof(buffer), "%.17g", value);
    std::string text(buffer);
    if (text.find_first_of(".en") == std::string::npos)
        text += ".0";
    return text;
}
} // namespace unicodetables
