// Method bodies of automatic layout's recording: during the layout event every layout call appends an item or a stack
// to the innermost open stack; when it ends the stacks are measured and placed; during every other event the same
// calls, in the same order, take the recorded entries back with their rects. Records are cached per behaviour and per
// window id so a layout survives from its layout event to the events after it.
#include "VelmoEngine.gen.h"
#include "mscorlib.gen.h"

#include "Libraries/libcorvan/include/codegen/Arrays.h"
#include "Libraries/libcorvan/include/codegen/Casts.h"
#include "Libraries/libcorvan/include/codegen/Checks.h"
#include "Libraries/libcorvan/include/codegen/Raising.h"
#include "Libraries/libcorvan/include/codegen/Statics.h"
#include "Libraries/libcorvan/include/codegen/TypedCalls.h"
#include "Libraries/libcorvan/vm/Object.h"
#include "Libraries/libcorvan/vm/Reflection.h"

#include <algorithm>

using corvan::vm::AsBase;
using corvan::vm::CodegenNullCheck;

namespace
{
using Item = VelmoEngine_GUILayoutItem;
using Stack = VelmoEngine_GUILayoutStack;
using Cache = VelmoEngine_GUILayoutCache;
using CacheTable = System_Collections_Generic_Dictionary_2_Int32_VelmoEngine_GUILayoutCache;
using SharedTable = System_Collections_Generic_Dictionary_2_Int32_Object;

// Views the cache table as the dictionary form over plain object references, whose methods are the
// ones called below. Only the pointer's type changes, not the table, so values come out as plain
// objects and SelectCache casts them back.
SharedTable* Shared(CacheTable* table) { return reinterpret_cast<SharedTable*>(table); }

VelmoEngine_GUILayoutUtility_StaticFields* Statics(VmClassRecord* utility)
{
    return corvan::vm::StaticFieldsOf<VelmoEngine_GUILayoutUtility_StaticFields>(utility);
}

Item* AsItem(Stack* stack) { return AsBase<Item>(stack); }

// Event type codes of the recording: the layout event records, the used event records nothing but placeholders.
constexpr int32_t kLayoutEvent = VelmoEngine_EventType_Layout;
constexpr int32_t kUsedEvent = VelmoEngine_EventType_Used;

// Reads the type afresh from the current event at each call. The null check stops a call made
// while there is no current event before anything is read from it.
int32_t CurrentEventType()
{
    return int32_t(VelmoEngine_Event_get_type(CodegenNullCheck(VelmoEngine_Event_get_current(nullptr)), nullptr));
}

// Allocation and construction are separate steps here, so the constructor must run before the
// stack is handed to anyone.
Stack* NewStack(VmClassRecord* stackClass)
{
    auto* stack = corvan::vm::NewObject<Stack>(stackClass);
    VelmoEngine_GUILayoutStack_ctor(stack, nullptr);
    return stack;
}

// The minimum is tested first, so it wins when the bounds cross: Clamp(90, 100, 80) gives 100.
// LayoutRoot passes measured and caller-given bounds, and std::clamp would have undefined
// behaviour if they crossed.
float Clamp(float value, float min, float max) { return value < min ? min : (value > max ? max : value); }

// Held to its own maximum, the top is placed in the smaller of the room and what it measured this pass: each extent is
// read after its measuring, never the last pass's (stale on the first one).
void LayOutTop(Stack* top, float width, float height, bool heldToMaximum)
{
    // Width is measured and placed in full before height is measured, so an item whose height
    // depends on its width can already use its final width.
    VelmoEngine_GUILayoutItem_MeasureWidth_Virtual(AsItem(top));
    // With 800 points of room and a measured maximum of 300, the held form is placed 300 wide and
    // the other form 800. The maximum is read here, after the measuring call, because that call
    // may change it.
    VelmoEngine_GUILayoutItem_PlaceHorizontally_Virtual(AsItem(top), 0.0f, heldToMaximum ? std::min(width, AsItem(top)->maxWidth) : width);
    VelmoEngine_GUILayoutItem_MeasureHeight_Virtual(AsItem(top));
    VelmoEngine_GUILayoutItem_PlaceVertically_Virtual(AsItem(top), 0.0f, heldToMaximum ? std::min(height, AsItem(top)->maxHeight) : height);
}

// The screen size comes in pixels while rects are laid out in points: 1600 pixels at 2 pixels per
// point give 800.
float ScreenWidthInPoints() { return float(VelmoEngine_Screen_get_width(nullptr)) / VelmoEngine_GUIUtility_get_pixelsPerPoint(nullptr); }

// Read again at each layout run, like the width, so a resized screen is taken up by the next
// layout.
float ScreenHeightInPoints() { return float(VelmoEngine_Screen_get_height(nullptr)) / VelmoEngine_GUIUtility_get_pixelsPerPoint(nullptr); }

// Pushes a begun stack and makes it the one new entries go to.
Stack* Open(Cache* active, Stack* stack)
{
    // Keeps the rule that topStack is the entry on top of openStacks. EndStack depends on it when
    // it restores topStack from what is left after its pop. Only the active cache's topStack
    // moves; the cached record's own topStack stays at the root.
    System_Collections_Stack_Push_Virtual(CodegenNullCheck(active->openStacks), &stack->object);
    active->topStack = stack;
    return stack;
}
}  // namespace

// public GUILayoutCache() { topStack = new GUILayoutStack(); openStacks = new Stack(); floatingStacks = new GUILayoutStack(); openStacks.Push(topStack); }
void VelmoEngine_GUILayoutCache_ctor(Cache* receiver, const VmMethodRecord*)
{
    // Leaves a cache usable without a layout event: the top stack is the sole open one, and the
    // floating stack exists but is not open, so entries go to the top stack first.
    const auto uses = VelmoEngine_GUILayoutCache_ctor_Uses();
    receiver->topStack = NewStack(uses.GUILayoutStack);
    auto* open = corvan::vm::NewObject<System_Collections_Stack>(uses.Stack);
    System_Collections_Stack_ctor(open, nullptr);
    receiver->openStacks = open;
    receiver->floatingStacks = NewStack(uses.GUILayoutStack);
    // Pushed so that openStacks and topStack agree from the start; the first EndStack would
    // otherwise pop an empty stack.
    System_Collections_Stack_Push_Virtual(open, &receiver->topStack->object);
}

// Builds the state shared by all layout calls. Two tables are kept so that a behaviour and a
// window with the same number as id do not share a record.
void VelmoEngine_GUILayoutUtility_cctor(const VmMethodRecord*)
{
    const auto uses = VelmoEngine_GUILayoutUtility_cctor_Uses();
    auto* statics = reinterpret_cast<VelmoEngine_GUILayoutUtility_StaticFields*>(uses.GUILayoutUtility->static_data);
    for (CacheTable** table : {&statics->layoutCaches, &statics->windowCaches})
    {
        *table = corvan::vm::NewObject<CacheTable>(uses.System_Collections_Generic_Dictionary_2_Int32_VelmoEngine_GUILayoutCache);
        System_Collections_Generic_Dictionary_2_Int32_Object_ctor_0(Shared(*table), nullptr);
    }
    // The active cache is an object of its own, in neither table. SelectCache copies a cached
    // record's references into it, and the layout calls then work through it alone.
    statics->activeCache = corvan::vm::NewObject<Cache>(uses.GUILayoutCache);
    VelmoEngine_GUILayoutCache_ctor(statics->activeCache, nullptr);
    // Handed out by ReserveSizedRect whenever no placed rect can be given, which is during the
    // layout event and the used event.
    statics->placeholderRect = VelmoEngine_Rect{0.0f, 0.0f, 1.0f, 1.0f};
}

// Finds or creates the record for an id and makes it the active one by copying its three
// references. Both holders then share the same stacks: a push on openStacks shows through either,
// but assigning a new topStack or floatingStacks to one does not reach the other.
Cache* VelmoEngine_GUILayoutUtility_SelectCache(int32_t id, bool isWindow, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_GUILayoutUtility_SelectCache_Uses();
    auto* statics = Statics(uses.GUILayoutUtility);
    SharedTable* table = Shared(isWindow ? statics->windowCaches : statics->layoutCaches);
    CorvanObject* found = nullptr;
    Cache* cache = nullptr;
    // The lookup and the miss are handled in one step; found is read only when the call reports
    // success.
    if (System_Collections_Generic_Dictionary_2_Int32_Object_TryGetValue(table, id, &found, nullptr))
        cache = reinterpret_cast<Cache*>(found);
    else
    {
        // An id seen for the first time gets a fully constructed cache, so an event arriving
        // before any layout event finds an empty record instead of null.
        cache = corvan::vm::NewObject<Cache>(uses.GUILayoutCache);
        VelmoEngine_GUILayoutCache_ctor(cache, nullptr);
        System_Collections_Generic_Dictionary_2_Int32_Object_set_Item(table, id, &cache->object, nullptr);
    }
    Cache* active = statics->activeCache;
    // Resets the active top to the record's root, whatever stack the previous user of the active
    // cache had open.
    active->topStack = cache->topStack;
    active->openStacks = cache->openStacks;
    active->floatingStacks = cache->floatingStacks;
    return cache;
}

namespace
{
// A layout event's fresh record: new top and floating stacks for the cache and the active cache, the top the only
// open stack.
Stack* StartRecord(Cache* cache, Cache* active, VmClassRecord* stackClass)
{
    // Replacing the stack drops the previous layout's entries in one go, instead of emptying the
    // old tree.
    Stack* top = NewStack(stackClass);
    // Written to both holders because they share references, not fields. Without the write to the
    // cache, the next event's SelectCache would bring back the old root; without the one to the
    // active cache, this event's calls would append to it.
    cache->topStack = top;
    active->topStack = top;
    // The openStacks object is kept and emptied. SelectCache has just given the active cache the
    // same object the record holds, so this one call clears it for both, along with anything a
    // previous pass left open.
    System_Collections_Stack_Clear_Virtual(CodegenNullCheck(active->openStacks));
    System_Collections_Stack_Push_Virtual(active->openStacks, &top->object);
    // Fresh for the same reason as the top: the fixed areas of the last layout must not be laid
    // out again beside the new ones.
    Stack* floating = NewStack(stackClass);
    cache->floatingStacks = floating;
    active->floatingStacks = floating;
    return top;
}
}  // namespace

// The layout event starts a fresh record; the other events replay the cached one.
void VelmoEngine_GUILayoutUtility_BeginLayout(int32_t id, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_GUILayoutUtility_BeginLayout_Uses();
    // Selected before the event type is looked at, because the replaying events need this record
    // active just as much as the layout event does.
    Cache* cache = VelmoEngine_GUILayoutUtility_SelectCache(id, false, nullptr);
    if (CurrentEventType() == kLayoutEvent)
        StartRecord(cache, Statics(uses.GUILayoutUtility)->activeCache, uses.GUILayoutStack);
}

// Like BeginLayout over the window's own cache; the record's top stack carries the window's id, style and hints.
void VelmoEngine_GUILayoutUtility_BeginWindowLayout(int32_t windowId, VelmoEngine_GUIStyle* style, ManagedArrayHeader* hints, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_GUILayoutUtility_BeginWindowLayout_Uses();
    Cache* cache = VelmoEngine_GUILayoutUtility_SelectCache(windowId, true, nullptr);
    // Replay leaves here with the record selected; the style, id and hints passed in are then
    // ignored, since the recorded top already carries those of the layout event.
    if (CurrentEventType() != kLayoutEvent)
        return;
    Stack* top = StartRecord(cache, Statics(uses.GUILayoutUtility)->activeCache, uses.GUILayoutStack);
    // The style goes in before the hints, as in BeginIn, so where both set the same value the hint
    // has the last word.
    VelmoEngine_GUILayoutItem_set_style(AsItem(top), style, nullptr);
    // Any id other than -1 makes RunLayout hand this top to LayoutRoot instead of laying it out
    // against the screen.
    top->windowId = windowId;
    if (hints != nullptr)
        VelmoEngine_GUILayoutItem_ApplyHints_Virtual(AsItem(top), hints);
}

VelmoEngine_Rect VelmoEngine_GUILayoutUtility_Internal_GetWindowRect(int32_t windowId, const VmMethodRecord*)
{
    // The internal call returns its result through a pointer, so a zeroed local receives it and is
    // passed back by value.
    VelmoEngine_Rect value{};
    VelmoEngine_GUILayoutUtility_INTERNAL_CALL_Internal_GetWindowRect(windowId, &value, nullptr);
    return value;
}

void VelmoEngine_GUILayoutUtility_Internal_MoveWindow(int32_t windowId, VelmoEngine_Rect r, const VmMethodRecord*)
{
    // The address is that of this method's own copy of the rect, so the caller's rect stays as it
    // was.
    VelmoEngine_GUILayoutUtility_INTERNAL_CALL_Internal_MoveWindow(windowId, &r, nullptr);
}

void VelmoEngine_GUILayoutUtility_RunLayout(const VmMethodRecord*)
{
    Cache* active = Statics(VelmoEngine_GUILayoutUtility_RunLayout_Uses().GUILayoutUtility)->activeCache;
    Stack* top = CodegenNullCheck(active->topStack);
    // -1 marks a top that belongs to no window. It starts at 0, 0 and gets at most the screen, for
    // example 300 of 800 points if it measured a maximum of 300. A window's top goes to
    // LayoutRoot, which chooses its own way by isWindowRoot.
    if (top->windowId == -1)
        LayOutTop(top, ScreenWidthInPoints(), ScreenHeightInPoints(), true);
    else
        VelmoEngine_GUILayoutUtility_LayoutRoot(top, nullptr);
    // The floating stacks are no children of the top, so measuring and placing the top does not
    // reach them; they need this pass of their own.
    VelmoEngine_GUILayoutUtility_LayoutFloating(active->floatingStacks, nullptr);
}

void VelmoEngine_GUILayoutUtility_RunLayoutFullScreen(const VmMethodRecord*)
{
    Cache* active = Statics(VelmoEngine_GUILayoutUtility_RunLayoutFullScreen_Uses().GUILayoutUtility)->activeCache;
    // Gives the top the full screen size even when it measured less, and does so without looking
    // at windowId.
    LayOutTop(CodegenNullCheck(active->topStack), ScreenWidthInPoints(), ScreenHeightInPoints(), false);
    VelmoEngine_GUILayoutUtility_LayoutFloating(active->floatingStacks, nullptr);
}

void VelmoEngine_GUILayoutUtility_LayoutFloating(Stack* stack, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_GUILayoutUtility_LayoutFloating_Uses();
    auto* items = reinterpret_cast<System_Collections_Generic_List_1_Object*>(CodegenNullCheck(stack)->items);
    // The count is read once before the loop, so laying out a child must not add to or remove from
    // this list.
    for (int32_t i = 0, count = System_Collections_Generic_List_1_Object_get_Count(CodegenNullCheck(items), nullptr); i < count; ++i)
    {
        CorvanObject* child = System_Collections_Generic_List_1_Object_get_Item(items, i, nullptr);
        // The list holds plain objects. The checked cast makes a child that is not a stack raise
        // here instead of being read as one.
        VelmoEngine_GUILayoutUtility_LayoutRoot(reinterpret_cast<Stack*>(corvan::vm::CodegenCastClassByDepth(child, uses.GUILayoutStack)), nullptr);
    }
    // Moves the floating stack back to its first child, so the following events'
    // BeginFloatingStack calls are handed the areas in the order they were recorded.
    VelmoEngine_GUILayoutStack_Rewind(stack, nullptr);
}

// A window's root fills the window's current rect within its own min and max sizes and gives the window the placed
// rect back; another root is placed at its own position, as large as its max size within its given min and max.
void VelmoEngine_GUILayoutUtility_LayoutRoot(Stack* stack, const VmMethodRecord*)
{
    Item* item = AsItem(CodegenNullCheck(stack));
    if (stack->isWindowRoot)
    {
        VelmoEngine_GUILayoutItem_MeasureWidth_Virtual(item);
        // The window's rect is the input for both axes: its position is kept and its size is only
        // a wish, limited by what the contents measure.
        const VelmoEngine_Rect window = VelmoEngine_GUILayoutUtility_Internal_GetWindowRect(stack->windowId, nullptr);
        // A window at x 50 and 400 wide, whose contents measure 100 to 300, is placed at 50 with a
        // width of 300; at 60 wide it would be given 100.
        VelmoEngine_GUILayoutItem_PlaceHorizontally_Virtual(item, window.m_XMin, Clamp(window.m_Width, item->minWidth, item->maxWidth));
        VelmoEngine_GUILayoutItem_MeasureHeight_Virtual(item);
        VelmoEngine_GUILayoutItem_PlaceVertically_Virtual(item, window.m_YMin, Clamp(window.m_Height, item->minHeight, item->maxHeight));
        // Must follow both placements, since item->rect holds the final position and size only
        // after them.
        VelmoEngine_GUILayoutUtility_Internal_MoveWindow(stack->windowId, item->rect, nullptr);
        return;
    }
    // Saved before measuring, which may overwrite the item's own fields with what the contents
    // need. The saved pair is the given range, and the item's maxWidth read afterwards is the
    // measured one. Given 100 to 500, a measured maximum of 650 is placed 500 wide, 300 stays 300,
    // and 60 becomes 100.
    const float minWidth = item->minWidth;
    const float maxWidth = item->maxWidth;
    VelmoEngine_GUILayoutItem_MeasureWidth_Virtual(item);
    VelmoEngine_GUILayoutItem_PlaceHorizontally_Virtual(item, item->rect.m_XMin, Clamp(item->maxWidth, minWidth, maxWidth));
    // The same saving for the other axis, again before its measuring call. Where the given minimum
    // and maximum are equal, say 80 and 80, the result is 80 whatever the contents measure.
    const float minHeight = item->minHeight;
    const float maxHeight = item->maxHeight;
    VelmoEngine_GUILayoutItem_MeasureHeight_Virtual(item);
    VelmoEngine_GUILayoutItem_PlaceVertically_Virtual(item, item->rect.m_YMin, Clamp(item->maxHeight, minHeight, maxHeight));
}

// Creates a stack of the class the caller names, which may be GUILayoutStack or a class derived
// from it.
Stack* VelmoEngine_GUILayoutUtility_CreateStack(System_Type* stackClass, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_GUILayoutUtility_CreateStack_Uses();
    auto* layoutStack = reinterpret_cast<System_Type*>(corvan::vm::GetReflectionTypeObject(uses.GUILayoutStack->byval_arg));
    // Asks whether a GUILayoutStack variable could hold an instance of stackClass. The check comes
    // before creation, so no object of an unsuitable class is made. A null class is not assignable
    // either and ends in the same exception.
    if (!System_Type_IsAssignableFrom(layoutStack, stackClass, nullptr))
    {
        auto* exception = corvan::vm::NewObject<System_ArgumentException>(uses.ArgumentException);
        System_ArgumentException_ctor_Message(exception, uses.Str_A_layout_stack_can_only, nullptr);
        corvan::vm::CodegenRaiseException(&exception->object);
    }
    // The instance is made through reflection without arguments, so a derived stack class needs a
    // parameterless constructor.
    return reinterpret_cast<Stack*>(corvan::vm::CodegenCastClassByDepth(System_Activator_CreateInstance(stackClass, nullptr), uses.GUILayoutStack));
}

// Replay finds no stack where a begin call expects one when the GUI code took another branch.
Stack* VelmoEngine_GUILayoutUtility_ReplayedStack(Stack* from, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_GUILayoutUtility_ReplayedStack_Uses();
    // Takes the parent's next entry in recorded order; it counts as taken even if it then proves
    // to be no stack.
    Item* next = VelmoEngine_GUILayoutStack_TakeNext(CodegenNullCheck(from), nullptr);
    // A type test that gives null, not a raising cast, so a missing entry and an entry that is a
    // plain item both end in the message below.
    Stack* stack = next != nullptr ? reinterpret_cast<Stack*>(corvan::vm::IsInstByDepth(&next->object, uses.GUILayoutStack)) : nullptr;
    if (stack == nullptr)
    {
        // Int32's text form is called on the address of a value, so the event type is put in a
        // local first. It ends the message and tells during which event the replay went astray.
        System_Int32 eventType{CurrentEventType()};
        ManagedStringHeader* message = System_String_Concat_String_String(uses.Str_The_GUI_code_took_anothe, System_Int32_ToString(&eventType, nullptr), nullptr);
        auto* exception = corvan::vm::NewObject<System_ArgumentException>(uses.ArgumentException);
        System_ArgumentException_ctor_Message(exception, message, nullptr);
        corvan::vm::CodegenRaiseException(&exception->object);
    }
    // The same record is replayed by several events in turn. Starting each stack from its first
    // child again is what lets a second event read it like the first.
    VelmoEngine_GUILayoutStack_Rewind(stack, nullptr);
    return stack;
}

namespace
{
// The layout and the used event append a new stack to the parent; the other events replay the parent's next entry.
Stack* BeginIn(Cache* active, Stack* parent, VelmoEngine_GUIStyle* style, ManagedArrayHeader* hints, System_Type* stackClass)
{
    const int32_t type = CurrentEventType();
    Stack* stack = nullptr;
    // The used event gets a real stack too, although ReserveSizedRect records nothing then: the
    // calls that follow still need a stack to open, and EndStack one to pop.
    if (type == kLayoutEvent || type == kUsedEvent)
    {
        stack = VelmoEngine_GUILayoutUtility_CreateStack(stackClass, nullptr);
        VelmoEngine_GUILayoutItem_set_style(AsItem(stack), style, nullptr);
        if (hints != nullptr)
            VelmoEngine_GUILayoutItem_ApplyHints_Virtual(AsItem(stack), hints);
        // Appended only once style and hints are in place, so the parent receives a finished
        // entry.
        VelmoEngine_GUILayoutStack_Append(CodegenNullCheck(parent), AsItem(stack), nullptr);
    }
    else
        stack = VelmoEngine_GUILayoutUtility_ReplayedStack(parent, nullptr);
    // Both ways end here, so a begin opens exactly one stack whatever the event, and a single
    // EndStack closes it.
    return Open(active, stack);
}
}  // namespace

Stack* VelmoEngine_GUILayoutUtility_BeginStack(VelmoEngine_GUIStyle* style, ManagedArrayHeader* hints, System_Type* stackClass, const VmMethodRecord*)
{
    // The innermost open stack is the parent, which is how nesting arises: a row begun inside a
    // column becomes the column's child.
    Cache* active = Statics(VelmoEngine_GUILayoutUtility_BeginStack_Uses().GUILayoutUtility)->activeCache;
    return BeginIn(active, active->topStack, style, hints, stackClass);
}

// Fixed areas' stacks are children of the floating stack, laid out on their own.
Stack* VelmoEngine_GUILayoutUtility_BeginFloatingStack(VelmoEngine_GUIStyle* style, System_Type* stackClass, const VmMethodRecord*)
{
    // Only the parent differs from BeginStack. The new stack still goes onto openStacks, so the
    // area's contents are appended to it and the same EndStack closes it. Afterwards topStack is
    // again the stack that was open before.
    Cache* active = Statics(VelmoEngine_GUILayoutUtility_BeginFloatingStack_Uses().GUILayoutUtility)->activeCache;
    return BeginIn(active, active->floatingStacks, style, nullptr, stackClass);
}

// An end without its begin pops an empty stack, which the class library refuses; after the last pop nothing is open
// and the next layout call meets a null top.
void VelmoEngine_GUILayoutUtility_EndStack(const VmMethodRecord*)
{
    const auto uses = VelmoEngine_GUILayoutUtility_EndStack_Uses();
    // Called for the check alone: with no current event it stops here, before anything is popped.
    CodegenNullCheck(VelmoEngine_Event_get_current(nullptr));
    Cache* active = Statics(uses.GUILayoutUtility)->activeCache;
    System_Collections_Stack* open = CodegenNullCheck(active->openStacks);
    // Popped before the count is read, since the count must tell what remains. With the root and a
    // row open, the pop removes the row, one is left, and the peek makes the root the top again.
    System_Collections_Stack_Pop_Virtual(open);
    active->topStack = System_Collections_Stack_get_Count_Virtual(open) > 0
                           ? reinterpret_cast<Stack*>(corvan::vm::CodegenCastClassByDepth(System_Collections_Stack_Peek_Virtual(open), uses.GUILayoutStack))
                           : nullptr;
}

VelmoEngine_Rect VelmoEngine_GUILayoutUtility_ReserveSizedRect(float minWidth, float maxWidth, float minHeight, float maxHeight, VelmoEngine_GUIStyle* style,
                                                               ManagedArrayHeader* hints, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_GUILayoutUtility_ReserveSizedRect_Uses();
    auto* statics = Statics(uses.GUILayoutUtility);
    const int32_t type = CurrentEventType();
    // Returns before the record is touched, so a used event neither appends an item nor takes one.
    if (type == kUsedEvent)
        return statics->placeholderRect;
    Cache* active = statics->activeCache;
    if (type == kLayoutEvent)
    {
        // The item keeps the sizes, style and hints for the measuring to come. The order of these
        // appends is the order in which replay hands the rects out.
        auto* item = corvan::vm::NewObject<Item>(uses.GUILayoutItem);
        VelmoEngine_GUILayoutItem_ctor_Hints(item, minWidth, maxWidth, minHeight, maxHeight, style, hints, nullptr);
        VelmoEngine_GUILayoutStack_Append(CodegenNullCheck(active->topStack), item, nullptr);
        // No real rect exists until the whole layout has been measured, so callers must not draw
        // into or store what they get during the layout event.
        return statics->placeholderRect;
    }
    // The nth call on a stack gets the nth recorded entry. A control that reserves during one
    // event and not during another therefore shifts the rects of those after it.
    return VelmoEngine_GUILayoutStack_TakeNext(CodegenNullCheck(active->topStack), nullptr)->rect;
}

VelmoEngine_Rect VelmoEngine_GUILayoutUtility_ReserveFixedRect(float width, float height, VelmoEngine_GUIStyle* style, ManagedArrayHeader* hints,
                                                               const VmMethodRecord*)
{
    // Equal minimum and maximum leave the item no range: 120 by 20 is recorded as 120 to 120 and
    // 20 to 20. The hints still go along to the item's constructor.
    return VelmoEngine_GUILayoutUtility_ReserveSizedRect(width, width, height, height, style, hints, nullptr);
}

// --- Laid-out spaces, rows and columns -------------------------------------------------------------------------------

namespace
{
bool TopIsVertical(VmClassRecord* utility)
{
    // The null check catches a call made after the last open stack was closed, when EndStack has
    // left topStack null.
    return CodegenNullCheck(Statics(utility)->activeCache->topStack)->vertical;
}

// Packs one boxed value as a hint into an array of length 1, because the reserving calls take
// their hints as an array.
ManagedArrayHeader* OneHint(VmClassRecord* hintClass, VmClassRecord* hintArrayClass, VelmoEngine_GUILayoutHintKind kind, CorvanObject* value)
{
    auto* hint = corvan::vm::NewObject<VelmoEngine_GUILayoutHint>(hintClass);
    VelmoEngine_GUILayoutHint_ctor(hint, kind, value, nullptr);
    ManagedArrayHeader* hints = corvan::vm::CodegenNewVector(hintArrayClass, 1);
    corvan::vm::StoreArrayReference(hints, 0, &hint->object);
    return hints;
}

System_Type* TypeObjectOf(VmClassRecord* klass) { return reinterpret_cast<System_Type*>(corvan::vm::GetReflectionTypeObject(klass->byval_arg)); }

// Returns the one shared empty content object. BeginLine compares against it by reference, so
// another content object counts as content even if it holds nothing.
VelmoEngine_GUIContent* NoContent(VmClassRecord* contentClass)
{
    return corvan::vm::StaticFieldsOf<VelmoEngine_GUIContent_StaticFields>(contentClass)->none;
}

// GUILayoutStack stack = BeginStack(style, hints, typeof(GUILayoutStack)); stack.vertical = vertical;
// if (style != GUIStyle.blank || content != GUIContent.none) GUI.BoxControl(stack.rect, content, style);
void BeginLine(VelmoEngine_GUIContent* content, VelmoEngine_GUIStyle* style, ManagedArrayHeader* hints, VmClassRecord* stackClass,
               VelmoEngine_GUIContent* none, bool vertical)
{
    // The stack is begun first because the box needs its rect, which is a placed one only when the
    // event replays the record.
    Stack* stack = VelmoEngine_GUILayoutUtility_BeginStack(style, hints, TypeObjectOf(stackClass), nullptr);
    // Set on each event, right after the begin and so before any child call; AddSpace and
    // AddFlexibleSpace read it to choose their axis.
    stack->vertical = vertical;
    if (style != VelmoEngine_GUIStyle_get_blank(nullptr) || content != none)
        VelmoEngine_GUI_BoxControl(AsItem(stack)->rect, content, style, nullptr);
}
}  // namespace

void VelmoEngine_GUIAutoLayout_AddSpace(float pixels, const VmMethodRecord*)
{
    // Comes first, so a call from outside the GUI phase is stopped before the record is read or
    // changed.
    VelmoEngine_GUIUtility_CheckOnGUI(nullptr);
    const auto uses = VelmoEngine_GUIAutoLayout_AddSpace_Uses();
    const bool vertical = TopIsVertical(uses.GUILayoutUtility);
    CorvanObject* size = corvan::vm::BoxValue(uses.System_Single, &pixels);
    // A space runs along the open stack's direction: 12 pixels in a column give a fixed height of
    // 12, in a row a fixed width of 12. The hint's value is an object, hence the boxing above.
    ManagedArrayHeader* hints = OneHint(uses.GUILayoutHint, uses.GUILayoutHint_Array, vertical ? VelmoEngine_GUILayoutHintKind_HeightFixed : VelmoEngine_GUILayoutHintKind_WidthFixed, size);
    VelmoEngine_GUIStyle* spacer = VelmoEngine_GUILayoutUtility_get_spacerStyle(nullptr);
    // The size across the direction is 0, so the space does not make a row higher or a column
    // wider.
    if (vertical)
        VelmoEngine_GUILayoutUtility_ReserveFixedRect(0.0f, pixels, spacer, hints, nullptr);
    else
        VelmoEngine_GUILayoutUtility_ReserveFixedRect(pixels, 0.0f, spacer, hints, nullptr);
}

// 10000 stretch units against 1 for an ordinary stretching control.
void VelmoEngine_GUIAutoLayout_AddFlexibleSpace(const VmMethodRecord*)
{
    VelmoEngine_GUIUtility_CheckOnGUI(nullptr);
    const auto uses = VelmoEngine_GUIAutoLayout_AddFlexibleSpace_Uses();
    const bool vertical = TopIsVertical(uses.GUILayoutUtility);
    int32_t units = 10000;
    CorvanObject* weight = corvan::vm::BoxValue(uses.System_Int32, &units);
    ManagedArrayHeader* hints = OneHint(uses.GUILayoutHint, uses.GUILayoutHint_Array, vertical ? VelmoEngine_GUILayoutHintKind_HeightStretch : VelmoEngine_GUILayoutHintKind_WidthStretch, weight);
    // Both sizes are 0, so the stretch hint is the only thing that can give this space room.
    VelmoEngine_GUILayoutUtility_ReserveFixedRect(0.0f, 0.0f, VelmoEngine_GUILayoutUtility_get_spacerStyle(nullptr), hints, nullptr);
}

// The hints-only form is unstyled with empty content, so it draws no box.
void VelmoEngine_GUIAutoLayout_BeginRow(ManagedArrayHeader* hints, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_GUIAutoLayout_BeginRow_Uses();
    // The same object serves as content and as the value compared with, so BeginLine's content
    // test cannot find a difference.
    VelmoEngine_GUIContent* none = NoContent(uses.GUIContent);
    BeginLine(none, VelmoEngine_GUIStyle_get_blank(nullptr), hints, uses.GUILayoutStack, none, false);
}

void VelmoEngine_GUIAutoLayout_BeginRow_Styled(VelmoEngine_GUIContent* content, VelmoEngine_GUIStyle* style, ManagedArrayHeader* hints, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_GUIAutoLayout_BeginRow_Styled_Uses();
    // Here the shared empty content is only the value compared with; a style other than blank or
    // any other content object is enough for a box.
    BeginLine(content, style, hints, uses.GUILayoutStack, NoContent(uses.GUIContent), false);
}

// Rows and columns are closed by the same call, which ends whichever stack is innermost, so ends
// must come in the reverse order of the begins.
void VelmoEngine_GUIAutoLayout_EndRow(const VmMethodRecord*) { VelmoEngine_GUILayoutUtility_EndStack(nullptr); }

void VelmoEngine_GUIAutoLayout_BeginColumn(ManagedArrayHeader* hints, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_GUIAutoLayout_BeginColumn_Uses();
    VelmoEngine_GUIContent* none = NoContent(uses.GUIContent);
    // Differs from the row form only in the last argument, which makes the children run downwards.
    BeginLine(none, VelmoEngine_GUIStyle_get_blank(nullptr), hints, uses.GUILayoutStack, none, true);
}

void VelmoEngine_GUIAutoLayout_BeginColumn_Styled(VelmoEngine_GUIContent* content, VelmoEngine_GUIStyle* style, ManagedArrayHeader* hints,
                                                  const VmMethodRecord*)
{
    const auto uses = VelmoEngine_GUIAutoLayout_BeginColumn_Styled_Uses();
    BeginLine(content, style, hints, uses.GUILayoutStack, NoContent(uses.GUIContent), true);
}

// The innermost stack must be this column when this is called, since it is the one that gets
// popped.
void VelmoEngine_GUIAutoLayout_EndColumn(const VmMethodRecord*) { VelmoEngine_GUILayoutUtility_EndStack(nullptr); }
