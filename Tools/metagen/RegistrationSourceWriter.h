// Writes the registration source: the type descriptors, field offsets, type sizes, usage slots and method pointers,
// the CodeRegistration / MetadataRegistration / CodeGenOptions records, and the static initialiser that puts their
// hand-over on the runtime's start-up callbacks.
#pragma once

#include "Tools/metagen/Program.h"

#include <string>

namespace metagen
{
inline constexpr const char* kRegistrationSourceName = "CorvanRegistration.gen.cpp";

std::string BuildRegistrationSource(const Program& program);
} // namespace metagen
