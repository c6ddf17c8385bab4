#include "Runtime/GUILayer/GUIElement.h"
#include <algorithm>

VELMO_DEFINE_NATIVE_CLASS(GUIElement, 133, &ProduceNothing, nullptr, nullptr, nullptr)

namespace
{
struct PendingChange
{
    bool add;
    int32_t instanceID;
};
dynamic_array<PendingChange>& Pending()
{
    // Never destroyed: a destructor run among the static ones would free after the memory system is gone.
    static dynamic_array<PendingChange>& pending = *new dynamic_array<PendingChange>(kMemRenderer);
    return pending;
}
dynamic_array<int32_t>& Elements()
{
    // Never destroyed: a destructor run among the static ones would free after the memory system is gone.
    static dynamic_array<int32_t>& elements = *new dynamic_array<int32_t>(kMemRenderer);
    return elements;
}
}  // namespace

void GUIElement::EnterUpdateLists()
{
    Pending().push_back(PendingChange{true, GetInstanceID()});
}

void GUIElement::LeaveUpdateLists()
{
    Pending().push_back(PendingChange{false, GetInstanceID()});
}

const dynamic_array<int32_t>& GUIElement::ApplyPendingChanges()
{
    dynamic_array<int32_t>& elements = Elements();
    for (const PendingChange& change : Pending())
    {
        int32_t* at = std::lower_bound(elements.begin(), elements.end(), change.instanceID);
        const bool present = at != elements.end() && *at == change.instanceID;
        if (change.add && !present)
            elements.insert(at, change.instanceID);
        else if (!change.add && present)
            elements.erase(at);
    }
    Pending().clear();
    return elements;
}

void GUIElement::ClearAll()
{
    Pending().clear();
    Elements().clear();
}
