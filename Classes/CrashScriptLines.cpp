#include "Classes/CrashScriptLines.h"
#include "Classes/ScriptWholeNumber.h"
#include "Platform/CrashCapture/InaccessibleWrite.h"
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <vector>

namespace
{
std::vector<int>& Frames()
{
    static std::vector<int> frames;
    return frames;
}

[[noreturn]] void Fault()
{
    fprintf(stdout, "velmo-player: crashing as the script asks\n");
    fflush(stdout);
    WriteToAnInaccessiblePage();
}
} // namespace

bool AddCrashScriptLine(const std::string& line, std::string& problem)
{
    std::istringstream words(line);
    std::string keyword, frame, kind, extra;
    words >> keyword >> frame >> kind;
    long number = 0;
    if (keyword != "frame" || kind != "crash" || !ScriptWholeNumber(frame, 1, 1000000000, number) || (words >> extra))
    {
        problem = "expected \"frame <n> crash\" with n of at least 1";
        return false;
    }
    Frames().push_back(static_cast<int>(number));
    return true;
}

void DeliverCrashLinesForTick(int tick)
{
    for (int frame : Frames())
        if (frame == tick)
            Fault();
}

void ClearCrashScriptLines()
{
    Frames().clear();
}
