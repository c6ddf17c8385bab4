// Bodies of GameTests.Flow.FixedLevelSource.
#include "GameTests.gen.h"

// Hands back the receiver's level field as it stands, null included.
Game_LevelData* GameTests_Flow_FixedLevelSource_get_currentLevel(GameTests_Flow_FixedLevelSource* receiver, const VmMethodRecord*)
{
    return receiver->level;
}
