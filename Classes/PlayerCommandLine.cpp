/*
 * Turns the argument list into one options record, refuses combinations that cannot work together,
 * and then turns the touch script and the --touch lines into lists of events.
 * ParsePlayerCommandLine comes first and keeps file names and --touch lines as plain text;
 * LoadPlayerTouches opens the script, takes out the player's own lines and hands the rest to the
 * touch parser. Both stop at the first problem with false and a message, and may leave the record
 * partly filled. The cloud folder and some script lines go to other modules instead of the record.
 */
#include "Classes/PlayerCommandLine.h"
#include "Classes/CloudServices.h"
#include "Classes/KeyboardScriptLines.h"
#include "Classes/AchievementScriptLines.h"
#include "Classes/CrashScriptLines.h"
#include "Classes/KeyScriptLines.h"
#include "Classes/ScriptWholeNumber.h"
#include "Classes/SensorScriptLines.h"
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
#include "Platform/Host/ScreenSizeText.h"
#include "Runtime/Foundation/Utilities/EngineVersion.h"

namespace
{
// Reads a whole decimal number of at least minimum; out is left alone on failure. strtol stops at
// the first character it cannot use, so "12x" and "abc" both leave end on a non-zero character and
// are refused.
bool ParseCount(const std::string& text, int minimum, int& out)
{
    // Nine characters hold at most 999999999, which fits an int, so neither strtol nor the cast
    // below can overflow. Callers that pass INT_MAX as their maximum are therefore bounded here: a
    // ten-digit count is refused whatever its value.
    if (text.empty() || text.size() > 9)
        return false;
    char* end = nullptr;
    long n = strtol(text.c_str(), &end, 10);
    if (*end != 0 || n < minimum)
        return false;
    out = static_cast<int>(n);
    return true;
}
}

// Walks the arguments once, then checks the options against each other. --help and --version just
// set flags, so a bad argument after them still makes the call fail. On false, error holds the
// message and out should not be used, since the options before the bad one are already in it.
bool ParsePlayerCommandLine(int argc, const char* const* argv, const std::string& defaultBundle, PlayerCommandLine& out, std::string& error)
{
    out = PlayerCommandLine();
    out.bundle = defaultBundle;
    // The player's own argument list starts with the program name, as an argv does; the fixed name
    // stands in when argc is 0.
    out.playerArguments.push_back(argc > 0 ? argv[0] : "velmo-player");
    // True while the argument just read was a single-dash switch, which may be followed by one
    // value of its own.
    bool lastWasPlayerSwitch = false;
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        // Takes the next argument as the option's value, whatever it looks like, dashes included.
        // It advances the loop's own i through the capture, so the value is not read again as an
        // option.
        auto value = [&](std::string& v) -> bool {
            if (i + 1 >= argc)
            {
                error = arg + " needs a value";
                return false;
            }
            v = argv[++i];
            return true;
        };
        // The option's value, refused when empty: "<option> needs <what>".
        auto filled = [&](std::string& v, const char* what) -> bool {
            // An empty text is refused for options whose empty field would otherwise read as "not
            // given". The field has been overwritten by then, so the caller has to give up on
            // false.
            if (!value(v))
                return false;
            if (v.empty())
            {
                error = arg + " needs " + what;
                return false;
            }
            return true;
        };
        // The option's value as a whole number from minimum to maximum, else "<option> needs <what>, not "<text>"".
        auto count = [&](int minimum, int maximum, const char* what, int& n) -> bool {
            // ParseCount checks the lower bound and the upper one is checked here, after n is
            // written. With --fixed-fps 1001, n becomes 1001, the comparison with 1000 fails, and
            // the message reads: --fixed-fps needs a rate from 1 to 1000, not "1001".
            std::string text;
            if (!value(text))
                return false;
            if (!ParseCount(text, minimum, n) || n > maximum)
            {
                error = arg + " needs " + what + ", not \"" + text + "\"";
                return false;
            }
            return true;
        };
        // Scratch text for the options that are parsed further before anything is stored; options
        // kept as given write straight into out.
        std::string v;
        // Searching backwards from position 0 can match only at the start, so this tests for the
        // "--" prefix. In "-vrmode cardboard extra" the switch sets the flag, "cardboard" is taken
        // as its value and clears it, and "extra" is refused. A lone "-" has no switch name and
        // counts as a value, while "-5" counts as a switch.
        if (arg.rfind("--", 0) != 0)
        {
            // Single-dash switches, and the values after them, belong to the player.
            if (arg.size() > 1 && arg[0] == '-')
                lastWasPlayerSwitch = true;
            else if (!lastWasPlayerSwitch)
            {
                error = "unexpected argument \"" + arg + "\"";
                return false;
            }
            else
                lastWasPlayerSwitch = false;
            out.playerArguments.push_back(arg);
            continue;
        }
        // A double-dash option ends the pairing: in "-batchmode --verbose extra" the last word is
        // refused, not passed on as the switch's value.
        lastWasPlayerSwitch = false;
        if (arg == "--help")
            out.help = true;
        else if (arg == "--version")
            out.version = true;
        else if (arg == "--bundle")
        {
            if (!filled(out.bundle, "a folder"))
                return false;
        }
        else if (arg == "--frames")
        {
            if (!count(0, INT_MAX, "a count of 0 or more", out.frames))
                return false;
        }
        else if (arg == "--realtime")
            out.realtime = true;
        else if (arg == "--net-server")
        {
            // Port 0 is not accepted because a netServerPort of 0 means "no server", both in the
            // checks after the loop and in StartNetworkSession.
            if (!count(1, 65535, "a port from 1 to 65535", out.netServerPort))
                return false;
        }
        else if (arg == "--net-connect" || arg == "--net-facilitator")
        {
            // Both options take the same form, so one check serves them through a reference to the
            // chosen field.
            std::string& where = arg == "--net-connect" ? out.netConnect : out.netFacilitator;
            if (!value(where))
                return false;
            // The last colon splits host from port, so a host text may hold colons itself. For
            // "localhost:7000" the colon is at 9 and the port reads as 7000. A missing colon or an
            // empty host is refused before the port is looked at. The number serves for the check
            // alone: the text is kept whole, and StartNetworkSession splits --net-connect again at
            // its last colon.
            const size_t colon = where.rfind(':');
            int port = 0;
            if (colon == std::string::npos || colon == 0 || !ParseCount(where.substr(colon + 1), 1, port) ||
                port > 65535)
            {
                error = arg + " needs HOST:PORT, not \"" + where + "\"";
                return false;
            }
        }
        else if (arg == "--net-nat-target")
        {
            if (!value(out.netNatTarget))
                return false;
            const std::string& guid = out.netNatTarget;
            // The number is checked as text because it may need all 64 bits. Fewer than 20 digits
            // always fit; with exactly 20, both strings have the same length, so comparing them
            // character by character orders them as numbers. 18446744073709551615 passes and
            // 18446744073709551616 is refused at its last digit.
            if (guid.empty() || guid.size() > 20 || guid.find_first_not_of("0123456789") != std::string::npos ||
                (guid.size() == 20 && guid > "18446744073709551615"))
            {
                error = "--net-nat-target needs a peer's GUID (a decimal number below 2^64), not \"" + guid + "\"";
                return false;
            }
        }
        else if (arg == "--graphics-api")
        {
            if (!value(v))
                return false;
            // The names are compared exactly, case included. The number stored for metal is
            // compared again after the loop, in the check against --window, so the two places have
            // to change together.
            if (v == "metal")
                out.graphicsApi = 16;
            else if (v == "es3")
                out.graphicsApi = 11;
            else if (v == "es2")
                out.graphicsApi = 8;
            else
            {
                error = "--graphics-api needs metal, es3 or es2, not \"" + v + "\"";
                return false;
            }
        }
        else if (arg == "--gfx-client")
            out.gfxClient = true;
        else if (arg == "--fixed-fps")
        {
            if (!count(1, 1000, "a rate from 1 to 1000", out.fixedFps))
                return false;
        }
        else if (arg == "--screenshot")
        {
            // An empty name passes here and counts as no screenshot in the check after the loop.
            if (!value(out.screenshot))
                return false;
        }
        else if (arg == "--screenshot-frame")
        {
            if (!count(1, INT_MAX, "a frame number of 1 or more", out.screenshotFrame))
                return false;
        }
        else if (arg == "--touches")
        {
            // The file is opened by LoadPlayerTouches, not here, so a missing script is reported
            // there. An empty name means no script.
            if (!value(out.touchesFile))
                return false;
        }
        else if (arg == "--touch")
        {
            if (!value(v))
                return false;
            // Kept unparsed and in the order given; LoadPlayerTouches finds a malformed line and
            // quotes it in its message.
            out.touchLines.push_back(v);
        }
        else if (arg == "--screen")
        {
            if (!value(v))
                return false;
            if (!ParseScreenSizeText(v, out.screenWidth, out.screenHeight, out.screenScale))
            {
                error = "--screen needs WxH@S (points and a scale from 1 to 4), not \"" + v + "\"";
                return false;
            }
        }
        else if (arg == "--render-size")
        {
            if (!value(v))
                return false;
            int w = 0, h = 0;
            // Catches whatever follows the height. "1280x720" converts two items and passes;
            // "1280x720p" converts three and "1280x" one, and both are refused. Width and height
            // go through locals, so out changes only once the whole text is accepted.
            char rest = 0;
            if (std::sscanf(v.c_str(), "%dx%d%c", &w, &h, &rest) != 2 || w < 1 || h < 1 || w > 8192 || h > 8192)
            {
                error = "--render-size needs WxH (pixels from 1 to 8192), not \"" + v + "\"";
                return false;
            }
            out.renderWidth = w;
            out.renderHeight = h;
        }
        else if (arg == "--device-report")
            out.deviceReport = true;
        else if (arg == "--device")
        {
            if (!value(out.deviceFile))
                return false;
        }
        else if (arg == "--controllers")
        {
            if (!value(out.controllersFile))
                return false;
        }
        else if (arg == "--gamepads")
            out.evdevGamepads = true;
        else if (arg == "--services")
        {
            if (!value(out.servicesFile))
                return false;
        }
        else if (arg == "--window")
            out.window = true;
        else if (arg == "--audio-out")
        {
            // Refused when empty, since the --realtime check after the loop reads an empty
            // audioOut as "no capture".
            if (!filled(out.audioOut, "a file"))
                return false;
        }
        else if (arg == "--movie-controller")
            out.movieController = true;
        else if (arg == "--surface-texture-cache")
            out.surfaceTextureCache = true;
        else if (arg == "--movie")
        {
            if (!value(out.movie) || out.movie.empty())
            {
                error = "--movie needs a file";
                return false;
            }
        }
        else if (arg == "--video-clip")
        {
            std::string text;
            // Testing both cases here gives a missing and an empty value the same message, in
            // place of the general one that value() has written.
            if (!value(text) || text.empty())
            {
                error = "--video-clip needs a file";
                return false;
            }
            // The last '@' is the one that may start a region, so the file's name can hold others.
            // For "intro.mp4@4096:1000" the position is 9, which gives the file "intro.mp4",
            // offset 4096 and size 1000. As with --render-size, tail makes the conversion count 3
            // when anything follows the size.
            size_t at = text.rfind('@');
            unsigned long long offset = 0, size = 0;
            char tail = 0;
            if (at != std::string::npos && std::sscanf(text.c_str() + at + 1, "%llu:%llu%c", &offset, &size, &tail) == 2)
            {
                out.videoClip = text.substr(0, at);
                out.videoClipOffset = offset;
                out.videoClipSize = size;
                // A flag of its own, because the numbers cannot tell: a region may be written as
                // 0:0.
                out.videoClipIsRegion = true;
            }
            else if (at != std::string::npos && text.find(':', at) != std::string::npos)
            {
                error = "--video-clip region must be FILE@OFFSET:SIZE: " + text;
                return false;
            }
            else
                out.videoClip = text;
        }
        else if (arg == "--launch-notification")
        {
            if (i + 1 >= argc)
            {
                error = "--launch-notification needs a file";
                return false;
            }
            // The file is not looked at here. LaunchOptionsFromNotificationFile logs one that
            // cannot be read or parsed and returns empty options, so a bad file is no command-line
            // error.
            out.launchNotificationFile = argv[++i];
        }
        else if (arg == "--log-input")
            out.logInput = true;
        else if (arg == "--log-stacks")
            out.logStacks = true;
        else if (arg == "--verbose")
            out.verbose = true;
        else if (arg == "--clock")
        {
            if (!value(v))
                return false;
            // The fields first hold the numbers as typed, a year such as 2024 and a month from 1
            // to 12, so that the range checks read naturally; they are moved to the C library's
            // conventions afterwards. %d accepts a sign, hence the checks below zero. The day is
            // checked against 31 for all months.
            std::tm local{};
            char rest = 0;
            if (std::sscanf(v.c_str(), "%d-%d-%d %d:%d:%d%c", &local.tm_year, &local.tm_mon, &local.tm_mday, &local.tm_hour, &local.tm_min,
                            &local.tm_sec, &rest) != 6 ||
                local.tm_year < 1970 || local.tm_year > 9999 || local.tm_mon < 1 || local.tm_mon > 12 || local.tm_mday < 1 || local.tm_mday > 31 ||
                local.tm_hour > 23 || local.tm_min > 59 || local.tm_sec > 59 || local.tm_hour < 0 || local.tm_min < 0 || local.tm_sec < 0)
            {
                error = "--clock needs a local time \"YYYY-MM-DD HH:MM:SS\", not \"" + v + "\"";
                return false;
            }
            // tm counts years from 1900 and months from 0: 2024-03-05 becomes year 124, month 2,
            // day 5. This has to come after the range checks, which expect the typed values.
            local.tm_year -= 1900;
            local.tm_mon -= 1;
            // A negative value asks mktime to find out whether daylight saving time applies on
            // that date. The zero left by the initialiser would state that it does not, which can
            // put a summer time off by the zone's shift.
            local.tm_isdst = -1;
            // mktime reads the fields in the process's time zone and gives seconds since the
            // epoch. It also carries a day past the month's end into the next month, so 2023-02-30
            // becomes 2 March 2023.
            out.clockStart = static_cast<int64_t>(std::mktime(&local));
        }
        else if (arg == "--stream-builds")
            out.streamBuilds = true;
        else if (arg == "--lighting-allocations")
            out.lightingAllocations = true;
        else if (arg == "--show-motion-vectors")
            out.showMotionVectors = true;
        else if (arg == "--script-playables" || arg == "--audio-playables")
        {
            std::string v;
            if (!value(v))
                return false;
            int first = 0, last = 0;
            char rest = 0;
            // FIRST starts at 1 because PlayableTestGraphTicks::Step takes 0 or less as "no
            // graph". LAST has to be greater because Step does one thing per tick: with 5:5, tick
            // 5 would build the graph, the stop branch would be passed over, and tick 6 would
            // destroy it unstopped. "120:300" passes and "120:300x" converts a third item and is
            // refused.
            if (std::sscanf(v.c_str(), "%d:%d%c", &first, &last, &rest) != 2 || first < 1 || last <= first)
            {
                error = arg + " needs FIRST:LAST, two ticks with 1 <= FIRST < LAST, not \"" + v + "\"";
                return false;
            }
            (arg == "--script-playables" ? out.scriptPlayablesFirst : out.audioPlayablesFirst) = first;
            (arg == "--script-playables" ? out.scriptPlayablesLast : out.audioPlayablesLast) = last;
        }
        else if (arg == "--scene")
        {
            // Any name that is not empty passes; whether the build settings have such a scene is
            // not checked here.
            if (!filled(out.firstScene, "the name of a scene of the build settings"))
                return false;
        }
        else if (arg == "--cloud-container")
        {
            std::string folder;
            if (!value(folder))
                return false;
            // The empty test comes first, so that the first character is looked at only when there
            // is one.
            if (folder.empty() || folder[0] != '/')
            {
                error = "--cloud-container needs an absolute folder, not \"" + folder + "\"";
                return false;
            }
            // Handed over at once and not stored in out, so the folder stays set even when a later
            // argument makes the parse fail, and resetting out does not clear it.
            SetCloudContainerFolder(folder);
        }
        else
        {
            // Reached by any other double-dash text, including the "--frames=5" form: an option
            // and its value are separate arguments.
            error = "unknown option \"" + arg + "\"";
            return false;
        }
    }
    // The combinations are checked after the loop, so the order of the options does not matter.
    // StartNetworkSession looks at the server port before the NAT target, so a target given beside
    // a port would go unused; it is refused here instead.
    if (!out.netNatTarget.empty() && (out.netFacilitator.empty() || !out.netConnect.empty() || out.netServerPort != 0))
    {
        error = "--net-nat-target needs --net-facilitator and neither --net-connect nor --net-server (it is a client "
                "reaching its server through the facilitator)";
        return false;
    }
    // A facilitator is used by a server or by a client with a NAT target. With --net-connect alone
    // the target is empty and the port is 0, so the pair ends here: that client connects directly.
    if (!out.netFacilitator.empty() && out.netNatTarget.empty() && out.netServerPort == 0)
    {
        error = "--net-facilitator needs --net-server (a server linked to it) or --net-nat-target (a client introduced "
                "through it)";
        return false;
    }
    // --fixed-fps takes 1 or more, so a value above 0 shows that the option was given.
    if (out.realtime && out.fixedFps > 0)
    {
        error = "--realtime and --fixed-fps exclude each other";
        return false;
    }
    // The last frame of a run that lasts until the game quits is known only after it: the frame to write must be named.
    if (!out.screenshot.empty() && out.frames == 0 && out.screenshotFrame < 0)
    {
        // A negative screenshotFrame means that --screenshot-frame was not given, as that option
        // accepts nothing below 1.
        error = "--screenshot with --frames 0 needs --screenshot-frame N (the last frame is not known before the game quits)";
        return false;
    }
    // The Metal layer draws into off-screen images and has no window surface to present them to: a window would stay
    // unopened while the run went on as if shown.
    if (out.window && out.graphicsApi == 16)
    {
        // This catches metal asked for by name. Without --graphics-api the choice comes from the
        // bundle's list, which this function does not read.
        error = "--graphics-api metal cannot show --window: the Metal layer draws off-screen and presents to no window (use es3 or es2 with --window)";
        return false;
    }
    // The capture is the fixed clock's mix; in real time the sound goes to the sound device and nothing would be written.
    if (out.realtime && !out.audioOut.empty())
    {
        error = "--realtime and --audio-out exclude each other (the capture records the mix of a run off the real-time clock)";
        return false;
    }
    // Compared only when the run has a fixed length; with --frames 0 there is no last frame to
    // compare with. Frame 300 of 300 passes and 301 is refused, whether or not --screenshot names
    // a file.
    if (out.screenshotFrame > 0 && out.frames > 0 && out.screenshotFrame > out.frames)
    {
        error = "--screenshot-frame " + std::to_string(out.screenshotFrame) + " is after the last frame (" + std::to_string(out.frames) + ")";
        return false;
    }
    return true;
}

namespace
{
// "frame <n> remote-notification <json>": the payload is the rest of the line and must be a JSON object.
bool ParseRemoteNotificationLine(const std::string& line, RemoteNotificationScriptEvent& event, std::string& problem)
{
    // The stream splits the first three words at white space and keeps its place after them, which
    // lets the payload be read below as one piece. event is written at the end, so a refused line
    // leaves it unchanged.
    std::istringstream words(line);
    std::string keyword, frame, kind;
    words >> keyword >> frame >> kind;
    long number = 0;
    // The upper limit of 1000000000 keeps the frame within an int for the cast below.
    if (keyword != "frame" || !ScriptWholeNumber(frame, 0, 1000000000, number) || kind != "remote-notification")
    {
        problem = "expected \"frame <n> remote-notification <json>\"";
        return false;
    }
    std::string payload;
    // Takes everything after the third word, spaces inside the JSON included. The blank before the
    // opening brace stays in the text; the JSON parser skips it.
    std::getline(words, payload);
    HostUserInfo flat;
    std::string jsonError;
    // Parsed for the check alone and flat is dropped: a bad payload is reported at start-up with
    // its line, not when its frame comes. The event keeps the JSON text, which
    // FeedScriptedRemoteNotifications passes on at the tick equal to its frame.
    if (!FlattenNotificationJson(payload, flat, jsonError))
    {
        problem = "the payload is not a JSON object (" + jsonError + ")";
        return false;
    }
    event.frame = static_cast<int>(number);
    event.payload = payload;
    return true;
}

// The script-line kinds whose lines their own files keep until their tick, by the line's third word.
using ScriptLineAdder = bool (*)(const std::string& line, std::string& problem);
// Gives the function that takes a whole script line of this kind, or null when the kind belongs to
// the callers themselves or to the touch parser. Both the script file and --touch go through it,
// so a kind added to the table works in both.
ScriptLineAdder KeptLineAdderFor(const std::string& kind)
{
    // One function may serve several kinds, as for pad and accel: it is given the complete line
    // and can read the kind again.
    static const struct { const char* kind; ScriptLineAdder add; } kAdders[] = {
        {"cloud-change", &AddCloudChangeLine}, {"keyboard", &AddKeyboardScriptLine}, {"key", &AddKeyScriptLine},
        {"pad", &AddSensorScriptLine},         {"accel", &AddSensorScriptLine},
        {"crash", &AddCrashScriptLine},        {"achievement", &AddAchievementScriptLine},
        {"achievements", &AddAchievementScriptLine},
    };
    // Whole words are compared, so "key" does not match a "keyboard" line whatever the table's
    // order.
    for (const auto& a : kAdders)
        if (kind == a.kind)
            return a.add;
    return nullptr;
}

// The script without the player's own lines, remote notifications, alert presses and cloud changes (blank in their
// place, so the touch parser's line numbers stay).
bool TakePlayerScriptLines(const std::string& text, const std::string& name, PlayerCommandLine& out, std::string& rest, std::string& error)
{
    // Sorts the lines by their third word. A line with fewer words leaves kind empty, matches no
    // branch and is copied to rest as it stands, for the touch parser to judge.
    std::istringstream lines(text);
    std::string line;
    // Counted from 1, so the messages name lines as a text editor shows them.
    for (int number = 1; std::getline(lines, line); ++number)
    {
        std::istringstream words(line);
        std::string keyword, frame, kind;
        words >> keyword >> frame >> kind;
        if (kind == "remote-notification")
        {
            RemoteNotificationScriptEvent event;
            std::string problem;
            if (!ParseRemoteNotificationLine(line, event, problem))
            {
                error = name + ":" + std::to_string(number) + ": " + problem;
                return false;
            }
            out.remoteNotifications.push_back(event);
            line.clear();
        }
        else if (kind == "press")
        {
            PlayerPressEvent press;
            std::string problem;
            if (!ParsePressLine(line, press, problem))
            {
                error = name + ":" + std::to_string(number) + ": " + problem;
                return false;
            }
            out.presses.push_back(press);
            line.clear();
        }
        else if (ScriptLineAdder add = KeptLineAdderFor(kind))
        {
            std::string problem;
            // The adder stores the line in its own module, not in out, so the clearing in
            // LoadPlayerTouches does not take it back.
            if (!add(line, problem))
            {
                error = name + ":" + std::to_string(number) + ": " + problem;
                return false;
            }
            line.clear();
        }
        rest += line;
        rest += '\n';
    }
    return true;
}
} // namespace

// Fills the event lists from the script file first and then from the --touch lines, which are
// added at the end. The lists are not sorted by frame. For remote notifications, which are looked
// up by comparing frames, this means that of two on the same tick the file's one is fed first.
bool LoadPlayerTouches(PlayerCommandLine& out, std::string& error)
{
    out.touches.clear();
    if (!out.touchesFile.empty())
    {
        // Binary mode hands the bytes over unchanged, without line-end translation.
        std::ifstream in(out.touchesFile, std::ios::binary);
        if (!in)
        {
            error = out.touchesFile + ": cannot be read";
            return false;
        }
        std::ostringstream text;
        text << in.rdbuf();
        // The lists are emptied before the script is taken apart, because TakePlayerScriptLines
        // appends to remoteNotifications and presses; clearing them after that call would lose the
        // script's events.
        out.appEvents.clear();
        out.messages.clear();
        out.remoteNotifications.clear();
        std::string script;
        out.presses.clear();
        if (!TakePlayerScriptLines(text.str(), out.touchesFile, out, script, error))
            return false;
        // Gets the script with the player's lines blanked, so the touches, the lifecycle events
        // and the messages are what remains for it to read.
        if (!ParseTouchScript(script, out.touchesFile, out.touches, error, &out.appEvents, &out.messages))
            return false;
    }
    for (size_t i = 0; i < out.touchLines.size(); ++i)
    {
        HostTouchEvent event;
        std::string problem;
        std::istringstream words(out.touchLines[i]);
        std::string keyword, frame, third;
        // The third word decides who parses the line, as in the file: "frame 3 press 0" goes to
        // the press parser, while "frame 3 began 0 10 20" matches no special kind and reaches
        // ParseTouchLine at the end.
        words >> keyword >> frame >> third;
        if (third == "remote-notification")
        {
            RemoteNotificationScriptEvent remote;
            if (!ParseRemoteNotificationLine(out.touchLines[i], remote, problem))
            {
                // There is no file or line number to name here, so the message quotes the option's
                // whole text.
                error = "--touch \"" + out.touchLines[i] + "\": " + problem;
                return false;
            }
            out.remoteNotifications.push_back(remote);
            continue;
        }
        if (ScriptLineAdder add = KeptLineAdderFor(third))
        {
            if (!add(out.touchLines[i], problem))
            {
                error = "--touch \"" + out.touchLines[i] + "\": " + problem;
                return false;
            }
            continue;
        }
        // Messages need a branch of their own here. In a file ParseTouchScript collects them along
        // with the touches, but a --touch line is parsed singly. Lifecycle lines have no such
        // branch, in keeping with the usage text, which offers them only in a script.
        if (third == "message")
        {
            HostMessageScriptEvent message;
            if (!ParseMessageScriptLine(out.touchLines[i], message, problem))
            {
                error = "--touch \"" + out.touchLines[i] + "\": " + problem;
                return false;
            }
            out.messages.push_back(message);
            continue;
        }
        else if (third == "press")
        {
            PlayerPressEvent press;
            if (!ParsePressLine(out.touchLines[i], press, problem))
            {
                error = "--touch \"" + out.touchLines[i] + "\": " + problem;
                return false;
            }
            out.presses.push_back(press);
            continue;
        }
        // The last resort: any line whose third word was not recognised above is tried as a touch,
        // so a misspelt kind is reported in the touch parser's words.
        if (!ParseTouchLine(out.touchLines[i], event, problem))
        {
            error = "--touch \"" + out.touchLines[i] + "\": " + problem;
            return false;
        }
        out.touches.push_back(event);
    }
    return true;
}

std::string PlayerVersionText()
{
    return std::string("velmo-player ") + EngineVersionText().c_str();
}

// Builds the --help text; the default bundle is the one part filled in at run time. The options,
// defaults and exit codes in it are plain text that nothing compares with the parser, so a new
// option or a changed default has to be written here as well.
std::string PlayerUsageText(const std::string& defaultBundle)
{
    // Neighbouring string literals join into one, so each source line ends its own output line
    // with \n. Quotes and backslashes that should be printed are escaped: \\n in the keyboard
    // lines shows as \n to the reader.
    std::ostringstream t;
    t << "usage: velmo-player [options] [-player-switch [value] ...]\n"
         "\n"
         "Runs the game as the device would: the app shell launches the player, starts graphics on\n"
         "the first activation and drives one frame per display-link tick into OpenGL ES\n"
         "framebuffers (Mesa EGL), headless unless --window is given.\n"
         "\n"
         "options:\n"
         "  --help                 this text\n"
         "  --version              the player's version\n"
         "  --bundle DIR           the application bundle (default: "
      << defaultBundle
      << ")\n"
         "  --frames N             display-link ticks before the host terminates the app (default 300;\n"
         "                         0 = until the game quits)\n"
         "  --realtime             pace the display's refreshes at 60 Hz of real time; the game's frames come at\n"
         "                         its target frame rate, 30 fps by default (every second refresh) (default: as\n"
         "                         fast as possible; not with --fixed-fps or --audio-out)\n"
         "  --fixed-fps N          the host clock steps 1/N s per tick, for repeatable runs (default: off)\n"
         "  --graphics-api API     metal, es3 or es2: the rendering API the shell tries first, then OpenGL ES 3\n"
         "                         (metal: the Metal layer on Vulkan, headless only, not with --window;\n"
         "                         default: the bundle's list)\n"
         "  --gfx-client           OpenGL ES behind the threaded device client; -force-gfx-mt gives it a worker\n"
         "                         thread, -force-gfx-st none (default: OpenGL ES directly)\n"
         "  --screenshot FILE      write the presented frame to FILE as PNG (default: none)\n"
         "  --screenshot-frame N   the tick whose frame is written (default: the last; needed with --frames 0)\n"
         "  --touches FILE         touch script, one touch line per line (default: none)\n"
         "  --touch LINE           one touch line; may be repeated (default: none)\n"
         "  --screen WxH@S         main screen in points and its scale (default 375x667@2)\n"
         "  --render-size WxH      the engine renders at WxH pixels, scaled to the screen when shown\n"
         "                         (default: the screen's size)\n"
         "  --device FILE          device facts, \"key = value\" lines (default: systemVersion 10.0,\n"
         "                         model iPhone9,1)\n"
         "  --device-report        start, print the device facts as the analytics report reads them\n"
         "                         (os, cpu, model, memory, displays, rendering, advertising), exit\n"
         "  --controllers FILE     game controllers attached, one per line:\n"
         "                         <wired|wireless> <extended|basic> <motion|still> <vendor name>\n"
         "  --gamepads             also the real gamepads of /dev/input (evdev), followed as they come and go\n"
         "  --services FILE        the outside services' host settings, \"key = value\" lines:\n"
         "                         remoteSettingsAddress, signInSucceeds, socialNetworkStarts\n"
         "                         (default: no remote address, both succeed)\n"
         "  --window               show the frames in an X11 window (OpenGL ES only; default: headless)\n"
         "  --audio-out FILE       write the mixed sound as a 48 kHz float stereo WAV (default: none; not with\n"
         "                         --realtime)\n"
         "  --movie FILE           a full-screen movie at start-up: the game pauses under it, a touch that\n"
         "                         ends stops it, the game resumes; prints \"velmo-player: movie finished\n"
         "                         after N frames\" (default: none)\n"
         "  --movie-controller     --movie plays through the movie player controller rather than the\n"
         "                         AVKit-style player (default: off)\n"
         "  --surface-texture-cache\n"
         "                         the engine renders into a video texture cache's texture over a pixel\n"
         "                         buffer, as a render plug-in may ask; prints which target it got\n"
         "                         (default: a plain target)\n"
         "  --video-clip FILE[@OFFSET:SIZE]\n"
         "                         play a clip (or the region of FILE from OFFSET for SIZE bytes, 0: to\n"
         "                         the end) once the scene runs, its first audio track through an audio\n"
         "                         source (with --scene Video of the tests' bundle, on the scene's quad\n"
         "                         and through its source); prints \"video: ready ...\" and \"video: end\"\n"
         "                         (default: none)\n"
         "  --log-input            print each frame's touches (id, phase, screen position, delta),\n"
         "                         mouse-button, key and joystick-button changes and acceleration\n"
         "                         samples (default: off)\n"
         "  --log-stacks           info lines carry the managed stack trace they were logged from, as\n"
         "                         warnings and errors do (default: off, as the bundle's player settings say)\n"
         "  --verbose              print each set of system libraries (media, web requests, ...) as it is\n"
         "                         opened, on first use, and whether each mesh collider's shared mesh\n"
         "                         was made from the mesh's baked collision data or cooked (default: off)\n"
         "  --clock \"YYYY-MM-DD HH:MM:SS\"\n"
         "                         the local wall-clock time at launch, advancing with the run's clock (with\n"
         "                         --fixed-fps, one step a tick): the calendar days the game counts (default:\n"
         "                         the system's clock)\n"
         "  --stream-builds        with each tick's time line, print how many parameter value streams the\n"
         "                         GPU programs' tables have built so far (default: off)\n"
         "  --lighting-allocations with each tick's time line, print how many cameras had their lighting\n"
         "                         set up so far and the allocations made while it was (default: off)\n"
         "  --show-motion-vectors  a camera drawing motion vectors shows them in its picture (red across,\n"
         "                         green up, in texture units) (default: off)\n"
         "  --launch-notification FILE\n"
         "                         launch as if opened by a notification: FILE holds its JSON user info,\n"
         "                         a remote one when it has \"aps\" (default: none)\n"
         "  --net-server PORT      start a legacy-networking server peer on 127.0.0.1:PORT that moves a\n"
         "                         networked object and buffers a greeting (default: no socket)\n"
         "  --net-connect H:PORT   start a client peer of that server, printing what it receives\n"
         "  --net-facilitator H:PORT\n"
         "                         the NAT facilitator: a --net-server keeps a link to it and prints its\n"
         "                         peer GUID; with --net-nat-target it introduces the client\n"
         "  --net-nat-target GUID  start a client peer that reaches the server of that GUID by NAT\n"
         "                         punch-through, printing what it receives\n"
         "  --cloud-container DIR  the folder that stands for the iCloud document container (default:\n"
         "                         none, the document store is unavailable)\n"
         "  --scene NAME           start with the build settings' scene NAME, such as Editor, the level\n"
         "                         editor (default: the first scene)\n"
         "  --script-playables F:L build the native test graph of script playables (behaviours of\n"
         "                         Game.PlayableProbe) before tick F, stop it before tick L (default: none)\n"
         "  --audio-playables F:L  build the native test graph of audio playables (the clip of the scene's\n"
         "                         first idle AudioSource, at weight 1 after 0.1 s and 0.5 after 0.6 s)\n"
         "                         before tick F, stop it before tick L (default: none)\n"
         "\n"
         "Single-dash switches (-batchmode, -force-gfx-direct, ...) and their values pass to the player.\n"
         "VR: -vrmode NAME[,NAME...] tries those devices first (testhmd, cardboard; docs/vr.md);\n"
         "    -testhmdSettings FILE configures the test headset; -noViewerLibrary leaves the phone\n"
         "    viewer's library out, so cardboard is refused.\n"
         "\n"
         "touch line: frame <n> <began|moved|stationary|ended|cancelled> <id> <x> <y>\n"
         "            (view points, origin top-left)\n"
         "a touch script may also hold lifecycle lines, sent before tick n:\n"
         "            frame <n> app <resign|activate|background|foreground|memory-warning|terminate>\n"
         "and message lines (also as --touch), queued for a game object's scripts before tick n:\n"
         "            frame <n> message <object> <method> <text>\n"
         "and alert presses (also as --touch), pressing a button of the open alert before tick n:\n"
         "            frame <n> press <button>   (0 the first button)\n"
         "and remote-notification lines (also as --touch), arriving before tick n:\n"
         "            frame <n> remote-notification <json>\n"
         "and iCloud key-value changes made elsewhere (also as --touch), reported before tick n:\n"
         "            frame <n> cloud-change <reason> <key>...\n"
         "            frame <n> cloud-change <reason> <key> = <text>   (the text stored elsewhere under the key)\n"
         "and on-screen keyboard lines (also as --touch), the user's typing before tick n:\n"
         "            frame <n> keyboard <text <text>|type <text>|select <start> <length>|done|cancel|hide>\n"
         "            (in the text, \\n is a line feed and \\\\ a backslash; text sets the whole text, type types\n"
         "            over the selection unless the keyboard refuses it (an emoji), hide takes the keyboard down\n"
         "            as the system does and leaves the edit open)\n"
         "and key lines (also as --touch), a key pressed before tick n and released before the next:\n"
         "            frame <n> key <escape|menu|code>   (escape is the back key, 27; menu 319)\n"
         "and device lines (also as --touch), what controller i (1..16) and the accelerometer read from tick n:\n"
         "            frame <n> pad <i> button <a|b|x|y|up|right|down|left|leftShoulder|rightShoulder> <down|up>\n"
         "            frame <n> pad <i> <trigger <left|right> <0..1>|stick <left|right> <x> <y>|pause>\n"
         "            frame <n> pad <i> motion <gravity|user|rate> <x> <y> <z>\n"
         "            frame <n> accel <x> <y> <z>\n"
         "and crash lines (also as --touch), a real fault before tick n (the next run submits its report):\n"
         "            frame <n> crash\n"
         "and achievement lines (also as --touch): a progress report through Game Center, or the player's achievements\n"
         "loaded back from the kit and printed (\"Achievements: <identifier> <percent>% loaded\"):\n"
         "            frame <n> achievement <identifier> <percent>\n"
         "            frame <n> achievements\n"
         "\n"
         "exit codes: 0 at the end or when the game quits, 1 on a start-up failure (the player's line),\n"
         "            2 on a bad command line or script, 3 when the --screenshot frame was not written (it could\n"
         "            not be stored, or the run ended before that frame was presented)\n";
    return t.str();
}
