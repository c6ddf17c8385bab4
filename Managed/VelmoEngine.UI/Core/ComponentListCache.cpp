// Bodies of the package's pool of component lists: a list is taken for one search and given back emptied, so a walk
// that searches thousands of objects a frame reuses a handful of lists and their item arrays. The lists are the
// shared list pool's of object, which every other user of List<object> scratch lists shares.
#include "Managed/VelmoEngine.UI/UISupport.h"

using namespace velmo_ui;

// A pooled list, or a new one when every list is out (a nested search while an outer one still holds its list).
ObjectList* VelmoEngine_UI_ComponentListCache_Take(const VmMethodRecord*)
{
    return VelmoEngine_UI_SharedListPool_1_Object_Get(VelmoEngine_UI_ComponentListCache_Take_Uses().VelmoEngine_UI_SharedListPool_1_Object_Get);
}

// The pool empties the list (its items no longer keep components alive) and keeps it for the next search; none is
// ignored here rather than refused by the pool.
void VelmoEngine_UI_ComponentListCache_Return(ObjectList* list, const VmMethodRecord*)
{
    if (list == nullptr)
        return;
    VelmoEngine_UI_SharedListPool_1_Object_Release(list, VelmoEngine_UI_ComponentListCache_Return_Uses().VelmoEngine_UI_SharedListPool_1_Object_Release);
}
