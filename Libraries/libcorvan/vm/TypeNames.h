// Type names in the four formats the runtime writes, generic method names for messages, and the parser of type
// and assembly names given as text.
#pragma once

#include "Libraries/libcorvan/include/vm/TypeDescriptor.h"

#include <cstdint>
#include <string>
#include <vector>

struct GenericInstRecord;
struct GenericMethodRecord;

namespace corvan::vm
{
enum TypeNameFormat : int32_t
{
    kTypeNameFormatIL = 0,
    kTypeNameFormatReflection = 1,
    kTypeNameFormatFullName = 2,
    kTypeNameFormatAssemblyQualified = 3,
};

void AppendTypeName(std::string* text, const TypeDescriptor* type, TypeNameFormat format, bool nested);
std::string GetTypeName(const TypeDescriptor* type, TypeNameFormat format);
std::string FormatGenericArguments(const GenericInstRecord* instance);
std::string FormatGenericMethodName(const GenericMethodRecord* method);

struct ParsedAssemblyName
{
    std::string name;
    std::string culture;
    std::string hash_value;
    std::string public_key;
    char public_key_token[17] = {};
    uint16_t major = 0;
    uint16_t minor = 0;
    uint16_t build = 0;
    uint16_t revision = 0;
};

// Modifier codes, in text order.
inline constexpr int32_t kTypeNameModifierPointer = -1;
inline constexpr int32_t kTypeNameModifierByRef = 0;
inline constexpr int32_t kTypeNameModifierBounded = -2;  // before a rank-1 array code

struct ParsedTypeName
{
    std::string name_space;
    std::string name;  // with its arity suffix
    ParsedAssemblyName assembly_name;
    std::vector<int32_t> modifiers;
    std::vector<ParsedTypeName> type_arguments;
    std::vector<std::string> nested;  // outermost first, each with its arity suffix
};

bool ParseTypeName(const std::string& text, bool acceptAssemblyName, ParsedTypeName* result);
bool ParseAssemblyName(const std::string& text, ParsedAssemblyName* result);
} // namespace corvan::vm
