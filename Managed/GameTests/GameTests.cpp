// Method bodies of the game tests' listeners.
#include "GameTests.gen.h"

#include "Libraries/libcorvan/include/codegen/Arrays.h"
#include "Libraries/libcorvan/include/codegen/DelegateBodies.h"
#include "Libraries/libcorvan/include/codegen/Dispatch.h"
#include "Libraries/libcorvan/include/codegen/Statics.h"

namespace
{
// Supplies the game tests with callbacks that record their calls in static fields, and with
// factories for the managed objects the tests need. The listener, tween and swipe probes are
// static methods wrapped in delegates by NewDelegate; a test hands these to game code and reads
// the statics afterwards. The factories build lists, boards, levels, sequences and events, some
// through a constructor and some by writing fields directly. Each function takes its class and
// method records from its own Uses call.
GameTests_Listener_StaticFields* Statics(VmClassRecord* listener)
{
    return corvan::vm::StaticFieldsOf<GameTests_Listener_StaticFields>(listener);
}

// Makes a delegate for a static method: the bound object is null, and the method is given as its
// record rather than a code address. Nothing here checks that the method's signature fits
// Delegate, so the caller must pair them correctly.
template <typename Delegate>
Delegate* NewDelegate(VmClassRecord* klass, const VmMethodRecord* target)
{
    auto* made = reinterpret_cast<Delegate*>(corvan::vm::AllocateManagedObject(klass));
    corvan::vm::ConstructDelegate(reinterpret_cast<CorvanObject*>(made), nullptr, reinterpret_cast<intptr_t>(target));
    return made;
}
} // namespace

void GameTests_Listener_OnSolved(const VmMethodRecord*)
{
    GameTests_Listener_StaticFields* statics = Statics(GameTests_Listener_OnSolved_Uses().Listener);
    // The log is a decimal number with one digit per call, 1 for solved and 2 for turned. Solved,
    // turned, solved takes it from 0 to 1, 12 and 121. Nine calls fit an int32 in whatever order
    // they come.
    statics->s_Log = statics->s_Log * 10 + 1;
}

void GameTests_Listener_OnTurned(Game_Tile* tile, const VmMethodRecord*)
{
    GameTests_Listener_StaticFields* statics = Statics(GameTests_Listener_OnTurned_Uses().Listener);
    statics->s_Log = statics->s_Log * 10 + 2;
    // A null tile is recorded as -1 instead of being read.
    statics->s_LastTurnedId = tile == nullptr ? -1 : tile->m_Id;
}

// Reads and clears in one call, so each result covers just the calls since the previous one: after
// 12, an immediate second call gives 0. s_LastTurnedId is left as it was.
int32_t GameTests_Listener_TakeLog(const VmMethodRecord*)
{
    GameTests_Listener_StaticFields* statics = Statics(GameTests_Listener_TakeLog_Uses().Listener);
    const int32_t log = statics->s_Log;
    statics->s_Log = 0;
    return log;
}

int32_t GameTests_Listener_LastTurnedId(const VmMethodRecord*)
{
    return Statics(GameTests_Listener_LastTurnedId_Uses().Listener)->s_LastTurnedId;
}

System_Action* GameTests_Listener_MakeSolved(const VmMethodRecord*)
{
    const auto uses = GameTests_Listener_MakeSolved_Uses();
    return NewDelegate<System_Action>(uses.Action, uses.Listener_OnSolved);
}

// The delegate type takes one tile, matching OnTurned's parameter; MakeSolved uses the plain
// Action because OnSolved takes none.
System_Action_1_Game_Tile* GameTests_Listener_MakeTurned(const VmMethodRecord*)
{
    const auto uses = GameTests_Listener_MakeTurned_Uses();
    return NewDelegate<System_Action_1_Game_Tile>(uses.System_Action_1_Game_Tile, uses.Listener_OnTurned);
}

System_Collections_Generic_List_1_Game_GridCoord* GameTests_Make_Coords(const VmMethodRecord*)
{
    auto* list = corvan::vm::NewObject<System_Collections_Generic_List_1_Game_GridCoord>(
        GameTests_Make_Coords_Uses().System_Collections_Generic_List_1_Game_GridCoord);
    // The list of coordinates has a constructor of its own, unlike the lists of object references
    // below, which go through the Object version.
    System_Collections_Generic_List_1_Game_GridCoord_ctor_0(list, nullptr);
    return list;
}

Game_PuzzleBoard* GameTests_Make_Board(Game_HexMap* map, const VmMethodRecord*)
{
    auto* board = corvan::vm::NewObject<Game_PuzzleBoard>(GameTests_Make_Board_Uses().PuzzleBoard);
    Game_PuzzleBoard_ctor(board, map, nullptr);
    return board;
}

Game_HexMapGenerator* GameTests_Make_Generator(const VmMethodRecord*)
{
    auto* generator = corvan::vm::NewObject<Game_HexMapGenerator>(GameTests_Make_Generator_Uses().HexMapGenerator);
    Game_HexMapGenerator_ctor(generator, nullptr);
    return generator;
}

Game_WeightedPicker_1_String* GameTests_Make_Picker(const VmMethodRecord*)
{
    const auto uses = GameTests_Make_Picker_Uses();
    CorvanObject* picker = corvan::vm::AllocateManagedObject(uses.Game_WeightedPicker_1_String);
    // The constructor is reached through its method record instead of a direct call, so the record
    // and the class must belong to the same instantiation of the picker.
    corvan::vm::CallMethod<void>(uses.Game_WeightedPicker_1_String_ctor, picker);
    return reinterpret_cast<Game_WeightedPicker_1_String*>(picker);
}

void GameTests_Make_AddTo(Game_WeightedPicker_1_String* picker, ManagedStringHeader* item, int32_t count, bool unlimited, float weight,
                          float reduction, const VmMethodRecord*)
{
    // The arguments must keep the order and types of the managed Add method: an int32, a bool and
    // two floats after the item. Picker and item are passed as plain object pointers.
    corvan::vm::CallMethod<void>(GameTests_Make_AddTo_Uses().Game_WeightedPicker_1_String_Add, &picker->object, &item->object,
                                 count, unlimited, weight, reduction);
}

Game_LevelValueTable* GameTests_Make_Table(int32_t byteCount, const VmMethodRecord*)
{
    const auto uses = GameTests_Make_Table_Uses();
    auto* table = corvan::vm::NewObject<Game_LevelValueTable>(uses.LevelValueTable);
    Game_LevelValueTable_ctor(table, nullptr);
    // The array is assigned after the constructor has run, so the constructor cannot replace it.
    // Its length is exactly byteCount.
    table->values = corvan::vm::CodegenNewVector(uses.System_Byte_Array, byteCount);
    return table;
}

System_Collections_Generic_List_1_Game_TileRecord* GameTests_Make_Records(const VmMethodRecord*)
{
    // The object is allocated with the exact list class but constructed by the Object version's
    // code. The class record still identifies it as a list of tile records.
    CorvanObject* list = corvan::vm::AllocateManagedObject(GameTests_Make_Records_Uses().System_Collections_Generic_List_1_Game_TileRecord);
    System_Collections_Generic_List_1_Object_ctor_0(reinterpret_cast<System_Collections_Generic_List_1_Object*>(list), nullptr);
    return reinterpret_cast<System_Collections_Generic_List_1_Game_TileRecord*>(list);
}

void GameTests_Make_AddRecord(System_Collections_Generic_List_1_Game_TileRecord* records, Game_GridCoord position, int32_t rotation,
                              System_Collections_Generic_List_1_Game_GridCoord* connections, const VmMethodRecord*)
{
    // The record is fully constructed before it joins the list, so the list does not hold a
    // half-built entry.
    auto* record = corvan::vm::NewObject<Game_TileRecord>(GameTests_Make_AddRecord_Uses().TileRecord);
    Game_TileRecord_ctor(record, position, rotation, connections, nullptr);
    System_Collections_Generic_List_1_Object_Add(reinterpret_cast<System_Collections_Generic_List_1_Object*>(records), &record->object,
                                                 nullptr);
}

namespace
{
// klass must be a list of object references, because the Object version's constructor and Add are
// applied to it.
System_Collections_Generic_List_1_Object* NewList(VmClassRecord* klass)
{
    auto* list = reinterpret_cast<System_Collections_Generic_List_1_Object*>(corvan::vm::AllocateManagedObject(klass));
    System_Collections_Generic_List_1_Object_ctor_0(list, nullptr);
    return list;
}

// Taking void* spares the callers a cast for each list type, but it also removes type checking:
// list must be a list of references and item a managed object that fits it.
void AddTo(void* list, void* item)
{
    System_Collections_Generic_List_1_Object_Add(static_cast<System_Collections_Generic_List_1_Object*>(list),
                                                 static_cast<CorvanObject*>(item), nullptr);
}
} // namespace

Game_LevelData* GameTests_Make_Level(int32_t index, bool fixedIndex, const VmMethodRecord*)
{
    // No constructor runs here; the three fields written below are all that this factory sets.
    auto* level = corvan::vm::NewObject<Game_LevelData>(GameTests_Make_Level_Uses().LevelData);
    level->cachedPtr = 1;
    level->index = index;
    level->fixedIndex = fixedIndex;
    return level;
}

Game_LevelObjectContainer* GameTests_Make_Container(const VmMethodRecord*)
{
    const auto uses = GameTests_Make_Container_Uses();
    auto* container = corvan::vm::NewObject<Game_LevelObjectContainer>(uses.LevelObjectContainer);
    container->cachedPtr = 1;
    // Since no constructor is called, the list has to be created here: AddLevel passes
    // container->levels straight on to Add without checking it.
    container->levels = reinterpret_cast<System_Collections_Generic_List_1_Game_LevelData*>(
        NewList(uses.System_Collections_Generic_List_1_Game_LevelData));
    return container;
}

void GameTests_Make_AddLevel(Game_LevelObjectContainer* container, Game_LevelData* level, const VmMethodRecord*)
{
    AddTo(container->levels, level);
}

Game_LevelCatalogue* GameTests_Make_Catalogue(const VmMethodRecord*)
{
    const auto uses = GameTests_Make_Catalogue_Uses();
    auto* catalogue = corvan::vm::NewObject<Game_LevelCatalogue>(uses.LevelCatalogue);
    // AddTable depends on this list in the same way as AddLevel does on the container's.
    catalogue->seedTables = reinterpret_cast<System_Collections_Generic_List_1_Game_LevelValueTable*>(
        NewList(uses.System_Collections_Generic_List_1_Game_LevelValueTable));
    return catalogue;
}

void GameTests_Make_AddTable(Game_LevelCatalogue* catalogue, Game_LevelValueTable* table, const VmMethodRecord*)
{
    AddTo(catalogue->seedTables, table);
}

// The tween probes: each completion counts itself first, then does its one thing.
#include "Libraries/libcorvan/include/codegen/Raising.h"
#include "Libraries/libcorvan/include/codegen/TypedCalls.h"
#include "Libraries/libcorvan/vm/ManagedString.h"

namespace
{
GameTests_TweenProbe_StaticFields* ProbeStatics(VmClassRecord* probe)
{
    return corvan::vm::StaticFieldsOf<GameTests_TweenProbe_StaticFields>(probe);
}
} // namespace

void GameTests_TweenProbe_Count(const VmMethodRecord*)
{
    ProbeStatics(GameTests_TweenProbe_Count_Uses().TweenProbe)->s_Completions += 1;
}

void GameTests_TweenProbe_Raise(const VmMethodRecord*)
{
    const auto uses = GameTests_TweenProbe_Raise_Uses();
    // Counted before the raise, because control does not come back from it; a completion that
    // fails is still included in s_Completions.
    ProbeStatics(uses.TweenProbe)->s_Completions += 1;
    auto* exception = corvan::vm::NewObject<System_InvalidOperationException>(uses.InvalidOperationException);
    // The message is set by the base class's constructor, while the object keeps the class
    // InvalidOperationException.
    System_Exception_ctor_Message(corvan::vm::AsBase<System_Exception>(exception), corvan::vm::NewStringFromUtf8("probe raised"), nullptr);
    corvan::vm::CodegenRaiseException(&exception->object);
}

// Starts a new move from within a completion. s_Transform must have been set beforehand, and the
// new tween is kept in s_Started so that the test can follow it.
void GameTests_TweenProbe_StartAnother(const VmMethodRecord*)
{
    GameTests_TweenProbe_StaticFields* statics = ProbeStatics(GameTests_TweenProbe_StartAnother_Uses().TweenProbe);
    statics->s_Completions += 1;
    statics->s_Started = Game_Tweens_Move(statics->s_Transform, VelmoEngine_Vector3{5.0f, 0.0f, 0.0f}, 1.0f, nullptr);
}

// Kills the tweens of s_Transform from within a completion, so the tween system is asked to remove
// tweens while it is still calling back.
void GameTests_TweenProbe_KillTransform(const VmMethodRecord*)
{
    GameTests_TweenProbe_StaticFields* statics = ProbeStatics(GameTests_TweenProbe_KillTransform_Uses().TweenProbe);
    statics->s_Completions += 1;
    Game_Tweens_Kill(corvan::vm::AsBase<VelmoEngine_Object>(statics->s_Transform), false, nullptr);
}

// Selects the completion by number: 0 counts, 1 raises, 2 starts another tween and 3 kills. The
// order of the table is therefore part of the contract with the tests.
System_Action* GameTests_TweenProbe_Make(int32_t which, const VmMethodRecord*)
{
    const auto uses = GameTests_TweenProbe_Make_Uses();
    const VmMethodRecord* methods[] = {uses.TweenProbe_Count, uses.TweenProbe_Raise, uses.TweenProbe_StartAnother, uses.TweenProbe_KillTransform};
    // The mask keeps the index within the four entries for every int32: 4 wraps to 0, 5 to 1 and
    // -1 to 3.
    return NewDelegate<System_Action>(uses.Action, methods[which & 3]);
}

float GameTests_RecordingStep_Execute(GameTests_RecordingStep* receiver, VelmoEngine_Component*, const VmMethodRecord*)
{
    // The component is ignored; the step counts the call and reports the duration that it was made
    // with.
    receiver->calls += 1;
    return receiver->duration;
}

// Hands out the address of the static fields as an integer, so a native caller can set s_Transform
// and read the counts directly. The caller must cast it back to GameTests_TweenProbe_StaticFields.
intptr_t GameTests_TweenProbe_State(const VmMethodRecord*)
{
    return reinterpret_cast<intptr_t>(ProbeStatics(GameTests_TweenProbe_State_Uses().TweenProbe));
}

GameTests_RecordingStep* GameTests_RecordingStep_Make(float duration, const VmMethodRecord*)
{
    auto* step = corvan::vm::NewObject<GameTests_RecordingStep>(GameTests_RecordingStep_Make_Uses().RecordingStep);
    step->duration = duration;
    return step;
}

Game_StepSequence* GameTests_Sequences_Make(VelmoEngine_Component* target, bool parallel, const VmMethodRecord*)
{
    auto* sequence = corvan::vm::NewObject<Game_StepSequence>(GameTests_Sequences_Make_Uses().StepSequence);
    Game_StepSequence_ctor_TargetParallel(sequence, target, parallel, nullptr);
    return sequence;
}

System_Collections_Generic_List_1_Game_ConnectionPattern* GameTests_Patterns_NewList(const VmMethodRecord*)
{
    // NewObject's type argument is the Object list, while the class record is that of the pattern
    // list; the first shapes the pointer and the second the object's managed type.
    auto* list = corvan::vm::NewObject<System_Collections_Generic_List_1_Object>(
        GameTests_Patterns_NewList_Uses().System_Collections_Generic_List_1_Game_ConnectionPattern);
    System_Collections_Generic_List_1_Object_ctor_0(list, nullptr);
    return reinterpret_cast<System_Collections_Generic_List_1_Game_ConnectionPattern*>(list);
}

System_Collections_Generic_List_1_Game_ColorConfig* GameTests_PaletteLists_NewList(const VmMethodRecord*)
{
    auto* list = corvan::vm::NewObject<System_Collections_Generic_List_1_Object>(
        GameTests_PaletteLists_NewList_Uses().System_Collections_Generic_List_1_Game_ColorConfig);
    System_Collections_Generic_List_1_Object_ctor_0(list, nullptr);
    return reinterpret_cast<System_Collections_Generic_List_1_Game_ColorConfig*>(list);
}

// Returns the same entry that the list now holds, so a test can fill in further fields after
// adding it.
Game_ConnectionPattern* GameTests_Patterns_Add(System_Collections_Generic_List_1_Game_ConnectionPattern* list, ManagedStringHeader* pattern,
                                               const VmMethodRecord*)
{
    auto* entry = corvan::vm::NewObject<Game_ConnectionPattern>(GameTests_Patterns_Add_Uses().ConnectionPattern);
    entry->pattern = pattern;
    System_Collections_Generic_List_1_Object_Add(reinterpret_cast<System_Collections_Generic_List_1_Object*>(list), &entry->object, nullptr);
    return entry;
}

namespace
{
GameTests_SwipeProbe_StaticFields* SwipeStatics(VmClassRecord* probe)
{
    return corvan::vm::StaticFieldsOf<GameTests_SwipeProbe_StaticFields>(probe);
}
} // namespace

void GameTests_SwipeProbe_OnPressed(const VmMethodRecord*)
{
    SwipeStatics(GameTests_SwipeProbe_OnPressed_Uses().SwipeProbe)->s_Pressed += 1;
}

void GameTests_SwipeProbe_OnDragged(VelmoEngine_Vector2 v, const VmMethodRecord*)
{
    GameTests_SwipeProbe_StaticFields* s = SwipeStatics(GameTests_SwipeProbe_OnDragged_Uses().SwipeProbe);
    s->s_Dragged += 1;
    // Only the latest vector is kept; s_Dragged tells how many drags there were.
    s->s_LastDrag = v;
}

void GameTests_SwipeProbe_OnSwiped(Game_GridCoord d, VelmoEngine_Vector2 v, const VmMethodRecord*)
{
    // The count and both arguments are stored together, so direction and vector belong to the same
    // swipe. A test can compare the two, and a second swipe replaces them both.
    GameTests_SwipeProbe_StaticFields* s = SwipeStatics(GameTests_SwipeProbe_OnSwiped_Uses().SwipeProbe);
    s->s_Swiped += 1;
    s->s_LastDirection = d;
    s->s_LastSwipe = v;
}

void GameTests_SwipeProbe_OnTapped(const VmMethodRecord*)
{
    SwipeStatics(GameTests_SwipeProbe_OnTapped_Uses().SwipeProbe)->s_Tapped += 1;
}

// Like the tween probe's State, this gives native callers the address of the counters and last
// values.
intptr_t GameTests_SwipeProbe_State(const VmMethodRecord*)
{
    return reinterpret_cast<intptr_t>(SwipeStatics(GameTests_SwipeProbe_State_Uses().SwipeProbe));
}

Game_SwipeDetector* GameTests_SwipeProbe_NewDetector(const VmMethodRecord*)
{
    const auto uses = GameTests_SwipeProbe_NewDetector_Uses();
    auto* detector = corvan::vm::NewObject<Game_SwipeDetector>(uses.SwipeDetector);
    // The constructor runs before the four callbacks are set, so it cannot undo them.
    Game_SwipeDetector_ctor(detector, nullptr);
    Game_SwipeDetector_set_pressedCallback(detector, NewDelegate<System_Action>(uses.Action, uses.SwipeProbe_OnPressed), nullptr);
    // Each handler needs the delegate class that matches its parameters: dragged takes a vector,
    // swiped a direction and a vector. Pressed and tapped take nothing and share Action.
    Game_SwipeDetector_set_draggedCallback(detector, NewDelegate<Game_SwipeDetector_DraggedHandler>(uses.DraggedHandler, uses.SwipeProbe_OnDragged), nullptr);
    Game_SwipeDetector_set_swipedCallback(detector, NewDelegate<Game_SwipeDetector_SwipedHandler>(uses.SwipedHandler, uses.SwipeProbe_OnSwiped), nullptr);
    Game_SwipeDetector_set_tappedCallback(detector, NewDelegate<System_Action>(uses.Action, uses.SwipeProbe_OnTapped), nullptr);
    return detector;
}

VelmoEngine_EventSystems_PointerEventData* GameTests_SwipeProbe_NewEvent(VelmoEngine_Vector2 position, const VmMethodRecord*)
{
    // No constructor is called, and position is the one property set, so a test that needs others
    // must set them itself.
    auto* event = corvan::vm::NewObject<VelmoEngine_EventSystems_PointerEventData>(GameTests_SwipeProbe_NewEvent_Uses().PointerEventData);
    VelmoEngine_EventSystems_PointerEventData_set_position(event, position, nullptr);
    return event;
}
