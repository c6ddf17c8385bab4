// Applied attributes: each declaration's "customAttributes" becomes an attribute set with its classes, the
// constructor chosen for its arguments and the arguments in the form the generator passes them.
#pragma once

#include "Tools/metagen/Diagnostics.h"
#include "Tools/metagen/Program.h"

#include <functional>
#include <string>

namespace metagen
{
// Resolves a type reference outside any generic scope; -1 (with an error recorded) when it names nothing.
using AttributeTypeResolver = std::function<int32_t(const std::string& text, const std::string& where)>;

// Fills Program::attributeSets and the custom-attribute index of every type, field, method, property and assembly that
// declares attributes. Needs the members resolved (constructors with their parameters and body symbols).
void ResolveCustomAttributes(Program& program, Diagnostics& diagnostics, const AttributeTypeResolver& resolveType);
} // namespace metagen
