// Constructors of the engine's attribute classes: they store their arguments; the shorter overloads fix the
// defaults.
#include "VelmoEngine.gen.h"

namespace
{
// Menu items without a priority of their own sort after every item that has one.
constexpr int32_t kDefaultMenuPriority = 1000000;
} // namespace

void VelmoEngine_ContextMenu_ctor_NameValidatePriority(VelmoEngine_ContextMenu* receiver, ManagedStringHeader* itemName,
                                                       bool isValidateFunction, int32_t priority, const VmMethodRecord*)
{
    receiver->menuItem = itemName;
    receiver->validate = isValidateFunction;
    receiver->priority = priority;
}

void VelmoEngine_ContextMenu_ctor_NameValidate(VelmoEngine_ContextMenu* receiver, ManagedStringHeader* itemName,
                                               bool isValidateFunction, const VmMethodRecord*)
{
    VelmoEngine_ContextMenu_ctor_NameValidatePriority(receiver, itemName, isValidateFunction, kDefaultMenuPriority, nullptr);
}

void VelmoEngine_ContextMenu_ctor_Name(VelmoEngine_ContextMenu* receiver, ManagedStringHeader* itemName, const VmMethodRecord*)
{
    VelmoEngine_ContextMenu_ctor_NameValidatePriority(receiver, itemName, false, kDefaultMenuPriority, nullptr);
}
