// Bodies of Game.SaveStore and Game.ProgressRecord: the player's progress, saved through a save system on each change.
#include "Managed/Game/Shell/ShellSupport.h"

#include "Libraries/libcorvan/include/codegen/Checks.h"

#include <charconv>
#include <cstring>

using namespace corvan::vm;
using game::shell::WriteLine;

namespace
{
// Keeps the highest level in memory and mirrors each change into a save system as a one-field JSON
// text. UseSave attaches the save system and loads from it at once, replacing the level held; from
// then on the setter writes through it. Both directions share this prefix, so changing it makes
// texts stored earlier unreadable to FromJson.
constexpr char kPrefix[] = "{\"highestLevel\":";
} // namespace

// "{\"highestLevel\":" + highestLevel + "}"
ManagedStringHeader* Game_ProgressRecord_ToJson(Game_ProgressRecord* receiver, const VmMethodRecord*)
{
    // Level 12 gives {"highestLevel":12}.
    const std::string json = kPrefix + std::to_string(CodegenNullCheck(receiver)->highestLevel) + "}";
    return NewStringFromUtf8(json.c_str());
}

// Exactly the form ToJson writes, with a level from 0 up; anything else is not a progress record.
Game_ProgressRecord* Game_ProgressRecord_FromJson(ManagedStringHeader* json, const VmMethodRecord*)
{
    if (json == nullptr)
        return nullptr;
    const std::string text = StringToUtf8(json);
    const size_t prefix = std::strlen(kPrefix);
    // The prefix is 16 characters, so the shortest accepted text has 18: one digit and the closing
    // brace. This bound also keeps the read of *first below inside the text.
    if (text.size() < prefix + 2 || text.compare(0, prefix, kPrefix) != 0 || text.back() != '}')
        return nullptr;
    int32_t level = 0;
    const char* first = text.data() + prefix;
    // Points at the closing brace, which ends the range to parse.
    const char* last = text.data() + text.size() - 1;
    const auto [end, error] = std::from_chars(first, last, level);
    // A number too large for int32_t, such as 2147483648, sets error; 1.5 stops at the dot, so end
    // is not last. The test for '-' catches -0, which parses to 0 and would pass the range check.
    if (error != std::errc() || end != last || level < 0 || *first == '-')
        return nullptr;
    auto* record = NewObject<Game_ProgressRecord>(Game_ProgressRecord_FromJson_Uses().ProgressRecord);
    Game_ProgressRecord_ctor(record, nullptr);
    record->highestLevel = level;
    return record;
}

int32_t Game_SaveStore_get_highestLevel(Game_SaveStore* receiver, const VmMethodRecord*) { return CodegenNullCheck(receiver)->m_highestLevel; }

// m_highestLevel = value; progressSave?.SaveJson(new ProgressRecord { highestLevel = value }.ToJson());
void Game_SaveStore_set_highestLevel(Game_SaveStore* receiver, int32_t value, const VmMethodRecord*)
{
    CodegenNullCheck(receiver)->m_highestLevel = value;
    // Without a save system the new level lives in memory only.
    if (receiver->progressSave == nullptr)
        return;
    auto* record = NewObject<Game_ProgressRecord>(Game_SaveStore_set_highestLevel_Uses().ProgressRecord);
    Game_ProgressRecord_ctor(record, nullptr);
    record->highestLevel = value;
    Game_SaveSystem_SaveJson(receiver->progressSave, Game_ProgressRecord_ToJson(record, nullptr), nullptr);
}

// A stored text that is no progress record is logged and the progress starts fresh (0); the text stays stored until
// the next change overwrites it.
void Game_SaveStore_UseSave(Game_SaveStore* receiver, Game_SaveSystem* save, const VmMethodRecord*)
{
    // Passing null detaches saving and leaves the current level untouched.
    CodegenNullCheck(receiver)->progressSave = save;
    if (save == nullptr)
        return;
    ManagedStringHeader* json = Game_SaveSystem_LoadJson(save, nullptr);
    if (json == nullptr)
    {
        // Clears a level left from before this save was attached.
        receiver->m_highestLevel = 0;
        WriteLine("Save store: no saved progress, starting fresh");
        return;
    }
    Game_ProgressRecord* record = Game_ProgressRecord_FromJson(json, nullptr);
    if (record == nullptr)
    {
        VelmoEngine_Debug_LogErrorMessage(&NewStringFromUtf8(("Save store: the saved progress is not a record: " + StringToUtf8(json)).c_str())->object,
                                          nullptr);
        receiver->m_highestLevel = 0;
        return;
    }
    // Sets the field directly, since the setter would write the text just read back to the store.
    receiver->m_highestLevel = record->highestLevel;
    WriteLine("Save store: saved progress read, highest level " + std::to_string(record->highestLevel));
}

Game_SaveSystem* Game_SaveStore_MakeDeviceSave(const VmMethodRecord*)
{
    const auto uses = Game_SaveStore_MakeDeviceSave_Uses();
    auto* cloud = NewObject<Game_NullStringStore>(uses.NullStringStore);
    Game_NullStringStore_ctor(cloud, nullptr);
    auto* prefs = NewObject<Game_PrefsStringStore>(uses.PrefsStringStore);
    Game_PrefsStringStore_ctor(prefs, uses.Str_progress, nullptr);
    auto* save = NewObject<Game_SaveSystem>(uses.SaveSystem);
    // The shared store goes first and the local one second, as in Init; a NullStringStore fills
    // the shared place here.
    Game_SaveSystem_ctor(save, &cloud->object, &prefs->object, nullptr);
    return save;
}

// UseSave(new SaveSystem(shared, local));
void Game_SaveStore_Init(Game_SaveStore* receiver, CorvanObject* shared, CorvanObject* local, const VmMethodRecord*)
{
    auto* save = NewObject<Game_SaveSystem>(Game_SaveStore_Init_Uses().SaveSystem);
    Game_SaveSystem_ctor(save, shared, local, nullptr);
    // The load happens inside this call, so the level is already up to date when Init returns.
    Game_SaveStore_UseSave(CodegenNullCheck(receiver), save, nullptr);
}
