// The names built-in shaders had before they were renamed, and the names that replace them.
#pragma once

namespace LegacyShaderNames
{
// The new name of an old shader name (whole, case-sensitive match), or null.
const char* NewNameFor(const char* name);
}
