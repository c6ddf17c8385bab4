// The rating panel that the game opens after a won level, as a touch script meets it: which win of a run opens it
// and where its "Later" button is on screen, worked out from the content sources (the prompts' start level, the
// panel prefab and the window canvas's scaler). A fresh home has never been prompted, so the first win that reaches
// the start level opens the panel; it opens at most once a calendar day, so a run within one day meets it once.
#pragma once

#include "Tools/LevelTool/SolvingScript.h"

#include <string>

namespace prompt_placement
{
struct RatingPanelContent
{
    int promptStartLevel = 0;          // the prompt comes once the highest level won reaches it
    float laterX = 0, laterY = 0;      // "Later"'s centre in canvas units from the screen's centre, y up
    float referenceWidth = 375, referenceHeight = 667, widthHeightBlend = 0.5f;
};

// Reads Settings/GeneralParameters.asset, Prefabs/RatingPanel.prefab and Scenes/Startup.scene under
// `contentFolder`; false with `error` naming what is missing.
bool ReadRatingPanelContent(const std::string& contentFolder, RatingPanelContent& out, std::string& error);

// The level among FIRST ... LAST whose win opens the panel on a home never prompted (the win that makes the highest
// level won, level + 1, reach the start level), or -1 when the range does not hold it.
int PromptedLevel(const RatingPanelContent& content, int first, int last);

// "Later"'s centre in view points on that screen (the canvas scaled to the screen's pixels as the scaler does).
solving_script::ViewPoint LaterPoint(const RatingPanelContent& content, const solving_script::Screen& screen);
} // namespace prompt_placement
