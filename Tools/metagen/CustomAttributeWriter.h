// The registration source's custom-attribute generators: per attribute set one function that runs each attribute's
// constructor with its arguments on the objects the runtime allocated, and the table of them by index.
#pragma once

#include "Tools/metagen/Program.h"

#include <ostream>

namespace metagen
{
// Writes the generators and `s_AttributeGenerators` (entry 0, "no attributes", is null). Returns the table's length.
size_t WriteCustomAttributeGenerators(const Program& program, std::ostream& out);
} // namespace metagen
