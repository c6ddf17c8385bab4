// System.Diagnostics.StackTrace: the frames an exception recorded when it was first raised.
#pragma once

#include <cstdint>

struct CorvanObject;
struct ManagedArrayHeader;

namespace corvan::icalls::mscorlib::System::Diagnostics
{
class StackTrace
{
public:
    // One new StackFrame (no constructor run) per recorded frame after the first `skip`, innermost first, each
    // holding its method object; empty when the exception recorded none or `skip` passes them all. A null or
    // non-exception object and a negative skip raise System.ArgumentException (ArgumentNullException for null).
    static ManagedArrayHeader* TraceOf(CorvanObject* exception, int32_t skip, bool needFileInfo);
};
} // namespace corvan::icalls::mscorlib::System::Diagnostics
