// Bodies of Game.LevelWonCommand and Game.ContinueIfWonCommand: the end of a level.
#include "Managed/Game/Flow/FlowSupport.h"

#include "Libraries/libcorvan/include/codegen/Statics.h"
#include "Libraries/libcorvan/include/codegen/WrappingArithmetic.h"

using corvan::vm::CodegenNullCheck;

void Game_LevelWonCommand_cctor(const VmMethodRecord*)
{
    const auto uses = Game_LevelWonCommand_cctor_Uses();
    static_cast<Game_LevelWonCommand_StaticFields*>(uses.LevelWonCommand->static_data)->s_leaderboardId = uses.Str_levels_completed;
}

// The highest level reached advances by one per win of it, never by a win of an older level or of a replayed one.
// A level already won stays won until the next one starts: a tap that lands on a tile of the solved board (the
// continue tap does, the board being still shown) turns it and may solve it again, which must not report a second win.
void Game_LevelWonCommand_Execute(Game_LevelWonCommand* receiver, const VmMethodRecord*)
{
    const auto uses = Game_LevelWonCommand_Execute_Uses();
    Game_LevelCounter* counter = CodegenNullCheck(CodegenNullCheck(receiver)->levelCounter_k__BackingField);
    if (counter->levelCompleted)
        return;
    const int32_t level = Game_LevelCounter_get_Value(counter, nullptr);
    CorvanObject* progress = receiver->progress_k__BackingField;
    if (level == Game_IPlayerProgress_get_highestLevel_Interface(progress) && !counter->overrideActive)
    {
        Game_IPlayerProgress_set_highestLevel_Interface(progress, corvan::vm::WrappingAdd(Game_IPlayerProgress_get_highestLevel_Interface(progress), 1));
        ManagedStringHeader* leaderboard = corvan::vm::StaticFieldsOf<Game_LevelWonCommand_StaticFields>(uses.LevelWonCommand)->s_leaderboardId;
        Game_GameServices_ReportScore(CodegenNullCheck(receiver->gameServices_k__BackingField), Game_IPlayerProgress_get_highestLevel_Interface(progress),
                                      leaderboard, nullptr);
    }
    Game_IAnalytics_LogEventWithParameter_Interface(receiver->analytics_k__BackingField, uses.Str_level_won, uses.Str_level,
                                                    game::flow::BoxInt(uses.System_Int32, level));
    counter->levelCompleted = true;
}

void Game_ContinueIfWonCommand_Execute(Game_ContinueIfWonCommand* receiver, const VmMethodRecord*)
{
    if (CodegenNullCheck(CodegenNullCheck(receiver)->levelCounter_k__BackingField)->levelCompleted)
        game::flow::Dispatch(receiver->continueSignal_k__BackingField);
}
