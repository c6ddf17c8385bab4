/*
 * Parses achievement lines of the touch script into one shared list and, at each delivered tick,
 * acts on the records whose frame equals it, either by sending a report or by asking the kit for a
 * load. A line is checked in full before it joins the list, so a rejected one leaves the list as
 * it was. Delivery removes nothing: the same tick delivered twice repeats its work until the list
 * is cleared.
 */
#include "Classes/AchievementScriptLines.h"
#include "Classes/ScriptWholeNumber.h"

#include "Platform/GameKit/GameKitLayer.h"
#include "Runtime/Social/GameCenterAchievements.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <vector>

namespace
{
struct AchievementLine
{
    int frame = 0;
    bool load = false;   // "achievements": the load; otherwise the report below
    std::string identifier;
    double percent = 0.0;
};

std::vector<AchievementLine>& Lines()
{
    static std::vector<AchievementLine> lines;
    return lines;
}

// Printed from the kit's thread as well as the main one: each line in one call.
void Print(const std::string& text)
{
    std::fprintf(stdout, "%s\n", text.c_str());
    std::fflush(stdout);
}

std::string PercentText(double percent)
{
    char text[32];
    // Six significant digits without trailing zeros: 50.0 prints as 50 and 33.3333333 as 33.3333.
    std::snprintf(text, sizeof text, "%g", percent);
    return text;
}

void LoadAndPrint()
{
    // The callback captures nothing, so it may run after this function has returned.
    game_kit::LoadAchievements([](const std::vector<game_kit::KitAchievement>* achievements, const char* error) {
        if (error != nullptr || achievements == nullptr)
        {
            Print(std::string("Achievements: load failed: ") + (error != nullptr ? error : "no answer"));
            return;
        }
        if (achievements->empty())
            Print("Achievements: none loaded");
        for (const game_kit::KitAchievement& achievement : *achievements)
            Print("Achievements: " + achievement.identifier + " " + PercentText(achievement.percentComplete) + "% loaded");
    });
}
} // namespace

bool AddAchievementScriptLine(const std::string& line, std::string& problem)
{
    std::istringstream words(line);
    std::string keyword, frame, kind, identifier, percent, extra;
    words >> keyword >> frame >> kind;
    long number = 0;
    AchievementLine kept;
    // The upper bound fits an int, so the later cast of the number loses nothing.
    bool good = keyword == "frame" && ScriptWholeNumber(frame, 1, 1000000000, number);
    if (good && kind == "achievements")
    {
        kept.load = true;
        good = !(words >> extra);
    }
    else if (good && kind == "achievement")
    {
        words >> identifier >> percent;
        char* percentEnd = nullptr;
        kept.percent = std::strtod(percent.c_str(), &percentEnd);
        kept.identifier = identifier;
        // An empty percent also leaves percentEnd on a terminator, hence its own test. "50%" stops
        // strtod at the sign and fails; "inf" and "nan" parse to the end and only isfinite turns
        // them away.
        good = !identifier.empty() && !percent.empty() && *percentEnd == 0 && std::isfinite(kept.percent) && !(words >> extra);
    }
    else
        good = false;
    if (!good)
    {
        problem = "expected \"frame <n> achievement <identifier> <percent>\" or \"frame <n> achievements\" with n of at least 1";
        return false;
    }
    kept.frame = static_cast<int>(number);
    Lines().push_back(kept);
    return true;
}

void DeliverAchievementLinesForTick(int tick)
{
    for (const AchievementLine& line : Lines())
    {
        if (line.frame != tick)
            continue;
        if (line.load)
        {
            LoadAndPrint();
            continue;
        }
        Print("Achievements: reporting " + line.identifier + " at " + PercentText(line.percent) + "%");
        // No managed callback: the module's answer reaches the platform's wrapper, which has no one to call.
        ReportGameCenterProgress(line.identifier, line.percent, nullptr);
    }
}

void ClearAchievementScriptLines()
{
    Lines().clear();
}
