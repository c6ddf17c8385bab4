// Bodies of Game.LevelEditorPanel: the edited level asset tied to the editor board through signals, with the
// panel's size steppers and grid-kind switch.
#include "Managed/Game/Board/BoardSupport.h"
#include "Managed/Game/Native/LevelText.h"
#include "Runtime/Foundation/Utilities/WallClock.h"
#include "Managed/Game/Puzzle/PuzzleSupport.h"

#include "Libraries/libcorvan/include/codegen/Checks.h"

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <string>
#include <system_error>

using namespace corvan::vm;

namespace
{
constexpr const char kNoLevel[] = "LevelEditorPanel: no level asset is set; nothing is saved or loaded";
constexpr const char kOtherGridKind[] = "LevelEditorPanel: the level's grid kind is not the editor board's; it is not loaded";
constexpr const char kDefaultName[] = "Level";
constexpr const char kPathPrefix[] = "Levels/Edited/";
constexpr const char kPathSuffix[] = ".level";
constexpr int32_t kLargestSide = 32;

void Dispatch(void* signal)
{
    if (signal != nullptr)
        Game_Signal_Dispatch(reinterpret_cast<Game_Signal*>(signal), nullptr);
}

bool HasLevel(Game_LevelEditorPanel* panel) { return game::board::Alive(panel->level); }

// DateTime.Now.ToString("'level_'yyyyMMdd'_'HHmmss"): the class library's DateTime has no clock or text form yet,
// so the local time comes from the C library.
ManagedStringHeader* DateName()
{
    const std::time_t now = static_cast<std::time_t>(WallClockNow());
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "level_%Y%m%d_%H%M%S", &local);
    return NewStringFromUtf8(text);
}

int32_t Stepped(int32_t value, int32_t by) { return std::clamp(value + by, 1, kLargestSide); }

std::string TextOf(ManagedStringHeader* text) { return text == nullptr ? std::string() : StringToUtf8(text); }

// The scene's status line shows the text (the log has the whole story, the screen what a user needs to see).
void ShowStatus(Game_LevelEditorPanel* panel, const std::string& text)
{
    if (game::board::Alive(panel->status))
        VelmoEngine_TextMesh_set_text(panel->status, NewStringFromUtf8(text.c_str()), nullptr);
}

// The level on the board: the panel takes its size and grid kind, the board is built again at them, and the load puts
// the level's tiles on it (every other connection cleared), so what was saved is what the board shows.
void PutLevelOnBoard(Game_LevelEditorPanel* panel)
{
    panel->size = panel->level->size;
    panel->isHex = panel->level->isHex;
    Game_LevelEditorPanel_Rebuild(panel, nullptr);
    Game_LevelEditorPanel_Load(panel, nullptr);
}
} // namespace

void Game_LevelEditorPanel_ctor(Game_LevelEditorPanel* receiver, const VmMethodRecord*)
{
    VelmoEngine_ZiviDozavadod_ctor(AsBase<VelmoEngine_ZiviDozavadod>(receiver), nullptr);
    receiver->levelName = NewStringFromUtf8(kDefaultName);
}

void Game_LevelEditorPanel_Prepare(Game_LevelEditorPanel* receiver, const VmMethodRecord*)
{
    Dispatch(CodegenNullCheck(receiver)->prepareSignal_k__BackingField);
}

// Prepare(); if (level == null) { Debug.LogError(text 1); return; } saveSignal.Dispatch();
void Game_LevelEditorPanel_Save(Game_LevelEditorPanel* receiver, const VmMethodRecord*)
{
    Game_LevelEditorPanel_Prepare(receiver, nullptr);
    if (!HasLevel(receiver))
        return game::LogText(true, kNoLevel);
    Dispatch(receiver->saveSignal_k__BackingField);
}

// Prepare(); if (level == null) { Debug.LogError(text 1); return null; }
// if (levelName == "") levelName = DateTime.Now.ToString(format); level.name = levelName; level.index = levelIndex;
// return prefix + levelName + suffix;
ManagedStringHeader* Game_LevelEditorPanel_MakeAssetPath(Game_LevelEditorPanel* receiver, const VmMethodRecord*)
{
    Game_LevelEditorPanel_Prepare(receiver, nullptr);
    if (!HasLevel(receiver))
    {
        game::LogText(true, kNoLevel);
        return nullptr;
    }
    if (receiver->levelName != nullptr && StringToUtf8(receiver->levelName).empty())
        receiver->levelName = DateName();
    VelmoEngine_Object_set_name(AsBase<VelmoEngine_Object>(receiver->level), receiver->levelName, nullptr);
    receiver->level->index = receiver->levelIndex;
    const std::string name = receiver->levelName == nullptr ? std::string() : StringToUtf8(receiver->levelName);
    return NewStringFromUtf8((kPathPrefix + name + kPathSuffix).c_str());
}

// if (level == null) { LogError(text 1); return; } if (level.isHex != isHex) { LogError(text 2); return; }
// levelIndex = level.index; levelName = level.name; loadSignal.Dispatch(level);
void Game_LevelEditorPanel_Load(Game_LevelEditorPanel* receiver, const VmMethodRecord*)
{
    if (!HasLevel(CodegenNullCheck(receiver)))
        return game::LogText(true, kNoLevel);
    if (receiver->level->isHex != receiver->isHex)
        return game::LogText(true, kOtherGridKind);
    receiver->levelIndex = receiver->level->index;
    receiver->levelName = VelmoEngine_Object_get_name(AsBase<VelmoEngine_Object>(receiver->level), nullptr);
    if (receiver->loadSignal_k__BackingField != nullptr)
        Game_Signal1_1_Object_Dispatch(reinterpret_cast<Game_Signal1_1_Object*>(receiver->loadSignal_k__BackingField), &receiver->level->object,
                                       nullptr);
}

void Game_LevelEditorPanel_Clear(Game_LevelEditorPanel* receiver, const VmMethodRecord*)
{
    Dispatch(CodegenNullCheck(receiver)->clearSignal_k__BackingField);
}

void Game_LevelEditorPanel_StepWidth(Game_LevelEditorPanel* receiver, int32_t by, const VmMethodRecord*)
{
    CodegenNullCheck(receiver)->size.x = Stepped(receiver->size.x, by);
}

void Game_LevelEditorPanel_StepHeight(Game_LevelEditorPanel* receiver, int32_t by, const VmMethodRecord*)
{
    CodegenNullCheck(receiver)->size.y = Stepped(receiver->size.y, by);
}

void Game_LevelEditorPanel_ToggleGridKind(Game_LevelEditorPanel* receiver, const VmMethodRecord*)
{
    CodegenNullCheck(receiver)->isHex = !receiver->isHex;
}

Game_LevelData* Game_LevelEditorPanel_get_currentLevel(Game_LevelEditorPanel* receiver, const VmMethodRecord*)
{
    return CodegenNullCheck(receiver)->level;
}

// buildSignal.Dispatch(size, isHex);
void Game_LevelEditorPanel_Rebuild(Game_LevelEditorPanel* receiver, const VmMethodRecord*)
{
    if (void* signal = CodegenNullCheck(receiver)->buildSignal_k__BackingField)
        Game_Signal2_2_Game_GridCoord_Boolean_Dispatch(reinterpret_cast<Game_Signal2_2_Game_GridCoord_Boolean*>(signal), receiver->size,
                                                       receiver->isHex, nullptr);
}

void Game_LevelEditorPanel_Randomize(Game_LevelEditorPanel* receiver, const VmMethodRecord*)
{
    Dispatch(CodegenNullCheck(receiver)->randomizeSignal_k__BackingField);
}

// if (level == null) { Debug.LogError(text 1); return; } Then the last saved (or opened) level back on the board,
// edits since then undone, and reloadSignal.Dispatch() hands it to the editor's set-up as before.
void Game_LevelEditorPanel_Reload(Game_LevelEditorPanel* receiver, const VmMethodRecord*)
{
    if (!HasLevel(CodegenNullCheck(receiver)))
    {
        game::LogText(true, kNoLevel);
        ShowStatus(receiver, "Nothing saved or loaded to reload");
        return;
    }
    PutLevelOnBoard(receiver);
    ShowStatus(receiver, "Reloaded " + TextOf(receiver->levelName));
    Dispatch(receiver->reloadSignal_k__BackingField);
}

// var path = Path.Combine(Application.persistentDataPath, "Levels/Edited/" + levelName + ".level");
// if (!File.Exists(path)) { Debug.LogError(...); return false; } var read = LevelFileSaver.ReadLevelFile(path);
// if (read == null) { ...; return false; } level = read; (size, isHex) = (read.size, read.isHex); Rebuild(); Load();
bool Game_LevelEditorPanel_OpenSaved(Game_LevelEditorPanel* receiver, const VmMethodRecord*)
{
    const std::string name = TextOf(CodegenNullCheck(receiver)->levelName);
    const std::string file = name + kPathSuffix;
    if (!game_content::IsPlainLevelFileName(name))
    {
        game::LogText(true, "LevelEditorPanel: the level name '" + name + "' names no saved file; nothing is loaded");
        ShowStatus(receiver, "No level name to load");
        return false;
    }
    const std::string path = TextOf(VelmoEngine_Application_get_persistentDataPath(nullptr)) + "/" + kPathPrefix + file;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
    {
        game::LogText(true, "LevelEditorPanel: no saved level at " + path + "; nothing is loaded");
        ShowStatus(receiver, file + " is not saved yet");
        return false;
    }
    // The reader names the file and the fault in the log.
    Game_LevelData* read = Game_LevelFileSaver_ReadLevelFile(NewStringFromUtf8(path.c_str()), nullptr);
    if (!game::board::Alive(read))
    {
        game::LogText(true, "LevelEditorPanel: " + path + " is no level file; the board is left as it was");
        ShowStatus(receiver, file + " is damaged; not loaded");
        return false;
    }
    receiver->level = read;
    PutLevelOnBoard(receiver);
    ShowStatus(receiver, "Loaded " + file);
    return true;
}
