// Method bodies of the layout records' debugging text forms: an item's line names its style, class, placed rect and
// its min and max sizes with the stretch weights; a stack adds its children's lines, indented 4 further.
#include "VelmoEngine.gen.h"
#include "mscorlib.gen.h"

#include "Libraries/libcorvan/include/codegen/Casts.h"
#include "Libraries/libcorvan/include/codegen/Checks.h"
#include "Libraries/libcorvan/include/codegen/Statics.h"
#include "Libraries/libcorvan/include/codegen/TypedCalls.h"

#include <initializer_list>

using corvan::vm::AsBase;
using corvan::vm::CodegenNullCheck;

namespace
{
using Item = VelmoEngine_GUILayoutItem;

// Joins from left to right, two at a time, taking the first part as it is. An empty list gives
// null, not an empty text.
ManagedStringHeader* Joined(std::initializer_list<ManagedStringHeader*> parts)
{
    ManagedStringHeader* text = nullptr;
    for (ManagedStringHeader* part : parts)
        text = text == nullptr ? part : System_String_Concat_String_String(text, part, nullptr);
    return text;
}

// The text form is called on the address of a value, so the argument is first put into a local
// struct; nothing is allocated for it despite the local's name.
ManagedStringHeader* Number(float value)
{
    System_Single boxed{value};
    return System_Single_ToString(&boxed, nullptr);
}

// The overload for whole numbers. The argument's type picks between the two, so changing a field's
// type also changes how it prints.
ManagedStringHeader* Number(int32_t value)
{
    System_Int32 boxed{value};
    return System_Int32_ToString(&boxed, nullptr);
}

// Returns a reference to the static itself, not a copy, so that IndentedChildren can change it and
// nested text forms see the change.
int32_t& Indent(VmClassRecord* itemClass) { return corvan::vm::StaticFieldsOf<VelmoEngine_GUILayoutItem_StaticFields>(itemClass)->s_Indent; }

// s_Indent += 4 while a stack prints its children, put back whatever a child's text form does.
struct IndentedChildren
{
    int32_t& indent;
    explicit IndentedChildren(int32_t& value) : indent(value) { indent += 4; }
    // Runs on leaving the scope, also when a child's text form raises and the C++ stack unwinds.
    // Otherwise the static would stay 4 too high for later text forms.
    ~IndentedChildren() { indent -= 4; }
    // A copy would take 4 off a second time when destroyed, so copying is ruled out.
    IndentedChildren(const IndentedChildren&) = delete;
    IndentedChildren& operator=(const IndentedChildren&) = delete;
};
} // namespace

// "".PadLeft(s_Indent) + (style name quoted, or "(no style)") + " " + GetType().Name + " (x, y, width, height) width
// min..max x<stretch> height min..max x<stretch>"
ManagedStringHeader* VelmoEngine_GUILayoutItem_ToString(Item* receiver, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_GUILayoutItem_ToString_Uses();
    ManagedStringHeader* const empty = uses.String_VelmoEngine_x_811c9dc5;
    ManagedStringHeader* const quote = uses.String_VelmoEngine_x_220c8ac6;
    ManagedStringHeader* const space = uses.String_VelmoEngine_x_250c8f7f;
    ManagedStringHeader* const open = uses.String_VelmoEngine_x_a9c5a5f5;
    ManagedStringHeader* const comma = uses.String_VelmoEngine_x_89d000f1;
    ManagedStringHeader* const range = uses.String_VelmoEngine_x_a3d4a70d;
    ManagedStringHeader* const weight = uses.String_VelmoEngine_x_59c52805;
    ManagedStringHeader* name = receiver->m_Style != nullptr ? VelmoEngine_GUIStyle_get_name(receiver->m_Style, nullptr) : nullptr;
    // An item without a style and one whose style has a null or empty name print alike. The name
    // is tested for null before its length is asked for.
    ManagedStringHeader* styleText = name != nullptr && System_String_get_Length(reinterpret_cast<System_String*>(name), nullptr) > 0
                                         ? Joined({quote, name, quote})
                                         : uses.Str_no_style;
    // Asks the object for its runtime class, so a stack that comes here through its own text form
    // prints the stack's class name, not the item's.
    ManagedStringHeader* className =
        System_Reflection_MemberInfo_get_Name(AsBase<System_Reflection_MemberInfo>(System_Object_GetType(AsBase<System_Object>(receiver), nullptr)), nullptr);
    const VelmoEngine_Rect& r = receiver->rect;
    // The indent is read when the line is built, so the same item prints deeper when a stack
    // prints it as a child.
    return Joined({System_String_PadLeft_Int32(reinterpret_cast<System_String*>(empty), Indent(uses.GUILayoutItem), nullptr), styleText, space, className,
                   open, Number(r.m_XMin), comma, Number(r.m_YMin), comma, Number(r.m_Width), comma, Number(r.m_Height), uses.Str_width,
                   Number(receiver->minWidth), range, Number(receiver->maxWidth), weight, Number(receiver->stretchWidth), uses.Str_height,
                   Number(receiver->minHeight), range, Number(receiver->maxHeight), weight, Number(receiver->stretchHeight)});
}

// base.ToString() + " {" + each child's line after a newline, indented 4 further + a newline, the indent and "}".
ManagedStringHeader* VelmoEngine_GUILayoutStack_ToString(VelmoEngine_GUILayoutStack* receiver, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_GUILayoutStack_ToString_Uses();
    ManagedStringHeader* const newline = uses.String_VelmoEngine_x_0f0c6cdd;
    // Calls the item's form directly. A virtual call would lead back to this method without end.
    // It runs before the indent is raised, so the stack's own line stays at the outer level.
    ManagedStringHeader* text = Joined({VelmoEngine_GUILayoutItem_ToString(AsBase<Item>(receiver), nullptr), uses.String_VelmoEngine_x_56c5234c});
    int32_t& indent = Indent(uses.GUILayoutItem);
    {
        IndentedChildren children(indent);
        auto* items = reinterpret_cast<System_Collections_Generic_List_1_Object*>(CodegenNullCheck(receiver->items));
        for (int32_t i = 0, count = System_Collections_Generic_List_1_Object_get_Count(items, nullptr); i < count; ++i)
        {
            CorvanObject* child = System_Collections_Generic_List_1_Object_get_Item(items, i, nullptr);
            // The virtual call lets a nested stack print its whole block, raising the indent
            // again. From an outer stack at 0, children start at 4 and their children at 8.
            text = Joined({text, newline, System_Object_ToString_Virtual(reinterpret_cast<Item*>(CodegenNullCheck(child)))});
        }
    }
    // Built after the scope has put the indent back, so the closing brace lines up with the
    // stack's first line. A stack without children prints just its line and the brace on the next.
    ManagedStringHeader* pad = System_String_PadLeft_Int32(reinterpret_cast<System_String*>(uses.String_VelmoEngine_x_811c9dc5), indent, nullptr);
    return Joined({text, newline, pad, uses.String_VelmoEngine_x_f80c48a8});
}
