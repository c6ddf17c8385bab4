// Constructors of the engine's attribute classes: they store their arguments; the shorter overloads fix the
// defaults.
#include "VelmoEngine.gen.h"

#include "Libraries/libcorvan/include/codegen/Checks.h"
#include "Libraries/libcorvan/include/codegen/TypedCalls.h"

namespace
{
// Menu items without a priority of their own sort after every item that has one.
constexpr int32_t kDefaultMenuPriority = 1000000;
} // namespace

// The one place where a context menu's fields are written: both shorter overloads end here, so a
// field added to the class needs setting in this body alone. The name and the priority are stored
// unchecked.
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
    // The validate flag is passed through unchanged; just the priority is filled in, with 1000000.
    VelmoEngine_ContextMenu_ctor_NameValidatePriority(receiver, itemName, isValidateFunction, kDefaultMenuPriority, nullptr);
}

void VelmoEngine_ContextMenu_ctor_Name(VelmoEngine_ContextMenu* receiver, ManagedStringHeader* itemName, const VmMethodRecord*)
{
    // Without a flag the entry is an ordinary command, not a validation function: ("Reset") is
    // stored as name "Reset", validate false, priority 1000000.
    VelmoEngine_ContextMenu_ctor_NameValidatePriority(receiver, itemName, false, kDefaultMenuPriority, nullptr);
}

// public TextPropertyAttribute(string text) { m_Text = text; }
void VelmoEngine_TextPropertyAttribute_ctor_Text(VelmoEngine_TextPropertyAttribute* receiver, ManagedStringHeader* text, const VmMethodRecord*)
{
    // The receiver is checked before the base constructor and before the field is written, so the
    // store below can use it without a second check.
    System_Attribute_ctor(corvan::vm::AsBase<System_Attribute>(corvan::vm::CodegenNullCheck(receiver)), nullptr);
    receiver->m_Text = text;
}

// public TextPropertyAttribute(Enum value) { m_Text = value.ToString(); }
void VelmoEngine_TextPropertyAttribute_ctor_Enum(VelmoEngine_TextPropertyAttribute* receiver, System_Enum* value, const VmMethodRecord*)
{
    System_Attribute_ctor(corvan::vm::AsBase<System_Attribute>(corvan::vm::CodegenNullCheck(receiver)), nullptr);
    // The enum is turned into text once, here, and the value itself is not kept. The virtual call
    // reaches the enum's own ToString, which gives the member's name, or the number when no member
    // has that value.
    receiver->m_Text = System_Object_ToString_Virtual(corvan::vm::AsBase<System_Object>(value));
}

ManagedStringHeader* VelmoEngine_TextPropertyAttribute_get_text(VelmoEngine_TextPropertyAttribute* receiver, const VmMethodRecord*)
{
    // Returns whatever either constructor stored, so a caller cannot tell a text given directly
    // from one made out of an enum value.
    return corvan::vm::CodegenNullCheck(receiver)->m_Text;
}

// ComponentMenuEntry(string menuPath) : this(menuPath, 0) {}
void VelmoEngine_ComponentMenuEntry_ctor_Path(VelmoEngine_ComponentMenuEntry* receiver, ManagedStringHeader* menuPath, const VmMethodRecord*)
{
    // The base constructor runs inside the longer overload; calling it here as well would run it
    // twice.
    VelmoEngine_ComponentMenuEntry_ctor_PathOrder(receiver, menuPath, 0, nullptr);
}

void VelmoEngine_ComponentMenuEntry_ctor_PathOrder(VelmoEngine_ComponentMenuEntry* receiver, ManagedStringHeader* menuPath, int32_t order,
                                                   const VmMethodRecord*)
{
    System_Attribute_ctor(corvan::vm::AsBase<System_Attribute>(receiver), nullptr);
    receiver->m_MenuPath = menuPath;
    // Negative orders are accepted too; an entry made from a path alone has 0.
    receiver->m_Order = order;
}

ManagedStringHeader* VelmoEngine_ComponentMenuEntry_get_componentMenu(VelmoEngine_ComponentMenuEntry* receiver, const VmMethodRecord*)
{
    return corvan::vm::CodegenNullCheck(receiver)->m_MenuPath;
}

int32_t VelmoEngine_ComponentMenuEntry_get_componentOrder(VelmoEngine_ComponentMenuEntry* receiver, const VmMethodRecord*)
{
    return corvan::vm::CodegenNullCheck(receiver)->m_Order;
}
