// Bodies of Game.EditorPanelControl: the editor scene's panel buttons, each a collider whose touch runs one of the
// panel's or the board's operations.
#include "Managed/Game/Board/BoardSupport.h"
#include "Managed/Game/Puzzle/PuzzleSupport.h"

#include "Libraries/libcorvan/include/codegen/Checks.h"

#include <string>

using namespace corvan::vm;

namespace
{
// The actions by number, as the scene's buttons store them.
enum Action : int32_t
{
    kWider = 0,
    kNarrower = 1,
    kTaller = 2,
    kShorter = 3,
    kGridKind = 4,
    kLoad = 5,
    kRotate = 6,
    kRandom = 7,
    kReload = 8
};
} // namespace

// switch (action) { case Wider: panel.StepWidth(1); panel.Rebuild(); ... case Rotate: board.RotateAll(); ... }
void Game_EditorPanelControl_Press(Game_EditorPanelControl* receiver, const VmMethodRecord*)
{
    Game_LevelEditorPanel* panel = CodegenNullCheck(receiver)->panel;
    if (!game::board::Alive(panel))
        return game::LogText(true, "EditorPanelControl: no panel is set; the button does nothing");
    switch (receiver->action)
    {
    case kWider:
    case kNarrower:
        Game_LevelEditorPanel_StepWidth(panel, receiver->action == kWider ? 1 : -1, nullptr);
        return Game_LevelEditorPanel_Rebuild(panel, nullptr);
    case kTaller:
    case kShorter:
        Game_LevelEditorPanel_StepHeight(panel, receiver->action == kTaller ? 1 : -1, nullptr);
        return Game_LevelEditorPanel_Rebuild(panel, nullptr);
    case kGridKind:
        Game_LevelEditorPanel_ToggleGridKind(panel, nullptr);
        return Game_LevelEditorPanel_Rebuild(panel, nullptr);
    case kLoad:
        // The saved file reopened: the panel's own level is what the board already shows after a save.
        Game_LevelEditorPanel_OpenSaved(panel, nullptr);
        return;
    case kRotate:
        if (!game::board::Alive(receiver->board))
            return game::LogText(true, "EditorPanelControl: no board is set; nothing is turned");
        return Game_BoardEditorView_RotateAll(receiver->board, nullptr);
    case kRandom:
        return Game_LevelEditorPanel_Randomize(panel, nullptr);
    case kReload:
        return Game_LevelEditorPanel_Reload(panel, nullptr);
    default:
        game::LogText(true, "EditorPanelControl: unknown action " + std::to_string(receiver->action) + "; the button does nothing");
    }
}

// A touch released over the button's collider is its press.
void Game_EditorPanelControl_OnMouseUpAsButton(Game_EditorPanelControl* receiver, const VmMethodRecord*)
{
    Game_EditorPanelControl_Press(receiver, nullptr);
}
