/*
 * Builds one text in which a single running frame counter orders the presses and releases of a
 * whole run. WriteScript moves that counter on by the gaps in Timings, while Tap appends a press
 * and its release at the frame it is handed, so spacing is WriteScript's job alone. The continue
 * point comes from the Screen in view points.
 */
#include "Tools/LevelTool/SolvingScript.h"

#include <cmath>
#include <cstdio>

namespace solving_script
{
namespace
{
void Tap(std::string& text, int frame, ViewPoint at)
{
    char line[128];
    std::snprintf(line, sizeof line, "frame %d began 0 %.2f %.2f\nframe %d ended 0 %.2f %.2f\n", frame, double(at.x), double(at.y), frame + 1,
                  double(at.x), double(at.y));
    text += line;
}
} // namespace

std::string WriteScript(const std::vector<LevelTaps>& levels, const Screen& screen, const Timings& timings, int* lastFrame)
{
    std::string text;
    int frame = timings.firstTap;
    const ViewPoint centre{float(screen.widthPoints) / 2.0f, float(screen.heightPoints) / 2.0f};
    for (const LevelTaps& level : levels)
    {
        text += "# level " + std::to_string(level.level) + ": " + std::to_string(level.taps.size()) + " taps\n";
        for (const ViewPoint& tap : level.taps)
        {
            Tap(text, frame, tap);
            // With the defaults, a last press at 45 is released at 46 and leaves 49 here; the 57
            // added below gives 106, 60 after the release.
            frame += timings.tapEvery;
        }
        // The last release was tapEvery - 1 frames ago.
        frame += timings.wonWait - timings.tapEvery + 1;
        for (const ViewPoint& tap : level.promptTaps)
        {
            text += "# level " + std::to_string(level.level) + " solved: close the prompt\n";
            Tap(text, frame, tap);
            frame += 1 + timings.promptWait;
        }
        text += "# level " + std::to_string(level.level) + " solved: continue\n";
        Tap(text, frame, centre);
        // Overwritten per level; no levels leave it untouched.
        if (lastFrame != nullptr)
            *lastFrame = frame + 1;
        frame += 1 + timings.nextLevelWait;
    }
    return text;
}

// The player's surface is the points times the scale, rounded.
int Screen::PixelWidth() const { return int(std::lround(widthPoints * scale)); }
int Screen::PixelHeight() const { return int(std::lround(heightPoints * scale)); }
} // namespace solving_script
