// The touch script's alert presses: "frame <n> press <button>" presses button <button> (0 the first) of the alert
// on screen before tick n, through the presenter's hook.
#pragma once

#include <string>
#include <vector>

struct PlayerPressEvent
{
    int frame = 0;
    int button = 0;
};

// False with the problem for a line that is not "frame <n> press <button>" with n >= 1 and button >= 0.
bool ParsePressLine(const std::string& line, PlayerPressEvent& event, std::string& problem);
// Presses the buttons of the tick's lines in order; a press without an open alert is logged by the presenter.
void DeliverPressesForTick(const std::vector<PlayerPressEvent>& presses, int tick);
