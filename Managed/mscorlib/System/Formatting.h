// Composite formatting and the text of any object, shared by String.Format, StringBuilder.AppendFormat and Concat.
#pragma once

#include "Managed/mscorlib/System/TextCore.h"

struct CorvanObject;

namespace corvan::classlib
{
// The text of `value` under `format` and `provider`: the primitives and IFormattable objects by their formats,
// strings as they are, other objects by their ToString(); null appends nothing.
void AppendObject(TextBuffer& out, CorvanObject* value, TextView format, CorvanObject* provider);
// A boxed enum as the names of the members whose bits it holds, in increasing order of value joined by ", " (the
// zero member's name, or "0", for zero); its number when bits remain that no member names.
ManagedStringHeader* EnumFlagsText(CorvanObject* value);
// The text of `value` by its ToString(); the empty string for null.
ManagedStringHeader* ObjectToString(CorvanObject* value);
// Appends `format` with its place-holders ({index[,alignment][:format]}, "{{" and "}}") replaced by the texts of
// the arguments. A null format raises ArgumentNullException("format"); a malformed one FormatException.
void AppendComposite(TextBuffer& out, CorvanObject* provider, ManagedStringHeader* format, CorvanObject* const* args,
                     int32_t count);
} // namespace corvan::classlib
