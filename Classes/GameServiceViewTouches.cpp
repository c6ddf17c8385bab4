#include "Classes/GameServiceViewTouches.h"
#include <algorithm>
#include <cstdio>
#include <vector>
#include "Runtime/Social/GameCenterAchievements.h"
#include "Runtime/Social/GameCenterLeaderboards.h"

namespace
{
// The fingers whose touches began on a shown view: only they belong to it, so a touch already on the game when the
// view opened still ends on the game.
std::vector<int>& TakenFingers()
{
    static std::vector<int> s_Fingers;
    return s_Fingers;
}
}  // namespace

bool TakeTouchForGameServiceView(int fingerId, int phase)
{
    std::vector<int>& taken = TakenFingers();
    const auto at = std::find(taken.begin(), taken.end(), fingerId);
    const bool shown = GameCenterLeaderboardViewShown() || GameCenterAchievementsViewShown();
    if (at == taken.end())
    {
        if (!shown || phase != 0)
            return false;
        taken.push_back(fingerId);
        return true;
    }
    if (phase == 3 || phase == 4)
    {
        taken.erase(at);
        if (phase == 3 && shown)
        {
            printf("velmo-player: the game service's view was closed\n");
            GameCenterLeaderboardViewDidFinish();
            GameCenterAchievementsViewDidFinish();
        }
    }
    return true;
}

void ResetGameServiceViewTouches()
{
    TakenFingers().clear();
}
