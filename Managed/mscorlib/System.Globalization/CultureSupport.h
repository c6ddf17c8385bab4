// What the text bodies ask of the cultures: the current and invariant culture, and the number format a format
// provider stands for.
#pragma once

struct CorvanObject;
struct System_Globalization_CultureInfo;
struct System_Globalization_NumberFormatInfo;

namespace corvan::vm
{
struct ManagedThreadObject;
}

namespace corvan::classlib
{
System_Globalization_CultureInfo* CurrentCulture();
System_Globalization_CultureInfo* InvariantCulture();
// A thread's current culture: the calling thread's own, or for another thread what its object keeps (the default when
// nothing was set).
System_Globalization_CultureInfo* CultureOfThread(corvan::vm::ManagedThreadObject* thread);
// A CultureInfo's or a NumberFormatInfo's number format, what another provider's GetFormat answers for
// NumberFormatInfo, or (null, or nothing usable) the current culture's.
System_Globalization_NumberFormatInfo* NumberFormatOf(CorvanObject* provider);
// The ICustomFormatter a provider (neither a culture nor a number format) gives, or null.
CorvanObject* CustomFormatterOf(CorvanObject* provider);
} // namespace corvan::classlib
