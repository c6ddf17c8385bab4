#include "Classes/CrashScriptLines.h"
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
    char* end = nullptr;
    const long number = std::strtol(frame.c_str(), &end, 10);
    if (keyword != "frame" || kind != "crash" || frame.empty() || *end != 0 || number < 1 || number > 1000000000 || (words >> extra))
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
