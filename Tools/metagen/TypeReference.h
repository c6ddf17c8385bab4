// The text form of type and method references in declarations, parsed into a tree:
//   type   := name ['<' type {',' type} '>'] {suffix} ['&']
//   suffix := '[]' | '[' {','} ']' | '[*]' | '*'
//   method := type '::' name ['<' type {',' type} '>'] ['(' [type {',' type}] ')']
// Names keep their dots, '/' of nested types and the arity suffix ("Ns.Outer`1/Inner"); spaces around the
// punctuation are ignored.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace metagen
{
struct TypeSuffix
{
    enum class Kind { kVector, kArray, kPointer } kind = Kind::kVector;
    int rank = 1;          // kArray: the number of dimensions
    bool bounded = false;  // kArray of rank 1 written "[*]"
};

struct TypeReference
{
    std::string name;
    std::vector<TypeReference> arguments;  // generic arguments, empty when there are none
    bool hasArguments = false;
    std::vector<TypeSuffix> suffixes;  // innermost first
    bool byRef = false;
};

struct MethodReference
{
    std::string typeText;  // the declaring type, as text
    std::string name;
    std::vector<std::string> methodArguments;  // type texts
    bool hasMethodArguments = false;
    std::optional<std::string> parameters;  // "(int32,T)" when given, spaces removed
};

// Nullopt with a message in `error` when the text is not a type reference.
std::optional<TypeReference> ParseTypeReference(const std::string& text, std::string* error);
std::optional<MethodReference> ParseMethodReference(const std::string& text, std::string* error);
} // namespace metagen
