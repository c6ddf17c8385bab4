// VelmoEngine.GUIStyle's properties, states, measures and drawing over its native record, and VelmoEngine.GUIStyleState
// over a state record (a style's or its own). A style or state whose record is gone, or an address of 0, raises
// "GetRef" instead of being read; a state index outside 0 to 7 raises IndexOutOfRangeException.
#include "Runtime/IMGUI/Bindings/IMGUIBindings.h"

#include "Libraries/libcorvan/vm/ManagedString.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/IMGUI/Bindings/GUIContentBindings.h"
#include "Runtime/IMGUI/Bindings/GUIStyleRecord.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/Scripting/ManagedFields/GUIStyle.h"
#include "Runtime/IMGUI/GUIDispatcher.h"
#include "Runtime/IMGUI/GUIStyleDrawing.h"
#include "Runtime/IMGUI/GUIStyleTextSelection.h"
#include "Runtime/IMGUI/GUIStyleWidthRange.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ManagedFields/ManagedFieldConverterTable.h"
#include "Runtime/Scripting/ScriptingClassLookup.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingObjectBinding.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

namespace
{
// Two packed floats, the shape in which the calls below read and write a managed vector through a
// pointer.
struct ManagedVector2
{
    float x, y;
};

// A null object raises here, and an object whose native pointer is null raises in NativeStyleAt.
// Both rely on the raise not returning, since the reference is formed right after it.
GUIStyle& StyleOf(ScriptingObjectPtr self)
{
    if (self == nullptr)
        RaiseNullReferenceExceptionFormatted("GetRef");
    return NativeStyleAt(ScriptingObjectToNative(self));
}

// The null test on the object comes first, so the native pointer is looked up only on a real
// object. The result may be a state inside a style or one made by StateInit; the code here cannot
// tell them apart.
GUIStyleState& StateOf(ScriptingObjectPtr self)
{
    if (self == nullptr || ScriptingObjectToNative(self) == nullptr)
        RaiseNullReferenceExceptionFormatted("GetRef");
    return *static_cast<GUIStyleState*>(ScriptingObjectToNative(self));
}

// Returns the index unchanged so that it can be checked inside a subscript. Both -1 and
// kStateCount raise; kStateCount - 1 is the last index let through.
int32_t CheckedStateIndex(int32_t index)
{
    if (index < 0 || index >= GUIStyle::kStateCount)
        RaiseIndexOutOfRangeException("Index was outside the bounds of the array.");
    return index;
}

// Turns a stored instance id back into a managed object. An id of 0 means no object and gives
// null, as does a class that the lookup cannot find.
ScriptingObjectPtr ObjectOf(int32_t instanceID, const char* className)
{
    ScriptingClassPtr klass = FindEngineClassByName(className);
    return instanceID != 0 && klass != nullptr ? InstanceIdToScriptingObject(instanceID, 0, klass) : nullptr;
}

// The inverse of ObjectOf: a null object is stored as id 0, which reads back as null.
int32_t InstanceIDOf(ScriptingObjectPtr object) { return object != nullptr ? ScriptingObjectInstanceID(object) : 0; }

// The plain properties: each reads or writes one member of the record.
#define VELMO_STYLE_PROPERTY(Name, Member, Type)                                                                     \
    Type StyleGet_##Name(ScriptingObjectPtr self) { return static_cast<Type>(StyleOf(self).Member); }               \
    void StyleSet_##Name(ScriptingObjectPtr self, Type value) { StyleOf(self).Member = static_cast<decltype(GUIStyle::Member)>(value); }
// Name forms the function names and must equal the managed property's name, because the
// registration rows build their strings from it; Member may differ. The clipping row, for
// instance, makes StyleGet_clipping and StyleSet_clipping over textClipping. The setter casts to
// the member's own type, so a value passes without a range check.
VELMO_STYLE_PROPERTY(imagePosition, imagePosition, int32_t)
VELMO_STYLE_PROPERTY(alignment, alignment, int32_t)
VELMO_STYLE_PROPERTY(clipping, textClipping, int32_t)
VELMO_STYLE_PROPERTY(fontSize, fontSize, int32_t)
VELMO_STYLE_PROPERTY(fontStyle, fontStyle, int32_t)
VELMO_STYLE_PROPERTY(fixedWidth, fixedWidth, float)
VELMO_STYLE_PROPERTY(fixedHeight, fixedHeight, float)
VELMO_STYLE_PROPERTY(wordWrap, wordWrap, bool)
VELMO_STYLE_PROPERTY(richText, richText, bool)
VELMO_STYLE_PROPERTY(stretchWidth, stretchWidth, bool)
VELMO_STYLE_PROPERTY(stretchHeight, stretchHeight, bool)
#undef VELMO_STYLE_PROPERTY

ScriptingStringPtr StyleGetName(ScriptingObjectPtr self) { return ScriptingStringFromUtf8(StyleOf(self).name.c_str()); }
void StyleSetName(ScriptingObjectPtr self, ScriptingStringPtr value)
{
    GUIStyle& style = StyleOf(self);
    // The UTF-8 temporary lives until the end of this statement, so its c_str() is still valid
    // while the name is assigned. A null string is stored as an empty name.
    style.name = value != nullptr ? corvan::vm::StringToUtf8(value).c_str() : "";
}

// The style keeps the font as an instance id rather than a pointer, so the object is looked up
// again at each read.
ScriptingObjectPtr StyleGetFont(ScriptingObjectPtr self) { return ObjectOf(StyleOf(self).font, "Font"); }
void StyleSetFont(ScriptingObjectPtr self, ScriptingObjectPtr font) { StyleOf(self).font = InstanceIDOf(font); }

void StyleGetContentOffset(ScriptingObjectPtr self, ManagedVector2* value)
{
    const GUIStyle& style = StyleOf(self);
    *value = ManagedVector2{style.contentOffset[0], style.contentOffset[1]};
}
// Replaces both components at once; a caller that wants to change only one has to read the pair
// first.
void StyleSetContentOffset(ScriptingObjectPtr self, const ManagedVector2* value)
{
    GUIStyle& style = StyleOf(self);
    style.contentOffset[0] = value->x;
    style.contentOffset[1] = value->y;
}

void StyleGetClipOffset(ScriptingObjectPtr self, ManagedVector2* value)
{
    const GUIStyle& style = StyleOf(self);
    *value = ManagedVector2{style.clipOffset[0], style.clipOffset[1]};
}
void StyleSetClipOffset(ScriptingObjectPtr self, const ManagedVector2* value)
{
    GUIStyle& style = StyleOf(self);
    style.clipOffset[0] = value->x;
    style.clipOffset[1] = value->y;
}

// The address handed out points into the style's own record: writes through it change the style at
// once, it must not be used after the record is freed, and it must never be deleted on its own.
void StyleGetStatePtr(ScriptingObjectPtr self, int32_t index, void** value)
{
    GUIStyle& style = StyleOf(self);
    *value = &style.states[CheckedStateIndex(index)];
}

// The border, margin, padding and overflow, in that order.
void StyleGetOffsetPtr(ScriptingObjectPtr self, int32_t index, void** value)
{
    GUIStyle& style = StyleOf(self);
    // Index 2, for example, gives the address of the padding. As with the states, these are
    // addresses inside the record, not copies.
    RectOffset* offsets[] = {&style.border, &style.margin, &style.padding, &style.overflow};
    // The 4 is the length of the array above, so the two must change together.
    if (index < 0 || index >= 4)
        RaiseIndexOutOfRangeException("Index was outside the bounds of the array.");
    *value = offsets[index];
}

// Copies the whole state by value, so the source can be changed or freed afterwards without
// touching the style. The checks run in the order style, index, source: a bad index with a source
// of 0 raises the index exception.
void StyleAssignState(ScriptingObjectPtr self, int32_t index, intptr_t source)
{
    GUIStyle& style = StyleOf(self);
    const int32_t i = CheckedStateIndex(index);
    if (source == 0)
        RaiseNullReferenceExceptionFormatted("GetRef");
    style.states[i] = *reinterpret_cast<const GUIStyleState*>(source);
}

// From here on the style arrives as a record address instead of a managed object, so NativeStyleAt
// alone makes the null check.
float StyleGetLineHeight(intptr_t target) { return GetGuiStyleRenderer().LineHeight(NativeStyleAt(target)); }

// The content passes through the shared temporary that ToNativeContent fills, so it has to be used
// up within this call. A null content logs a warning and is measured as empty.
void StyleCalcSize(intptr_t target, ScriptingObjectPtr content, ManagedVector2* size)
{
    const Vector2f measured = CalcStyleSize(NativeStyleAt(target), ToNativeContent(content));
    *size = ManagedVector2{measured.x, measured.y};
}

// Unlike StyleCalcSize, the caller fixes the width and only the height is computed.
float StyleCalcHeight(intptr_t target, ScriptingObjectPtr content, float width)
{
    return CalcStyleHeight(NativeStyleAt(target), ToNativeContent(content), width);
}

// Both results come from one range calculation, so they always belong to the same text and style.
void StyleCalcMinMaxWidth(intptr_t target, ScriptingObjectPtr content, float* minWidth, float* maxWidth)
{
    const GuiWidthRange range = CalcStyleWidthRange(NativeStyleAt(target), ToNativeContent(content));
    *minWidth = range.min;
    *maxWidth = range.max;
}

// Goes from a string index to a point; StyleGetCursorStringIndex goes the other way, from a point
// to an index.
void StyleGetCursorPixelPosition(intptr_t target, const GuiRect* position, ScriptingObjectPtr content, int32_t index, ManagedVector2* value)
{
    const Vector2f at = StyleCursorPixelPosition(NativeStyleAt(target), *position, ToNativeContent(content), index);
    *value = ManagedVector2{at.x, at.y};
}

// Rectangle, content and style have to be the ones the text was drawn with for the index to match
// what is on screen.
int32_t StyleGetCursorStringIndex(intptr_t target, const GuiRect* position, ScriptingObjectPtr content, const ManagedVector2* point)
{
    return StyleCursorStringIndex(NativeStyleAt(target), *position, ToNativeContent(content), Vector2f(point->x, point->y));
}

// The style and content are resolved before the display is looked up, so an address of 0 raises
// and a null content warns even when there is no display to draw to. Without a display nothing is
// drawn. The other draw calls below keep the same order.
void StyleDrawForControl(intptr_t target, const GuiRect* position, ScriptingObjectPtr content, int32_t controlID, bool on)
{
    const GUIStyle& style = NativeStyleAt(target);
    const GuiContent& native = ToNativeContent(content);
    if (GuiDisplayState* state = GetCurrentGuiDisplayState())
        DrawStyleForControl(style, *state, *position, native, controlID, on);
}

// Here the caller states hover, active, on and focus itself, whereas StyleDrawForControl passes a
// control id and leaves that choice to the drawing code.
void StyleDrawStates(intptr_t target, const GuiRect* position, ScriptingObjectPtr content, bool hover, bool active, bool on, bool keyboardFocus)
{
    const GUIStyle& style = NativeStyleAt(target);
    const GuiContent& native = ToNativeContent(content);
    if (GuiDisplayState* state = GetCurrentGuiDisplayState())
        DrawStyle(style, *state, *position, native, hover, active, on, keyboardFocus);
}

// The parameters follow the managed signature, while the native call takes the flags before first
// and last. Integers and bools convert silently, so a mixed-up order would still compile: a first
// of 3 in a flag's place would just become true.
void StyleDrawWithTextSelection(intptr_t target, const GuiRect* position, ScriptingObjectPtr content, int32_t first, int32_t last,
                                const ColorRGBAf* caretColor, const ColorRGBAf* selectionColor, bool hover, bool active, bool on, bool keyboardFocus,
                                bool composition)
{
    const GUIStyle& style = NativeStyleAt(target);
    const GuiContent& native = ToNativeContent(content);
    if (GuiDisplayState* state = GetCurrentGuiDisplayState())
        DrawStyleWithTextSelection(style, *state, *position, native, hover, active, on, keyboardFocus, composition, first, last, *caretColor,
                                   *selectionColor);
}

// Passes one string index and a colour for the caret, with no selection range and no state flags.
void StyleDrawCursor(intptr_t target, const GuiRect* position, ScriptingObjectPtr content, int32_t index, const ColorRGBAf* caretColor)
{
    const GUIStyle& style = NativeStyleAt(target);
    const GuiContent& native = ToNativeContent(content);
    if (GuiDisplayState* state = GetCurrentGuiDisplayState())
        DrawStyleCaret(style, *state, *position, native, index, *caretColor);
}

// The offset is kept per display by the dispatcher, so both the current display and the dispatcher
// are needed; if either is absent the result is 0.
float StyleGetCursorFlashOffset()
{
    const GuiDisplayState* state = GetCurrentGuiDisplayState();
    const GuiDispatcher* dispatcher = GetGuiDispatcher();
    return state != nullptr && dispatcher != nullptr ? dispatcher->GetCaretFlashOffset(state->displayIndex) : 0.0f;
}

// Gives the managed object a default state of its own, separate from any style. The memory label
// has to stay the same as the one StateCleanup deletes with.
void StateInit(ScriptingObjectPtr self)
{
    if (self == nullptr)
        RaiseNullReferenceExceptionFormatted("GetRef");
    ScriptingSetNativePointer(self, VELMO_NEW(GUIStyleState, kMemNewDelete)());
}

// Deletes whatever record the object points to, so it may run only for a state made by StateInit.
// An address from StyleGetStatePtr lies in the middle of a style and cannot be deleted.
void StateCleanup(ScriptingObjectPtr self)
{
    if (self == nullptr)
        return;
    auto* state = static_cast<GUIStyleState*>(ScriptingObjectToNative(self));
    // Cleared before the delete, so a second cleanup finds null and does nothing, and a later
    // property access raises "GetRef" instead of reading freed memory.
    ScriptingSetNativePointer(self, nullptr);
    if (state != nullptr)
        VELMO_DELETE(state, kMemNewDelete);
}

// Like a style's font, the texture is held as an instance id, with 0 for no background.
ScriptingObjectPtr StateGetBackground(ScriptingObjectPtr self) { return ObjectOf(StateOf(self).background, "Texture2D"); }
void StateSetBackground(ScriptingObjectPtr self, ScriptingObjectPtr texture) { StateOf(self).background = InstanceIDOf(texture); }

void StateGetTextColor(ScriptingObjectPtr self, ColorRGBAf* value) { *value = StateOf(self).textColor; }
// Copies the colour into the record, so the pointer is needed only during the call.
void StateSetTextColor(ScriptingObjectPtr self, const ColorRGBAf* value) { StateOf(self).textColor = *value; }
} // namespace

// The one place where a style address is checked; StyleOf and the integer overload both end here.
// Only null is caught, and any other address is taken to be a GUIStyle.
GUIStyle& NativeStyleAt(void* record)
{
    if (record == nullptr)
        RaiseNullReferenceExceptionFormatted("GetRef");
    return *static_cast<GUIStyle*>(record);
}

// The cast selects the pointer overload, which makes the check.
GUIStyle& NativeStyleAt(intptr_t record) { return NativeStyleAt(reinterpret_cast<void*>(record)); }

void RegisterGUIStyleRecordInternalCalls()
{
// Each row expands to two table entries, a getter and a setter. VELMO_STYLE_ROW(fontSize) gives
// "VelmoEngine.GUIStyle::get_fontSize" with StyleGet_fontSize and the matching set_ pair, so a
// name needs its property line above or it does not compile.
#define VELMO_STYLE_ROW(Name)                                                                                         \
    {"VelmoEngine.GUIStyle::get_" #Name, corvan::vm::InternalCallOf<&StyleGet_##Name>()},                             \
        {"VelmoEngine.GUIStyle::set_" #Name, corvan::vm::InternalCallOf<&StyleSet_##Name>()}
    // Each string must match the managed method's full name, and each function's parameters must
    // match that method's in order and type.
    static const InternalCallEntry kCalls[] = {
        VELMO_STYLE_ROW(imagePosition), VELMO_STYLE_ROW(alignment), VELMO_STYLE_ROW(clipping), VELMO_STYLE_ROW(fontSize),
        VELMO_STYLE_ROW(fontStyle), VELMO_STYLE_ROW(fixedWidth), VELMO_STYLE_ROW(fixedHeight), VELMO_STYLE_ROW(wordWrap),
        VELMO_STYLE_ROW(richText), VELMO_STYLE_ROW(stretchWidth), VELMO_STYLE_ROW(stretchHeight),
        {"VelmoEngine.GUIStyle::get_name", corvan::vm::InternalCallOf<&StyleGetName>()},
        {"VelmoEngine.GUIStyle::set_name", corvan::vm::InternalCallOf<&StyleSetName>()},
        {"VelmoEngine.GUIStyle::GetFontInternal", corvan::vm::InternalCallOf<&StyleGetFont>()},
        {"VelmoEngine.GUIStyle::SetFontInternal", corvan::vm::InternalCallOf<&StyleSetFont>()},
        {"VelmoEngine.GUIStyle::INTERNAL_get_contentOffset", corvan::vm::InternalCallOf<&StyleGetContentOffset>()},
        {"VelmoEngine.GUIStyle::INTERNAL_set_contentOffset", corvan::vm::InternalCallOf<&StyleSetContentOffset>()},
        {"VelmoEngine.GUIStyle::INTERNAL_get_clipOffset", corvan::vm::InternalCallOf<&StyleGetClipOffset>()},
        {"VelmoEngine.GUIStyle::INTERNAL_set_clipOffset", corvan::vm::InternalCallOf<&StyleSetClipOffset>()},
        {"VelmoEngine.GUIStyle::INTERNAL_CALL_GetStyleStatePtr", corvan::vm::InternalCallOf<&StyleGetStatePtr>()},
        {"VelmoEngine.GUIStyle::AssignStyleState", corvan::vm::InternalCallOf<&StyleAssignState>()},
        {"VelmoEngine.GUIStyle::INTERNAL_CALL_GetRectOffsetPtr", corvan::vm::InternalCallOf<&StyleGetOffsetPtr>()},
        {"VelmoEngine.GUIStyle::Internal_GetLineHeight", corvan::vm::InternalCallOf<&StyleGetLineHeight>()},
        {"VelmoEngine.GUIStyle::Internal_CalcSize", corvan::vm::InternalCallOf<&StyleCalcSize>()},
        {"VelmoEngine.GUIStyle::Internal_CalcHeight", corvan::vm::InternalCallOf<&StyleCalcHeight>()},
        {"VelmoEngine.GUIStyle::Internal_CalcMinMaxWidth", corvan::vm::InternalCallOf<&StyleCalcMinMaxWidth>()},
        {"VelmoEngine.GUIStyle::INTERNAL_CALL_Internal_GetCursorPixelPosition", corvan::vm::InternalCallOf<&StyleGetCursorPixelPosition>()},
        {"VelmoEngine.GUIStyle::INTERNAL_CALL_Internal_GetCursorStringIndex", corvan::vm::InternalCallOf<&StyleGetCursorStringIndex>()},
        {"VelmoEngine.GUIStyle::INTERNAL_CALL_Internal_Draw2", corvan::vm::InternalCallOf<&StyleDrawForControl>()},
        // A prefix label draws as its control would: the same state choice for the same id.
        {"VelmoEngine.GUIStyle::INTERNAL_CALL_Internal_DrawPrefixLabel", corvan::vm::InternalCallOf<&StyleDrawForControl>()},
        {"VelmoEngine.GUIStyle::INTERNAL_CALL_Internal_DrawStates", corvan::vm::InternalCallOf<&StyleDrawStates>()},
        {"VelmoEngine.GUIStyle::INTERNAL_CALL_Internal_DrawWithTextSelection", corvan::vm::InternalCallOf<&StyleDrawWithTextSelection>()},
        {"VelmoEngine.GUIStyle::INTERNAL_CALL_Internal_DrawCursor", corvan::vm::InternalCallOf<&StyleDrawCursor>()},
        {"VelmoEngine.GUIStyle::Internal_GetCursorFlashOffset", corvan::vm::InternalCallOf<&StyleGetCursorFlashOffset>()},
        {"VelmoEngine.GUIStyleState::Init", corvan::vm::InternalCallOf<&StateInit>()},
        {"VelmoEngine.GUIStyleState::Cleanup", corvan::vm::InternalCallOf<&StateCleanup>()},
        {"VelmoEngine.GUIStyleState::GetBackgroundInternal", corvan::vm::InternalCallOf<&StateGetBackground>()},
        {"VelmoEngine.GUIStyleState::SetBackgroundInternal", corvan::vm::InternalCallOf<&StateSetBackground>()},
        {"VelmoEngine.GUIStyleState::INTERNAL_get_textColor", corvan::vm::InternalCallOf<&StateGetTextColor>()},
        {"VelmoEngine.GUIStyleState::INTERNAL_set_textColor", corvan::vm::InternalCallOf<&StateSetTextColor>()},
    };
#undef VELMO_STYLE_ROW
    // The table is static, so calling this function again registers the same entries without
    // building them anew.
    RegisterInternalCalls(kCalls);
}
