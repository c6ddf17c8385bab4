/*
 * Turns script lines into key presses in two stages. Parsed lines are kept for the whole run; at
 * each tick the matching ones are queued as down or up changes, and a step chained into the
 * shell's joystick update hands the queue to the input manager. Delivery for a tick therefore has
 * to come before that tick's input update.
 */
#include "Classes/KeyScriptLines.h"
#include "Classes/ScriptWholeNumber.h"

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <vector>

#include "Runtime/Player/InputManager.h"
#include "Runtime/Player/ShellFunctions.h"

namespace
{
constexpr int32_t kEscapeKey = 27;
constexpr int32_t kMenuKey = 319;
// The input manager's key table ends below this code.
constexpr long kKeyCodeLimit = 512;

struct KeyLine
{
    int frame = 0;
    int32_t key = 0;
};

struct KeyChange
{
    int32_t key = 0;
    bool down = false;
};

std::vector<KeyLine>& Lines()
{
    static std::vector<KeyLine> s_Lines;
    return s_Lines;
}

std::vector<KeyChange>& Pending()
{
    static std::vector<KeyChange> s_Pending;
    return s_Pending;
}

void (*s_NextInputStep)() = nullptr;
bool s_Installed = false;

// The shell's input-update step: the queued changes reach the input manager before the game's frame reads keys.
void ApplyScriptedKeys()
{
    // The step that was installed before runs first, so the scripted changes are applied after its
    // work.
    if (s_NextInputStep != nullptr)
        s_NextInputStep();
    InputManager* input = InputManagerInstance();
    if (input != nullptr)
        for (const KeyChange& change : Pending())
            input->SetKeyState(change.key, change.down);
    // Emptied even when there is no input manager, so old changes do not pile up and arrive late.
    Pending().clear();
}

void Install()
{
    // Chaining twice would make the step its own predecessor and recurse without end. The step
    // stays installed after the lines are cleared and then just finds an empty queue.
    if (s_Installed)
        return;
    s_Installed = true;
    ShellFunctions table = GetShellFunctions();
    s_NextInputStep = table.UpdateJoysticks;
    table.UpdateJoysticks = &ApplyScriptedKeys;
    InstallShellFunctions(&table);
}

bool KeyCodeOf(const std::string& name, int32_t& key)
{
    if (name == "escape")
        key = kEscapeKey;
    else if (name == "menu")
        key = kMenuKey;
    else
    {
        char* end = nullptr;
        const long code = std::strtol(name.c_str(), &end, 10);
        // An empty name needs its own test because strtol leaves `end` on the terminator there, as
        // after a full number. "12x" stops at the x and is refused, and a number too big for long
        // comes back as LONG_MAX, which the limit catches.
        if (name.empty() || *end != 0 || code <= 0 || code >= kKeyCodeLimit)
            return false;
        key = static_cast<int32_t>(code);
    }
    return true;
}
} // namespace

bool AddKeyScriptLine(const std::string& line, std::string& problem)
{
    std::istringstream words(line);
    std::string keyword, frame, kind, name, extra;
    words >> keyword >> frame >> kind >> name;
    if (keyword != "frame" || kind != "key")
    {
        problem = "expected \"frame <n> key <escape|menu|code>\"";
        return false;
    }
    long number = 0;
    // The upper bound also keeps frame + 1, computed at delivery, within int.
    if (!ScriptWholeNumber(frame, 1, 1000000000, number))
    {
        problem = "the frame \"" + frame + "\" is not a whole number of at least 1";
        return false;
    }
    KeyLine parsed;
    parsed.frame = static_cast<int>(number);
    if (!KeyCodeOf(name, parsed.key))
    {
        problem = "the key \"" + name + "\" is none of escape, menu or a key code from 1 to " + std::to_string(kKeyCodeLimit - 1);
        return false;
    }
    if (words >> extra)
    {
        problem = "nothing may follow the key";
        return false;
    }
    Lines().push_back(parsed);
    return true;
}

void DeliverKeyLinesForTick(int tick)
{
    if (Lines().empty())
        return;
    Install();
    for (const KeyLine& line : Lines())
    {
        // A line for frame 5 queues down at tick 5 and up at tick 6. Changes keep the order of the
        // lines, so with the same key on frames 5 and then 6, tick 6 queues the up before the new
        // down and the second press is still seen.
        if (line.frame + 1 == tick)
            Pending().push_back({line.key, false});
        if (line.frame == tick)
            Pending().push_back({line.key, true});
    }
}

void ClearKeyScriptLines()
{
    Lines().clear();
    Pending().clear();
}
