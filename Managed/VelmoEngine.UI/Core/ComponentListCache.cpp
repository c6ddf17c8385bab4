// Bodies of the package's pool of component lists: a list is taken for one search and given back emptied, so a walk
// that searches thousands of objects a frame reuses a handful of lists and their item arrays.
#include "Managed/VelmoEngine.UI/UISupport.h"

#include "Libraries/libcorvan/include/codegen/Statics.h"

using namespace velmo_ui;

// A pooled list, or a new one when every list is out (a nested search while an outer one still holds its list).
ObjectList* VelmoEngine_UI_ComponentListCache_Take(const VmMethodRecord*)
{
    const auto uses = VelmoEngine_UI_ComponentListCache_Take_Uses();
    auto* statics = corvan::vm::StaticFieldsOf<VelmoEngine_UI_ComponentListCache_StaticFields>(uses.ComponentListCache);
    if (statics->s_Free == nullptr)
        statics->s_Free = NewObjectList(uses.System_Collections_Generic_List_1_Object);
    const int32_t pooled = CountOf(statics->s_Free);
    if (pooled == 0)
        return NewObjectList(uses.System_Collections_Generic_List_1_Object);
    auto* list = ItemOf<ObjectList>(statics->s_Free, pooled - 1);
    System_Collections_Generic_List_1_Object_RemoveAt(statics->s_Free, pooled - 1, nullptr);
    return list;
}

// The list is emptied (its items no longer keep components alive) and kept for the next search; none is ignored.
void VelmoEngine_UI_ComponentListCache_Return(ObjectList* list, const VmMethodRecord*)
{
    if (list == nullptr)
        return;
    const auto uses = VelmoEngine_UI_ComponentListCache_Return_Uses();
    auto* statics = corvan::vm::StaticFieldsOf<VelmoEngine_UI_ComponentListCache_StaticFields>(uses.ComponentListCache);
    if (statics->s_Free == nullptr)
        statics->s_Free = NewObjectList(uses.System_Collections_Generic_List_1_Object);
    ClearList(list);
    Append(statics->s_Free, list);
}
