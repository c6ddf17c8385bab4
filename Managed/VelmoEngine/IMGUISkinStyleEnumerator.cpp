// Method bodies of VelmoEngine.GUISkin.EnumerateStyles and its enumerator: the table's values walked through the
// dictionary's own value enumerator, behind System.Collections.IEnumerator.
#include "VelmoEngine.gen.h"

#include "Libraries/libcorvan/include/codegen/Checks.h"
#include "Libraries/libcorvan/vm/Exceptions.h"
#include "Libraries/libcorvan/vm/Object.h"

namespace
{
using Walker = VelmoEngine_GUISkin_StyleEnumerator;
using StyleTable = System_Collections_Generic_Dictionary_2_Object_Object;

constexpr int32_t kBeforeStart = 0;
constexpr int32_t kInside = 1;
constexpr int32_t kAfterEnd = 2;

// values = table.Values.GetEnumerator(); state = before the start.
void Restart(Walker* walker)
{
    System_Collections_Generic_Dictionary_2_ValueCollection_Object_Object* values =
        System_Collections_Generic_Dictionary_2_Object_Object_get_Values(corvan::vm::CodegenNullCheck(walker->table), nullptr);
    walker->values = System_Collections_Generic_Dictionary_2_ValueCollection_Object_Object_GetEnumerator(values, nullptr);
    walker->state = kBeforeStart;
}
} // namespace

// internal IEnumerator EnumerateStyles() { if (styleTable == null) BuildStyleTable(); return new StyleEnumerator(styleTable); }
CorvanObject* VelmoEngine_GUISkin_EnumerateStyles(VelmoEngine_GUISkin* receiver, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_GUISkin_EnumerateStyles_Uses();
    if (corvan::vm::CodegenNullCheck(receiver)->styleTable == nullptr)
        VelmoEngine_GUISkin_BuildStyleTable(receiver, nullptr);
    auto* walker = corvan::vm::NewObject<Walker>(uses.StyleEnumerator);
    VelmoEngine_GUISkin_StyleEnumerator_ctor(walker, reinterpret_cast<StyleTable*>(receiver->styleTable), nullptr);
    return &walker->object;
}

void VelmoEngine_GUISkin_StyleEnumerator_ctor(Walker* receiver, StyleTable* table, const VmMethodRecord*)
{
    corvan::vm::CodegenNullCheck(receiver)->table = table;
    Restart(receiver);
}

bool VelmoEngine_GUISkin_StyleEnumerator_MoveNext(Walker* receiver, const VmMethodRecord*)
{
    const bool more = System_Collections_Generic_Dictionary_2_ValueCollection_Enumerator_Object_Object_MoveNext(&corvan::vm::CodegenNullCheck(receiver)->values, nullptr);
    receiver->state = more ? kInside : kAfterEnd;
    return more;
}

// Only between a successful MoveNext and the end: before or after, InvalidOperationException, as the class library's
// other non-generic enumerators answer.
CorvanObject* VelmoEngine_GUISkin_StyleEnumerator_get_Current(Walker* receiver, const VmMethodRecord*)
{
    if (corvan::vm::CodegenNullCheck(receiver)->state == kBeforeStart)
        corvan::vm::RaiseManagedException(corvan::vm::MakeInvalidOperationException("Enumeration has not started. Call MoveNext."));
    if (receiver->state == kAfterEnd)
        corvan::vm::RaiseManagedException(corvan::vm::MakeInvalidOperationException("Enumeration already finished."));
    return System_Collections_Generic_Dictionary_2_ValueCollection_Enumerator_Object_Object_get_Current(&receiver->values, nullptr);
}

void VelmoEngine_GUISkin_StyleEnumerator_Reset(Walker* receiver, const VmMethodRecord*)
{
    Restart(corvan::vm::CodegenNullCheck(receiver));
}
