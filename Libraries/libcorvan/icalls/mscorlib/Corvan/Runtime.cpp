/*
 * Answers the runtime's display name, a fixed text made into a managed string on every call.
 */
#include "Libraries/libcorvan/icalls/mscorlib/Corvan/Runtime.h"

#include "Libraries/libcorvan/vm/ManagedString.h"

namespace corvan::icalls::mscorlib::Corvan
{
ManagedStringHeader* Runtime::DisplayNameText()
{
    return vm::NewStringFromUtf8("Velmo CORVAN (Aug 31 2017 09:10:04)");
}
} // namespace corvan::icalls::mscorlib::Corvan
