// Bodies of the saved records: Game.IntSet, Game.RatePromptState, Game.ProgressRecord and Game.SettingsRecord, with
// their merges of another copy. A list read as null from a text counts as empty.
#include "Managed/Game/Saves/SaveSupport.h"

#include "Libraries/libcorvan/include/codegen/Casts.h"
#include "Libraries/libcorvan/include/codegen/Checks.h"

#include <algorithm>

using namespace corvan::vm;
using IntList = System_Collections_Generic_List_1_Int32;
using ObjectList = System_Collections_Generic_List_1_Object;

// Holds the saved progress and settings and merges another copy into them. The base merge here
// does nothing; the progress and settings records bring their own, which the store calls with a
// record parsed from saved text. Progress merges so that neither side loses ground: the larger
// number, the union of ids, and a prompt switched off stays off, so merging the same copy twice
// changes nothing more. Settings differ, since there the incoming switches win and just the keys
// are united. Lists are created on demand when an entry is added.
void Game_SaveRecord_MergeFrom(Game_SaveRecord*, CorvanObject*, const VmMethodRecord*) {}

// values = new List<int>();
void Game_IntSet_ctor(Game_IntSet* receiver, const VmMethodRecord*)
{
    const auto uses = Game_IntSet_ctor_Uses();
    System_Object_ctor(AsBase<System_Object>(CodegenNullCheck(receiver)), nullptr);
    receiver->values = NewObject<IntList>(uses.System_Collections_Generic_List_1_Int32);
    System_Collections_Generic_List_1_Int32_ctor_0(receiver->values, nullptr);
}

bool Game_IntSet_Contains(Game_IntSet* receiver, int32_t value, const VmMethodRecord*)
{
    IntList* values = CodegenNullCheck(receiver)->values;
    // The null test comes first so that a missing list answers false without reaching the list
    // call.
    return values != nullptr && System_Collections_Generic_List_1_Int32_Contains(values, value, nullptr);
}

// if (!Contains(value)) values.Add(value);
void Game_IntSet_Add(Game_IntSet* receiver, int32_t value, const VmMethodRecord*)
{
    // This call also null-checks the receiver, which the direct reads of its list below rely on.
    if (Game_IntSet_Contains(receiver, value, nullptr))
        return;
    if (receiver->values == nullptr)
    {
        receiver->values = NewObject<IntList>(Game_IntSet_Add_Uses().System_Collections_Generic_List_1_Int32);
        System_Collections_Generic_List_1_Int32_ctor_0(receiver->values, nullptr);
    }
    // New values go to the end: 3, 5 stays as it is when 3 is added and becomes 3, 5, 7 when 7 is.
    System_Collections_Generic_List_1_Int32_Add(receiver->values, value, nullptr);
}

// foreach (var v in other.values) Add(v);
void Game_IntSet_AddAll(Game_IntSet* receiver, Game_IntSet* other, const VmMethodRecord*)
{
    // The other set must exist, though its list may be null. Merging 4, 9 into 1, 4 gives 1, 4, 9.
    IntList* values = CodegenNullCheck(other)->values;
    // The count is read once; a set merged with itself gains nothing, because its values are all
    // found already.
    const int32_t count = values == nullptr ? 0 : System_Collections_Generic_List_1_Int32_get_Count(values, nullptr);
    for (int32_t i = 0; i < count; ++i)
        Game_IntSet_Add(receiver, System_Collections_Generic_List_1_Int32_get_Item(values, i, nullptr), nullptr);
}

int32_t Game_IntSet_get_Count(Game_IntSet* receiver, const VmMethodRecord*)
{
    IntList* values = CodegenNullCheck(receiver)->values;
    // Counts the entries as they stand; they are distinct as far as they came in through Add,
    // which skips duplicates.
    return values == nullptr ? 0 : System_Collections_Generic_List_1_Int32_get_Count(values, nullptr);
}

// enabled = true;
void Game_RatePromptState_ctor(Game_RatePromptState* receiver, const VmMethodRecord*)
{
    System_Object_ctor(AsBase<System_Object>(CodegenNullCheck(receiver)), nullptr);
    // Must start as true: the merge ANDs the two flags, so a fresh record starting as false would
    // turn the prompt off whatever the stored copy says.
    receiver->enabled = true;
}

// enabled &= other.enabled; lastPromptDay = Math.Max(lastPromptDay, other.lastPromptDay);
void Game_RatePromptState_MergeFrom(Game_RatePromptState* receiver, Game_RatePromptState* other, const VmMethodRecord*)
{
    // Off wins: true with false gives false, so a merge can switch the prompt off but not on
    // again.
    CodegenNullCheck(receiver)->enabled = receiver->enabled && CodegenNullCheck(other)->enabled;
    // The later day is kept: 12 against 9 stays 12, so an older copy cannot move it back.
    receiver->lastPromptDay = std::max(receiver->lastPromptDay, other->lastPromptDay);
}

// ratePrompt = new RatePromptState(); usedNotifications = new IntSet();
void Game_ProgressRecord_ctor(Game_ProgressRecord* receiver, const VmMethodRecord*)
{
    const auto uses = Game_ProgressRecord_ctor_Uses();
    Game_SaveRecord_ctor(AsBase<Game_SaveRecord>(CodegenNullCheck(receiver)), nullptr);
    // Both sub-objects are made here because the merge and the store's accessors null-check them
    // and do not create them.
    receiver->ratePrompt = NewObject<Game_RatePromptState>(uses.RatePromptState);
    Game_RatePromptState_ctor(receiver->ratePrompt, nullptr);
    receiver->usedNotifications = NewObject<Game_IntSet>(uses.IntSet);
    Game_IntSet_ctor(receiver->usedNotifications, nullptr);
}

// var copy = other as ProgressRecord; highestLevel = Math.Max(highestLevel, copy.highestLevel);
// ratePrompt.MergeFrom(copy.ratePrompt); usedNotifications.AddAll(copy.usedNotifications);
void Game_ProgressRecord_MergeFrom(Game_ProgressRecord* receiver, CorvanObject* other, const VmMethodRecord*)
{
    // A null record and one of another class both end as null here and raise before any field has
    // changed.
    auto* copy = reinterpret_cast<Game_ProgressRecord*>(CodegenNullCheck(IsInstClass(other, Game_ProgressRecord_MergeFrom_Uses().ProgressRecord)));
    // The higher level is kept: 7 merged with 12 gives 12, and 12 merged with 7 stays 12.
    CodegenNullCheck(receiver)->highestLevel = std::max(receiver->highestLevel, copy->highestLevel);
    Game_RatePromptState_MergeFrom(CodegenNullCheck(receiver->ratePrompt), copy->ratePrompt, nullptr);
    // Copies the ids over one by one, so the two records do not come to share a list.
    Game_IntSet_AddAll(CodegenNullCheck(receiver->usedNotifications), copy->usedNotifications, nullptr);
}

// audioChannel0 = audioChannel1 = audioChannel2 = true; seenKeys = new List<string>();
void Game_SettingsRecord_ctor(Game_SettingsRecord* receiver, const VmMethodRecord*)
{
    const auto uses = Game_SettingsRecord_ctor_Uses();
    Game_SaveRecord_ctor(AsBase<Game_SaveRecord>(CodegenNullCheck(receiver)), nullptr);
    // These starting values last until a settings record is merged, which overwrites all four
    // switches.
    receiver->audioChannel0 = true;
    receiver->audioChannel1 = true;
    receiver->audioChannel2 = true;
    receiver->gameServicesSignIn = false;
    // Allocated with the class of a string list but run through the object-list bodies; the casts
    // change just the C++ type, not the object's class.
    auto* keys = NewObject<ObjectList>(uses.System_Collections_Generic_List_1_String);
    System_Collections_Generic_List_1_Object_ctor_0(keys, nullptr);
    receiver->seenKeys = reinterpret_cast<System_Collections_Generic_List_1_String*>(keys);
}

// The other copy's switches replace these; its keys are added in their order.
void Game_SettingsRecord_MergeFrom(Game_SettingsRecord* receiver, CorvanObject* other, const VmMethodRecord*)
{
    auto* copy = reinterpret_cast<Game_SettingsRecord*>(CodegenNullCheck(IsInstClass(other, Game_SettingsRecord_MergeFrom_Uses().SettingsRecord)));
    // Assigned, not combined: the defaults are true, so with an OR a channel the player had
    // switched off would come back on at the next start.
    CodegenNullCheck(receiver)->audioChannel0 = copy->audioChannel0;
    receiver->audioChannel1 = copy->audioChannel1;
    receiver->audioChannel2 = copy->audioChannel2;
    receiver->gameServicesSignIn = copy->gameServicesSignIn;
    auto* keys = reinterpret_cast<ObjectList*>(copy->seenKeys);
    const int32_t count = keys == nullptr ? 0 : System_Collections_Generic_List_1_Object_get_Count(keys, nullptr);
    for (int32_t i = 0; i < count; ++i)
        Game_SettingsRecord_AddKey(receiver, reinterpret_cast<ManagedStringHeader*>(System_Collections_Generic_List_1_Object_get_Item(keys, i, nullptr)),
                                   nullptr);
}

// if (!HasKey(key)) seenKeys.Add(key);
void Game_SettingsRecord_AddKey(Game_SettingsRecord* receiver, ManagedStringHeader* key, const VmMethodRecord*)
{
    // Null-checks the receiver as well, before its list is read directly below.
    if (Game_SettingsRecord_HasKey(receiver, key, nullptr))
        return;
    if (receiver->seenKeys == nullptr)
    {
        auto* keys = NewObject<ObjectList>(Game_SettingsRecord_AddKey_Uses().System_Collections_Generic_List_1_String);
        System_Collections_Generic_List_1_Object_ctor_0(keys, nullptr);
        receiver->seenKeys = reinterpret_cast<System_Collections_Generic_List_1_String*>(keys);
    }
    // A null key is accepted and, since null equals null in the text comparison, added once at
    // most.
    System_Collections_Generic_List_1_Object_Add(reinterpret_cast<ObjectList*>(receiver->seenKeys), reinterpret_cast<CorvanObject*>(key), nullptr);
}

// seenKeys.Contains(key), by the keys' texts.
bool Game_SettingsRecord_HasKey(Game_SettingsRecord* receiver, ManagedStringHeader* key, const VmMethodRecord*)
{
    auto* keys = reinterpret_cast<ObjectList*>(CodegenNullCheck(receiver)->seenKeys);
    const int32_t count = keys == nullptr ? 0 : System_Collections_Generic_List_1_Object_get_Count(keys, nullptr);
    // Compares UTF-16 units, so two string objects with the same text are one key, while a
    // difference in case makes two. The cost grows with the number of keys.
    for (int32_t i = 0; i < count; ++i)
        if (game::saves::SameText(reinterpret_cast<ManagedStringHeader*>(System_Collections_Generic_List_1_Object_get_Item(keys, i, nullptr)), key))
            return true;
    return false;
}
