// Method bodies of VelmoEngine.Event: a new event makes its native record for a display; the master event is the one
// the GUI's dispatcher makes current before every pass; equality, hashing and the keyboard description read the record
// through the internal calls.
#include "VelmoEngine.gen.h"

#include "Libraries/libcorvan/include/codegen/Checks.h"
#include "Libraries/libcorvan/include/codegen/Raising.h"
#include "Libraries/libcorvan/include/codegen/Statics.h"
#include "Libraries/libcorvan/include/codegen/TypedCalls.h"
#include "Libraries/libcorvan/vm/ManagedString.h"
#include "Libraries/libcorvan/vm/Object.h"

#include <cstring>

namespace
{
// Gives managed code an event object backed by a native record, which it can create, compare, hash
// and use up. The property readers shown here keep no values of their own: they ask the record at
// each call. Two static references are shared, the master event and the current one, and
// Internal_MakeMasterEventCurrent sets both before get_current hands one out. KeyboardEvent goes a
// separate way: it builds a new key-down event from text, trying a table of key names, then a
// single character, then a table of key codes, and leaves the statics alone.
VelmoEngine_Event_StaticFields* EventStatics(VmClassRecord* eventClass)
{
    return corvan::vm::StaticFieldsOf<VelmoEngine_Event_StaticFields>(eventClass);
}

bool IsKeyType(int32_t type) { return type == VelmoEngine_EventType_KeyDown || type == VelmoEngine_EventType_KeyUp; }
bool IsMouseType(int32_t type) { return (type >= 0 && type <= 3) || type == 16 || type == 20 || type == 21; }

// The names a keyboard description may use, by their index (the table of the key names the description is read with).
constexpr const char* kKeyNames[] = {
    "[0]", "[1]", "[2]", "[3]", "[4]", "[5]", "[6]", "[7]", "[8]", "[9]", "[.]", "[/]", "[-]", "[+]", "[=]", "[equals]",
    "[enter]", "up", "down", "left", "right", "insert", "home", "end", "pgup", "page down", "pgdown", "page up",
    "backspace", "delete", "tab", "f1", "f2", "f3", "f4", "f5", "f6", "f7", "f8", "f9", "f10", "f11", "f12", "f13",
    "f14", "f15", "escape", "return", "space"};
// ApplyKeyName works by position in this table and FindKeyName loops to a fixed 49, so adding,
// dropping or moving a name means changing both. The assert catches a changed count but not a
// changed order.
static_assert(sizeof(kKeyNames) / sizeof(kKeyNames[0]) == 49);

// Names of the key codes the enumeration declares, for a longer description that is none of the key names.
struct NamedKey
{
    // Has to be lower case, because the text is lower-cased before it is compared.
    const char* name;
    int32_t keyCode;
};
// A match here sets the key code alone. kKeyNames is searched first, so a name found in both, such
// as "home", also gets the function-key bit there.
constexpr NamedKey kKeyCodeNames[] = {
    {"none", 0}, {"backspace", 8}, {"tab", 9}, {"return", 13}, {"escape", 27}, {"space", 32}, {"a", 97}, {"c", 99},
    {"v", 118}, {"x", 120}, {"delete", 127}, {"keypadenter", 271}, {"uparrow", 273}, {"downarrow", 274},
    {"rightarrow", 275}, {"leftarrow", 276}, {"home", 278}, {"end", 279}, {"pageup", 280}, {"pagedown", 281}};

char LowerAscii(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char>(c - u'A' + 'a') : static_cast<char>(c); }

// The units from `start`, lower-cased; a unit outside ASCII matches no name, so it is kept as a marker byte.
std::string LowerTail(const ManagedStringHeader* text, int32_t start)
{
    std::string out;
    for (int32_t i = start; i < text->length; ++i)
        out.push_back(text->chars[i] < 0x80 ? LowerAscii(text->chars[i]) : '\x7f');
    return out;
}

int32_t FindKeyName(const std::string& name)
{
    for (int32_t i = 0; i < 49; ++i)
        if (name == kKeyNames[i])
            return i;
    return -1;
}

// The key a key name stands for: its character, its key code and whether it is a function key.
void ApplyKeyName(VelmoEngine_Event* event, int32_t index)
{
    static constexpr int32_t kArrowsAndPages[] = {273, 274, 276, 275, 277, 278, 279, 281, 280, 280, 281};
    // The modifiers already on the event are read first and written back at the end, so marks from
    // the prefix survive. KeyboardEvent therefore has to set them before it calls this.
    int32_t modifiers = VelmoEngine_Event_get_modifiers(event, nullptr);
    // A zero character means leave the event's character as it is, not clear it; the key code is
    // written every time.
    auto set = [event](char16_t character, int32_t keyCode) {
        if (character != 0)
            VelmoEngine_Event_set_character(event, character, nullptr);
        VelmoEngine_Event_set_keyCode(event, static_cast<VelmoEngine_KeyCode>(keyCode), nullptr);
    };
    // Keys in a run are mapped by offset: "[7]" is index 7 and gets the character '7' and key code
    // 263, while "f1" is index 31 and gets 282. Where a branch below has a comma, it joins the set
    // call and the change to modifiers into one statement, so both belong to the same unbraced
    // branch.
    if (index <= 9)
        set(static_cast<char16_t>(u'0' + index), 256 + index);
    else if (index == 10)
        set(u'.', 266);
    else if (index == 11)
        set(u'/', 267);
    else if (index == 12)
        set(u'-', 269);
    else if (index == 13)
        set(u'+', 270);
    else if (index == 14 || index == 15)
        set(u'=', 272);
    else if (index == 16)
        set(10, 271);
    else if (index >= 17 && index <= 27)
        set(0, kArrowsAndPages[index - 17]), modifiers |= 0x40;
    else if (index == 28)
        set(0, 8), modifiers |= 0x40;
    else if (index == 29)
        set(0, 127), modifiers |= 0x40;
    else if (index == 30)
        set(0, 9);
    else if (index >= 31 && index <= 45)
        set(0, 282 + (index - 31)), modifiers |= 0x40;
    else if (index == 46)
        set(0, 27);
    else if (index == 47)
        set(10, 13), modifiers &= ~0x40;
    else if (index == 48)
        set(u' ', 32), modifiers &= ~0x40;
    VelmoEngine_Event_set_modifiers(event, static_cast<VelmoEngine_EventModifiers>(modifiers), nullptr);
}
} // namespace

void VelmoEngine_Event_ctor(VelmoEngine_Event* receiver, const VmMethodRecord*)
{
    VelmoEngine_Event_Init(receiver, 0, nullptr);
}

void VelmoEngine_Event_ctor_Display(VelmoEngine_Event* receiver, int32_t displayIndex, const VmMethodRecord*)
{
    VelmoEngine_Event_Init(receiver, displayIndex, nullptr);
}

VelmoEngine_Vector2 VelmoEngine_Event_get_mousePosition(VelmoEngine_Event* receiver, const VmMethodRecord*)
{
    VelmoEngine_Vector2 value{};
    VelmoEngine_Event_Internal_GetMousePosition(receiver, &value, nullptr);
    return value;
}

VelmoEngine_Vector2 VelmoEngine_Event_get_delta(VelmoEngine_Event* receiver, const VmMethodRecord*)
{
    VelmoEngine_Vector2 value{};
    VelmoEngine_Event_Internal_GetMouseDelta(receiver, &value, nullptr);
    return value;
}

bool VelmoEngine_Event_get_shift(VelmoEngine_Event* receiver, const VmMethodRecord*)
{
    return (VelmoEngine_Event_get_modifiers(receiver, nullptr) & VelmoEngine_EventModifiers_Shift) != 0;
}

bool VelmoEngine_Event_get_alt(VelmoEngine_Event* receiver, const VmMethodRecord*)
{
    return (VelmoEngine_Event_get_modifiers(receiver, nullptr) & VelmoEngine_EventModifiers_Alt) != 0;
}

bool VelmoEngine_Event_get_isKey(VelmoEngine_Event* receiver, const VmMethodRecord*)
{
    return IsKeyType(VelmoEngine_Event_get_type(receiver, nullptr));
}

bool VelmoEngine_Event_get_isMouse(VelmoEngine_Event* receiver, const VmMethodRecord*)
{
    return IsMouseType(VelmoEngine_Event_get_type(receiver, nullptr));
}

VelmoEngine_Event* VelmoEngine_Event_get_current(const VmMethodRecord*)
{
    return EventStatics(VelmoEngine_Event_get_current_Uses().Event)->s_Current;
}

// if (s_MasterEvent == null) s_MasterEvent = new Event(displayIndex);  (also when its record was released) s_MasterEvent.displayIndex = displayIndex;
// s_Current = s_MasterEvent; Internal_SetNativeEvent(s_MasterEvent.m_Ptr);
void VelmoEngine_Event_Internal_MakeMasterEventCurrent(int32_t displayIndex, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_Event_Internal_MakeMasterEventCurrent_Uses();
    VelmoEngine_Event_StaticFields* statics = EventStatics(uses.Event);
    // A master object can outlive its native record, so a zero m_Ptr counts the same as having no
    // master. The old object is then replaced, and references to it held elsewhere no longer point
    // to the current event.
    if (statics->s_MasterEvent == nullptr || statics->s_MasterEvent->m_Ptr == 0)
    {
        VelmoEngine_Event* master = corvan::vm::NewObject<VelmoEngine_Event>(uses.Event);
        VelmoEngine_Event_ctor_Display(master, displayIndex, nullptr);
        statics->s_MasterEvent = master;
    }
    VelmoEngine_Event* master = statics->s_MasterEvent;
    VelmoEngine_Event_set_displayIndex(master, displayIndex, nullptr);
    // The managed current event and the native one are switched together; changing just one would
    // let the two sides work on different records.
    statics->s_Current = master;
    VelmoEngine_Event_Internal_SetNativeEvent(master, master->m_Ptr, nullptr);
}

// Using a repaint or a layout event would stop every later control from drawing or laying out: it is warned about.
void VelmoEngine_Event_Use(VelmoEngine_Event* receiver, const VmMethodRecord*)
{
    const int32_t type = VelmoEngine_Event_get_rawType(receiver, nullptr);
    if (type == VelmoEngine_EventType_Repaint || type == VelmoEngine_EventType_Layout)
    {
        const auto uses = VelmoEngine_Event_Use_Uses();
        VelmoEngine_EventType boxedType = static_cast<VelmoEngine_EventType>(type);
        ManagedStringHeader* message = System_String_Concat_Object_Object(
            &uses.Str_Event_Use_should_not_b->object, corvan::vm::BoxValue(uses.EventType, &boxedType), nullptr);
        VelmoEngine_Debug_LogWarningMessage(&message->object, nullptr);
    }
    // The warning does not stop the call: a repaint or layout event is still used.
    VelmoEngine_Event_Internal_Use(receiver, nullptr);
}

bool VelmoEngine_Event_Equals(VelmoEngine_Event* receiver, CorvanObject* obj, const VmMethodRecord*)
{
    if (obj == nullptr)
        return false;
    // Identity is tested before the type, so an event equals itself even when it is neither a key
    // nor a mouse event. Two separate events of such a kind are unequal, as the last return shows.
    if (obj == &corvan::vm::CodegenNullCheck(receiver)->object)
        return true;
    if (obj->klass != VelmoEngine_Event_Equals_Uses().Event)
        return false;
    auto* other = reinterpret_cast<VelmoEngine_Event*>(obj);
    // Types are compared before modifiers. For those, XOR leaves the bits that differ and ~0x20
    // drops caps lock: 0x21 against 0x01 leaves nothing and passes, 0x02 against 0x01 leaves 0x03
    // and fails.
    const int32_t type = VelmoEngine_Event_get_type(receiver, nullptr);
    if (type != VelmoEngine_Event_get_type(other, nullptr))
        return false;
    // Caps lock says nothing about which key or button an event is.
    if (((VelmoEngine_Event_get_modifiers(receiver, nullptr) ^ VelmoEngine_Event_get_modifiers(other, nullptr)) & ~0x20) != 0)
        return false;
    if (IsKeyType(type))
        return VelmoEngine_Event_get_keyCode(receiver, nullptr) == VelmoEngine_Event_get_keyCode(other, nullptr);
    if (IsMouseType(type))
        return VelmoEngine_Vector2_Equal(VelmoEngine_Event_get_mousePosition(receiver, nullptr),
                                         VelmoEngine_Event_get_mousePosition(other, nullptr), nullptr);
    return false;
}

int32_t VelmoEngine_Event_GetHashCode(VelmoEngine_Event* receiver, const VmMethodRecord*)
{
    int32_t hash = 1;
    if (VelmoEngine_Event_get_isKey(receiver, nullptr))
        hash = VelmoEngine_Event_get_keyCode(receiver, nullptr);
    if (VelmoEngine_Event_get_isMouse(receiver, nullptr))
    {
        VelmoEngine_Vector2 position = VelmoEngine_Event_get_mousePosition(receiver, nullptr);
        hash = VelmoEngine_Vector2_GetHashCode(&position, nullptr);
    }
    // The product is taken unsigned, where overflow wraps, since signed overflow is undefined in
    // C++. For key code 97 with modifiers 2, 97 * 37 is 3589, and 3589 | 2 is 3591.
    return static_cast<int32_t>(static_cast<uint32_t>(hash) * 37u) | VelmoEngine_Event_get_modifiers(receiver, nullptr);
}

// "^#a": leading marks are modifiers ('#' shift, '^' control, '&' alt, '%' command), the rest a key name, one
// character or a key code's name.
VelmoEngine_Event* VelmoEngine_Event_KeyboardEvent(ManagedStringHeader* key, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_Event_KeyboardEvent_Uses();
    VelmoEngine_Event* event = corvan::vm::NewObject<VelmoEngine_Event>(uses.Event);
    VelmoEngine_Event_ctor_Display(event, 0, nullptr);
    VelmoEngine_Event_set_type(event, VelmoEngine_EventType_KeyDown, nullptr);
    // Null or empty text returns the key-down event with no key or modifiers written to it.
    if (key == nullptr || key->length == 0)
        return event;
    int32_t start = 0;
    int32_t modifiers = 0;
    // Marks are read in any order until the first other character, and a repeated mark changes
    // nothing. "^#a" gives 2 | 1 = 3 and leaves start at 2. Text made only of marks leaves an
    // empty name, which matches nothing below and ends in the error message.
    for (; start < key->length; ++start)
    {
        const char16_t c = key->chars[start];
        if (c == u'#')
            modifiers |= 1;
        else if (c == u'^')
            modifiers |= 2;
        else if (c == u'&')
            modifiers |= 4;
        else if (c == u'%')
            modifiers |= 8;
        else
            break;
    }
    VelmoEngine_Event_set_modifiers(event, static_cast<VelmoEngine_EventModifiers>(modifiers), nullptr);
    const std::string name = LowerTail(key, start);
    if (const int32_t index = FindKeyName(name); index >= 0)
    {
        ApplyKeyName(event, index);
        return event;
    }
    if (key->length - start == 1)
    {
        const char16_t raw = key->chars[start];
        // Only ASCII is lower-cased, so "A" gives 'a' with key code 97 and no shift; any other
        // unit keeps its own value as the key code.
        const char16_t c = raw < 0x80 ? static_cast<char16_t>(LowerAscii(raw)) : raw;
        VelmoEngine_Event_set_character(event, c, nullptr);
        VelmoEngine_Event_set_keyCode(event, static_cast<VelmoEngine_KeyCode>(c), nullptr);
        // With a modifier the character goes back to 0 and the key code alone names the key: "^a"
        // ends with code 97, character 0 and modifiers 2.
        if (modifiers != 0)
            VelmoEngine_Event_set_character(event, 0, nullptr);
        return event;
    }
    for (const NamedKey& named : kKeyCodeNames)
        if (name == named.name)
        {
            VelmoEngine_Event_set_keyCode(event, static_cast<VelmoEngine_KeyCode>(named.keyCode), nullptr);
            return event;
        }
    // The message quotes the rest as it was typed, since name has been lower-cased and has lost
    // its non-ASCII units. The event is still returned, with its type and modifiers but no key.
    ManagedStringHeader* rest = corvan::vm::NewStringFromUtf16(key->chars + start, key->length - start);
    ManagedStringHeader* message = System_String_Concat_String_String_String(
        uses.Str_Unable_to_find_key_name, rest, corvan::vm::NewStringFromUtf8("'"), nullptr);
    VelmoEngine_Debug_LogErrorMessage(&message->object, nullptr);
    return event;
}
