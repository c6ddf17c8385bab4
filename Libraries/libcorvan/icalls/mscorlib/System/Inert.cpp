/*
 * Both calls return null unconditionally, taking no arguments and touching no state.
 */
#include "Libraries/libcorvan/icalls/mscorlib/System/Inert.h"

namespace corvan::icalls::mscorlib::System
{
CorvanObject* Inert::NullA()
{
    return nullptr;
}

CorvanObject* Inert::NullB()
{
    return nullptr;
}
} // namespace corvan::icalls::mscorlib::System
