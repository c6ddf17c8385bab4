// A touch script in the player's line form that solves a run of levels: per level its taps (view points, origin top
// left), each a press on one frame and its release on the next, then a wait for the level-won sequence, the taps on
// the buttons of the prompts the win opens (each followed by a wait while its panel slides away), a tap at the
// screen's centre (the continue overlay) and a wait for the next board to be built.
#pragma once

#include <string>
#include <vector>

namespace solving_script
{
struct ViewPoint
{
    float x = 0, y = 0;
};

struct LevelTaps
{
    int level = 0;
    std::vector<ViewPoint> taps;
    std::vector<ViewPoint> promptTaps;  // made before the continue tap: a prompt open over the board takes the touches
};

// Frame gaps, in player frames (ticks); the defaults suit 30 frames a second.
struct Timings
{
    int firstTap = 45;      // the first level's first press: the board is built and has faded in
    int tapEvery = 4;       // from one press to the next: a turn takes about three frames
    int wonWait = 60;       // from the last release to the continue press: the level-won sequence
    int nextLevelWait = 45; // from the continue release to the next level's first press
    int promptWait = 20;    // from a prompt tap's release to the next press: the panel has slid away
};

struct Screen
{
    double widthPoints = 375, heightPoints = 667, scale = 2;
    int PixelWidth() const;
    int PixelHeight() const;
};

// The script's text, a comment line heading each level; `lastFrame` (when given) is the frame of the last line.
std::string WriteScript(const std::vector<LevelTaps>& levels, const Screen& screen, const Timings& timings, int* lastFrame = nullptr);
} // namespace solving_script
