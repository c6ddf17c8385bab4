// Placeholder until type names land.
#include "Libraries/libcorvan/vm/TypeNames.h"

namespace corvan::vm
{
void AppendTypeName(std::string*, const TypeDescriptor*, TypeNameFormat, bool) {}
std::string GetTypeName(const TypeDescriptor*, TypeNameFormat) { return {}; }
} // namespace corvan::vm
