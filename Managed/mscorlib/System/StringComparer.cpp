// Method bodies of System.StringComparer and its ordinal comparers.
#include "mscorlib.gen.h"

#include "Managed/mscorlib/System/LibraryErrors.h"
#include "Managed/mscorlib/System/TextCompare.h"

#include "Libraries/libcorvan/include/codegen/Checks.h"
#include "Libraries/libcorvan/include/codegen/Statics.h"
#include "Libraries/libcorvan/include/codegen/TypedCalls.h"

using namespace corvan::classlib;

namespace
{
System_StringComparer* Shared(System_StringComparer*& slot, VmClassRecord* comparerClass, bool ignoreCase)
{
    if (slot == nullptr)
    {
        auto* made = corvan::vm::NewObject<System_OrdinalComparer>(comparerClass);
        System_OrdinalComparer_ctor(made, ignoreCase, nullptr);
        slot = corvan::vm::AsBase<System_StringComparer>(made);
    }
    return slot;
}
} // namespace

System_StringComparer* System_StringComparer_get_Ordinal(const VmMethodRecord*)
{
    const auto uses = System_StringComparer_get_Ordinal_Uses();
    auto* statics = corvan::vm::StaticFieldsOf<System_StringComparer_StaticFields>(uses.StringComparer);
    return Shared(statics->s_ordinal, uses.OrdinalComparer, false);
}

System_StringComparer* System_StringComparer_get_OrdinalIgnoreCase(const VmMethodRecord*)
{
    const auto uses = System_StringComparer_get_OrdinalIgnoreCase_Uses();
    auto* statics = corvan::vm::StaticFieldsOf<System_StringComparer_StaticFields>(uses.StringComparer);
    return Shared(statics->s_ordinalIgnoreCase, uses.OrdinalComparer, true);
}

void System_OrdinalComparer_ctor(System_OrdinalComparer* receiver, bool ignoreCase, const VmMethodRecord*)
{
    System_StringComparer_ctor(corvan::vm::AsBase<System_StringComparer>(receiver), nullptr);
    receiver->_ignoreCase = ignoreCase;
}

// Null sorts first; two nulls are equal.
int32_t System_OrdinalComparer_Compare(System_OrdinalComparer* receiver, ManagedStringHeader* x, ManagedStringHeader* y,
                                       const VmMethodRecord*)
{
    return CompareStrings(x, y, receiver->_ignoreCase ? kOrdinalIgnoreCase : kOrdinal);
}

bool System_OrdinalComparer_EqualsStrings(System_OrdinalComparer* receiver, ManagedStringHeader* x, ManagedStringHeader* y,
                                          const VmMethodRecord*)
{
    if (x == nullptr || y == nullptr)
        return x == y;
    return x->length == y->length && CompareStrings(x, y, receiver->_ignoreCase ? kOrdinalIgnoreCase : kOrdinal) == 0;
}

// h = h * 31 + unit, as String.GetHashCode, over upper-cased units when case is ignored (equal keys, equal hashes).
int32_t System_OrdinalComparer_HashString(System_OrdinalComparer* receiver, ManagedStringHeader* obj, const VmMethodRecord*)
{
    if (obj == nullptr)
        RaiseArgumentNull("obj");
    const TextView text(obj);
    uint32_t hash = 0;
    for (int32_t i = 0; i < text.count; ++i)
        hash = hash * 31u + (receiver->_ignoreCase ? ToUpperInvariant(text[i]) : text[i]);
    return static_cast<int32_t>(hash);
}
