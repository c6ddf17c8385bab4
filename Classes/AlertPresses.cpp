/*
 * Reads the touch script's press lines into events and, for a given tick, passes the matching
 * buttons to the presenter in list order.
 */
#include "Classes/AlertPresses.h"

#include "Platform/Presenter/Presenter.h"

#include <sstream>

bool ParsePressLine(const std::string& line, PlayerPressEvent& event, std::string& problem)
{
    std::istringstream words(line);
    std::string keyword, press, rest;
    long frame = 0;
    long button = 0;
    // The last read must fail: a fifth word makes the line malformed.
    if (!(words >> keyword >> frame >> press >> button) || keyword != "frame" || press != "press" || (words >> rest))
    {
        problem = "expected \"frame <n> press <button>\"";
        return false;
    }
    // Checked while still long, so the casts below cannot truncate; event is untouched on failure.
    if (frame < 1 || frame > 1000000000 || button < 0 || button > 1000)
    {
        problem = "the frame must be at least 1 and the button from 0 to 1000";
        return false;
    }
    event.frame = static_cast<int>(frame);
    event.button = static_cast<int>(button);
    return true;
}

void DeliverPressesForTick(const std::vector<PlayerPressEvent>& presses, int tick)
{
    for (const PlayerPressEvent& press : presses)
        if (press.frame == tick)
            presenter::PressButton(press.button);
}
