// The object arguments of generated custom-attribute generators.
#include "Libraries/libcorvan/include/codegen/CustomAttributeArguments.h"

#include "Libraries/libcorvan/vm/Exceptions.h"
#include "Libraries/libcorvan/vm/ManagedString.h"
#include "Libraries/libcorvan/vm/MetadataCache.h"
#include "Libraries/libcorvan/vm/Reflection.h"

namespace corvan::vm
{
// A zero or negative length gives an empty count; without the test, a length of -1 would become a
// huge size_t.
ManagedStringHeader* AttributeStringArgument(const char* utf8, int32_t length)
{
    return NewStringFromUtf8Counted(utf8, length > 0 ? static_cast<size_t>(length) : 0);
}

// Resolves the index to a type descriptor and returns its reflection object; an index without a
// type raises a type load exception before the lookup.
CorvanObject* AttributeTypeArgument(int32_t typeIndex)
{
    const TypeDescriptor* type = TypeByIndex(typeIndex);
    if (type == nullptr)
        RaiseManagedException(MakeTypeLoadException());
    return GetReflectionTypeObject(type);
}
} // namespace corvan::vm
