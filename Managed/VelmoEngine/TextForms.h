// The text forms of the engine's value types: composite formatting of boxed components.
#pragma once
#include "VelmoEngine.gen.h"

#include <initializer_list>

namespace velmo_text
{
// VelmoString.Format of `format` with each value boxed as a float, in order.
ManagedStringHeader* FormatFloats(const char* format, std::initializer_list<float> values, VmClassRecord* singleClass,
                                  VmClassRecord* objectArrayClass);
} // namespace velmo_text
