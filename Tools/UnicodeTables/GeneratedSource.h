// Text of the generated table sources: the file banner and array definitions laid out a fixed number of values to a
// line, with a check that the header's bound matches the number of values written.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace unicodetables
{
// The opening comment, the include of the header that declares the tables and the opening of its namespace.
std::string GeneratedSourceBegin(const std::string& purpose, const std::string& header, const std::string& namespaze);
std::string GeneratedSourceEnd(const std::string& namespaze);

// `static_assert(<bound> == <count>); const <type> <name>[<bound>] = { ... };`
void AppendArrayDefinition(std::string* text, const std::string& type, const std::string& name,
                           const std::string& bound, const std::vector<std::string>& values, size_t valuesPerLine);

std::string DecimalText(int64_t value);
// Unsigned 64-bit literals carry their suffix so no value reads as a too-large signed constant.
std::string UnsignedText(uint64_t value);
std::string HexUnitText(uint16_t value);
// A double literal that reads back exactly ("20.0", "-1.0", "0.5").
std::string DoubleText(double value);
} // namespace unicodetables
