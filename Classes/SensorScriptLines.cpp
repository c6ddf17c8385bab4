/*
 * Parses device lines of the touch script into a kept list and later writes them into the host's
 * controller and accelerometer state. AddSensorScriptLine checks a line completely before storing
 * it as a SensorLine, so Apply can use the stored words and numbers without checking them again.
 * DeliverSensorLinesForTick picks the lines of its tick in the order they were added, so the later
 * of two lines for the same control wins.
 */
#include "Classes/SensorScriptLines.h"

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <vector>

#include "Classes/ScriptWholeNumber.h"
#include "Platform/GameController/GameController.h"
#include "Platform/Host/HostMotionManager.h"

namespace
{
// Bounds the number a script may name; whether such a controller is attached is found out only in
// Apply.
constexpr long kMaxControllers = 16;

enum class Kind
{
    kButton,
    kTrigger,
    kStick,
    kMotion,
    kPause,
    kAccel
};

// One checked line. pad counts from 1 and stays 0 for accel. The kind decides how many values
// count: one for a button or trigger, two for a stick, three for motion and accel, none for pause.
struct SensorLine
{
    int frame = 0;
    Kind kind = Kind::kAccel;
    int pad = 0;
    std::string element;
    float values[3] = {0, 0, 0};
};

std::vector<SensorLine>& Lines()
{
    static std::vector<SensorLine> s_Lines;
    return s_Lines;
}

// Writes out only on success. strtod also accepts "inf" and "nan", hence the isfinite test, and it
// stops at the first character it cannot use, so "0.5x" is refused because end is not at the
// terminator. The range is compared in double, before narrowing to float.
bool Finite(const std::string& text, float low, float high, float& out)
{
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (text.empty() || *end != 0 || !std::isfinite(value) || value < low || value > high)
        return false;
    out = static_cast<float>(value);
    return true;
}

bool ReadNumbers(std::istringstream& words, int count, float low, float high, float* out, std::string& problem)
{
    for (int i = 0; i < count; ++i)
    {
        std::string word;
        // When the line has run out of words, word stays empty and Finite refuses it, so too few
        // values are reported like a bad value.
        words >> word;
        if (!Finite(word, low, high, out[i]))
        {
            problem = "\"" + word + "\" is not a finite number from " + std::to_string(low) + " to " + std::to_string(high);
            return false;
        }
    }
    return true;
}

// The result points into g and is valid only as long as g is. ParsePadLine calls this on a
// throwaway state just to check a name, so the names accepted there are the ones Apply can
// resolve.
GCButtonInput* ButtonNamed(GCGamepadState& g, const std::string& name)
{
    if (name == "a") return &g.buttonA;
    if (name == "b") return &g.buttonB;
    if (name == "x") return &g.buttonX;
    if (name == "y") return &g.buttonY;
    if (name == "up") return &g.dpad.up;
    if (name == "right") return &g.dpad.right;
    if (name == "down") return &g.dpad.down;
    if (name == "left") return &g.dpad.left;
    if (name == "leftShoulder") return &g.leftShoulder;
    if (name == "rightShoulder") return &g.rightShoulder;
    return nullptr;
}

bool ParsePadLine(std::istringstream& words, SensorLine& parsed, std::string& problem)
{
    std::string pad, kind;
    words >> pad >> kind;
    long number = 0;
    if (!ScriptWholeNumber(pad, 1, kMaxControllers, number))
    {
        problem = "the controller \"" + pad + "\" is not a whole number from 1 to " + std::to_string(kMaxControllers);
        return false;
    }
    parsed.pad = static_cast<int>(number);
    // A pause has no element, so it returns before another word is read; a word that follows it is
    // refused by the caller's check for extra words.
    if (kind == "pause")
    {
        parsed.kind = Kind::kPause;
        return true;
    }
    words >> parsed.element;
    if (kind == "button")
    {
        parsed.kind = Kind::kButton;
        GCGamepadState probe;
        if (ButtonNamed(probe, parsed.element) == nullptr)
        {
            problem = "the button \"" + parsed.element + "\" is none of a, b, x, y, up, right, down, left, leftShoulder, rightShoulder";
            return false;
        }
        std::string state;
        words >> state;
        if (state != "down" && state != "up")
        {
            problem = "a button is down or up, not \"" + state + "\"";
            return false;
        }
        parsed.values[0] = state == "down" ? 1.0f : 0.0f;
        return true;
    }
    if (kind == "trigger" || kind == "stick")
    {
        parsed.kind = kind == "trigger" ? Kind::kTrigger : Kind::kStick;
        if (parsed.element != "left" && parsed.element != "right")
        {
            problem = "the " + kind + " \"" + parsed.element + "\" is neither left nor right";
            return false;
        }
        return kind == "trigger" ? ReadNumbers(words, 1, 0, 1, parsed.values, problem) : ReadNumbers(words, 2, -1, 1, parsed.values, problem);
    }
    if (kind == "motion")
    {
        parsed.kind = Kind::kMotion;
        if (parsed.element != "gravity" && parsed.element != "user" && parsed.element != "rate")
        {
            problem = "the motion \"" + parsed.element + "\" is none of gravity, user, rate";
            return false;
        }
        return ReadNumbers(words, 3, -1000, 1000, parsed.values, problem);
    }
    problem = "the pad change \"" + kind + "\" is none of button, trigger, stick, motion, pause";
    return false;
}

void Apply(const SensorLine& line)
{
    if (line.kind == Kind::kAccel)
    {
        SetHostAccelerometerReading(HostVector3{line.values[0], line.values[1], line.values[2]});
        return;
    }
    // Script numbers start at 1 and indexes at 0, so pad 1 is index 0. The lookup happens at
    // delivery, so a controller need not be attached yet when the script is read.
    GCController* c = AttachedGameController(static_cast<size_t>(line.pad - 1));
    if (c == nullptr)
        return;
    GCGamepadState& g = c->gamepad;
    switch (line.kind)
    {
        case Kind::kButton:
            if (GCButtonInput* button = ButtonNamed(g, line.element))
                *button = GCButtonInput{line.values[0], line.values[0] > 0};
            break;
        case Kind::kTrigger:
        {
            GCButtonInput& trigger = line.element == "left" ? g.leftTrigger : g.rightTrigger;
            // Any value above 0 sets the second field, 0.01 as well as 1; only 0 clears it.
            trigger = GCButtonInput{line.values[0], line.values[0] > 0};
            break;
        }
        case Kind::kStick:
        {
            GCThumbstick& stick = line.element == "left" ? g.leftThumbstick : g.rightThumbstick;
            stick = GCThumbstick{line.values[0], line.values[1]};
            break;
        }
        case Kind::kMotion:
        {
            // target points at the controller's own three floats, so the loop changes that one
            // reading in place and leaves the other two alone.
            float* target = line.element == "gravity" ? c->motion.gravity : line.element == "user" ? c->motion.userAcceleration : c->motion.rotationRate;
            for (int k = 0; k < 3; ++k)
                target[k] = line.values[k];
            break;
        }
        case Kind::kPause: c->PressPause(); break;
        // Already handled above, before the controller lookup, because the accelerometer belongs
        // to no pad.
        case Kind::kAccel: break;
    }
}
} // namespace

bool AddSensorScriptLine(const std::string& line, std::string& problem)
{
    std::istringstream words(line);
    std::string keyword, frame, kind, extra;
    words >> keyword >> frame >> kind;
    if (keyword != "frame" || (kind != "pad" && kind != "accel"))
    {
        problem = "expected \"frame <n> pad <i> …\" or \"frame <n> accel <x> <y> <z>\"";
        return false;
    }
    long number = 0;
    // The upper limit keeps the number within a 32-bit int, so the cast below loses nothing.
    if (!ScriptWholeNumber(frame, 1, 1000000000, number))
    {
        problem = "the frame \"" + frame + "\" is not a whole number of at least 1";
        return false;
    }
    SensorLine parsed;
    parsed.frame = static_cast<int>(number);
    if (kind == "accel")
    {
        parsed.kind = Kind::kAccel;
        if (!ReadNumbers(words, 3, -1000, 1000, parsed.values, problem))
            return false;
    }
    else if (!ParsePadLine(words, parsed, problem))
        return false;
    if (words >> extra)
    {
        problem = "nothing may follow \"" + kind + "\"'s values";
        return false;
    }
    // Reached only after every check has passed, so a refused line leaves the list unchanged.
    Lines().push_back(parsed);
    return true;
}

void DeliverSensorLinesForTick(int tick)
{
    // The match is exact and lines stay in the list: a tick that is skipped is not caught up, and
    // a second call for the same tick applies its lines again, pressing pause twice for instance.
    for (const SensorLine& line : Lines())
        if (line.frame == tick)
            Apply(line);
}

void ClearSensorScriptLines()
{
    Lines().clear();
}
