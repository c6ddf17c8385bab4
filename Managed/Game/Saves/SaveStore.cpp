// Bodies of Game.SaveStore: the player's progress and settings over the two-record store. Each setter changes its
// record and marks it dirty (also with an unchanged value); the base writes it. The sign-in getter answers the stored
// value.
#include "Managed/Game/Saves/SaveSupport.h"

#include "Libraries/libcorvan/include/codegen/Checks.h"

using namespace corvan::vm;

namespace
{
using Base = Game_PersistentStore_2_Object_Object;

// Gives the game named access to the saved progress and settings. Progress lives in the base
// store's shared record and settings in its local one; accessors reach them through the small
// helpers here, and a setter then marks the record it touched. The base's Update does the writing
// later and raises its changed callback, which this store, while enabled, passes on as a signal.
// Init has to run before anything is written.
Base* BaseOf(Game_SaveStore* store) { return reinterpret_cast<Base*>(CodegenNullCheck(store)); }
// The cast checks for null but not for the class, so it holds only while the store's first type
// argument is the progress record; the base creates the record from that argument.
Game_ProgressRecord* Progress(Game_SaveStore* store) { return CodegenNullCheck(reinterpret_cast<Game_ProgressRecord*>(BaseOf(store)->sharedData)); }
// As above, for the second type argument and the settings record.
Game_SettingsRecord* Settings(Game_SaveStore* store) { return CodegenNullCheck(reinterpret_cast<Game_SettingsRecord*>(BaseOf(store)->localData)); }
// The write waits until more than a second has passed since the last shared one, so several
// changes within that second go out together.
void SharedChanged(Game_SaveStore* store) { Game_PersistentStore_2_Object_Object_MarkSharedDirty(BaseOf(store), nullptr); }
// Has no such wait: the base's next Update writes the record.
void LocalChanged(Game_SaveStore* store) { Game_PersistentStore_2_Object_Object_MarkLocalDirty(BaseOf(store), nullptr); }
} // namespace

void Game_SaveStore_ctor(Game_SaveStore* receiver, const VmMethodRecord*)
{
    // The base creates both records here, so the getters answer with defaults even before Init.
    Game_PersistentStore_2_Object_Object_ctor(BaseOf(receiver), nullptr);
}

// base.Init(shared, local); then the progress read, on the console.
void Game_SaveStore_Init(Game_SaveStore* receiver, CorvanObject* shared, CorvanObject* local, const VmMethodRecord*)
{
    // Must come before the progress is read, since it merges the stored texts into the live
    // records. A null back-end raises here, and the line below is not printed.
    Game_PersistentStore_2_Object_Object_Init(BaseOf(receiver), shared, local, nullptr);
    const int32_t highest = Progress(receiver)->highestLevel;
    // Level 0 stands for no progress, which is also what an unreadable shared text leaves on a
    // fresh store.
    const std::string line = highest == 0 ? std::string("Save store: no saved progress, starting fresh")
                                          : "Save store: saved progress read, highest level " + std::to_string(highest);
    System_Console_WriteLine_String(NewStringFromUtf8(line.c_str()), nullptr);
}

int32_t Game_SaveStore_get_highestLevel(Game_SaveStore* receiver, const VmMethodRecord*) { return Progress(receiver)->highestLevel; }

void Game_SaveStore_set_highestLevel(Game_SaveStore* receiver, int32_t value, const VmMethodRecord*)
{
    // Replaces the level without comparing, so it can go down; a merge takes the larger one, so
    // after setting 3, an outside text with 8 brings it to 8.
    Progress(receiver)->highestLevel = value;
    SharedChanged(receiver);
}

bool Game_SaveStore_get_audioChannel0(Game_SaveStore* receiver, const VmMethodRecord*) { return Settings(receiver)->audioChannel0; }

void Game_SaveStore_set_audioChannel0(Game_SaveStore* receiver, bool value, const VmMethodRecord*)
{
    // Set this after Init: the merge there overwrites the switches, and an empty local text yields
    // a record of defaults, so an earlier false would become true again.
    Settings(receiver)->audioChannel0 = value;
    LocalChanged(receiver);
}

bool Game_SaveStore_get_audioChannel1(Game_SaveStore* receiver, const VmMethodRecord*) { return Settings(receiver)->audioChannel1; }

void Game_SaveStore_set_audioChannel1(Game_SaveStore* receiver, bool value, const VmMethodRecord*)
{
    Settings(receiver)->audioChannel1 = value;
    LocalChanged(receiver);
}

bool Game_SaveStore_get_audioChannel2(Game_SaveStore* receiver, const VmMethodRecord*) { return Settings(receiver)->audioChannel2; }

void Game_SaveStore_set_audioChannel2(Game_SaveStore* receiver, bool value, const VmMethodRecord*)
{
    Settings(receiver)->audioChannel2 = value;
    LocalChanged(receiver);
}

// The stored value: a player who signed out stays signed out after a restart.
bool Game_SaveStore_get_gameServicesSignIn(Game_SaveStore* receiver, const VmMethodRecord*) { return Settings(receiver)->gameServicesSignIn; }

void Game_SaveStore_set_gameServicesSignIn(Game_SaveStore* receiver, bool value, const VmMethodRecord*)
{
    // Follows the same rule as the audio switches: a value set before Init is overwritten by the
    // merge.
    Settings(receiver)->gameServicesSignIn = value;
    LocalChanged(receiver);
}

void Game_SaveStore_AddSeenKey(Game_SaveStore* receiver, ManagedStringHeader* key, const VmMethodRecord*)
{
    Game_SettingsRecord_AddKey(Settings(receiver), key, nullptr);
    // Marks the record even when the key was already there, which costs one more write but adds no
    // second entry.
    LocalChanged(receiver);
}

bool Game_SaveStore_HasSeenKey(Game_SaveStore* receiver, ManagedStringHeader* key, const VmMethodRecord*)
{
    return Game_SettingsRecord_HasKey(Settings(receiver), key, nullptr);
}

int32_t Game_SaveStore_get_usedNotificationCount(Game_SaveStore* receiver, const VmMethodRecord*)
{
    return Game_IntSet_get_Count(Progress(receiver)->usedNotifications, nullptr);
}

bool Game_SaveStore_IsNotificationUsed(Game_SaveStore* receiver, int32_t id, const VmMethodRecord*)
{
    return Game_IntSet_Contains(Progress(receiver)->usedNotifications, id, nullptr);
}

void Game_SaveStore_MarkNotificationUsed(Game_SaveStore* receiver, int32_t id, const VmMethodRecord*)
{
    // Ids are only added, and merges unite the sets, so an id used in either copy stays used.
    Game_IntSet_Add(Progress(receiver)->usedNotifications, id, nullptr);
    SharedChanged(receiver);
}

bool Game_SaveStore_get_ratePromptEnabled(Game_SaveStore* receiver, const VmMethodRecord*)
{
    // The prompt state belongs to the live record; a merge changes its fields and does not replace
    // the object.
    return CodegenNullCheck(Progress(receiver)->ratePrompt)->enabled;
}

void Game_SaveStore_set_ratePromptEnabled(Game_SaveStore* receiver, bool value, const VmMethodRecord*)
{
    // True lasts until a shared text with the prompt off is merged, since off wins there.
    CodegenNullCheck(Progress(receiver)->ratePrompt)->enabled = value;
    SharedChanged(receiver);
}

int32_t Game_SaveStore_get_lastPromptDay(Game_SaveStore* receiver, const VmMethodRecord*)
{
    return CodegenNullCheck(Progress(receiver)->ratePrompt)->lastPromptDay;
}

void Game_SaveStore_set_lastPromptDay(Game_SaveStore* receiver, int32_t value, const VmMethodRecord*)
{
    // Accepts an earlier day too, whereas a merge keeps the later one.
    CodegenNullCheck(Progress(receiver)->ratePrompt)->lastPromptDay = value;
    SharedChanged(receiver);
}

// changed += OnStoreChanged; (once)
void Game_SaveStore_OnEnable(Game_SaveStore* receiver, const VmMethodRecord*)
{
    const auto uses = Game_SaveStore_OnEnable_Uses();
    // A kept handler means already subscribed; a second subscription would dispatch the signal
    // twice for each write.
    if (CodegenNullCheck(receiver)->m_storeChangedHandler != nullptr)
        return;
    auto* handler = reinterpret_cast<System_Action*>(AllocateManagedObject(uses.Action));
    ConstructDelegate(&handler->object, &receiver->object, reinterpret_cast<intptr_t>(uses.SaveStore_OnStoreChanged));
    receiver->m_storeChangedHandler = handler;
    Base* base = BaseOf(receiver);
    // Combining returns a new delegate and leaves the old one as it was, so the result must be
    // stored back. A null field is fine and gives the handler alone.
    base->m_changed = reinterpret_cast<System_Action*>(
        System_Delegate_Combine(reinterpret_cast<System_Delegate*>(base->m_changed), reinterpret_cast<System_Delegate*>(handler), nullptr));
}

// changed -= OnStoreChanged;
void Game_SaveStore_OnDisable(Game_SaveStore* receiver, const VmMethodRecord*)
{
    if (CodegenNullCheck(receiver)->m_storeChangedHandler == nullptr)
        return;
    Base* base = BaseOf(receiver);
    // Takes out just this store's handler. If it was the last one the field becomes null, which
    // the base tests before it invokes.
    base->m_changed = reinterpret_cast<System_Action*>(System_Delegate_Remove(reinterpret_cast<System_Delegate*>(base->m_changed),
                                                                              reinterpret_cast<System_Delegate*>(receiver->m_storeChangedHandler), nullptr));
    // Cleared so that the next OnEnable subscribes again.
    receiver->m_storeChangedHandler = nullptr;
}

// progressChangedSignal?.Dispatch();
void Game_SaveStore_OnStoreChanged(Game_SaveStore* receiver, const VmMethodRecord*)
{
    // Runs after a write of either record, so a settings change dispatches it as well. With no
    // signal assigned the write passes silently.
    Game_Signal* signal = CodegenNullCheck(receiver)->progressChangedSignal_k__BackingField;
    if (signal != nullptr)
        Game_Signal_Dispatch(signal, nullptr);
}
