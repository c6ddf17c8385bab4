// Placeholder until type tests land.
#include "Libraries/libcorvan/vm/TypeTests.h"

namespace corvan::vm
{
bool IsClassAssignableFrom(VmClassRecord* to, VmClassRecord* from) { return to == from; }
bool ClassIsNullable(const VmClassRecord*) { return false; }
} // namespace corvan::vm
