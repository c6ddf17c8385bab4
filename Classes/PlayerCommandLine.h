// The velmo-player command line: the host's options (double dash) and the switches that pass to
// the player (single dash, with the values that follow them).
#pragma once
#include <string>
#include <vector>
#include "Classes/AlertPresses.h"
#include "Classes/NotificationWiring.h"
#include "Platform/Host/HostTouchScript.h"

struct PlayerCommandLine
{
    bool help = false;
    bool version = false;
    bool deviceReport = false;  // start, print the device facts after the first frame, exit
    std::string bundle;
    int frames = 300;
    bool realtime = false;
    int fixedFps = 0;
    std::string screenshot;
    int screenshotFrame = -1;  // -1: the last frame
    std::string touchesFile;
    std::vector<std::string> touchLines;
    double screenWidth = 375, screenHeight = 667, screenScale = 2;
    // --render-size WxH: the engine's rendering size, asked as a script's resolution request would (the shown picture
    // stays the screen's; presenting scales the off-screen target into it); 0: the screen's own.
    int renderWidth = 0, renderHeight = 0;
    std::string deviceFile;
    std::string controllersFile;  // the game controllers attached (Platform/GameController/ControllersFile.h); empty: none
    bool evdevGamepads = false;   // the real gamepads of /dev/input too (Platform/GameController/EvdevGamepads.h)
    std::string servicesFile;  // the outside services' host settings (HostServiceSettings.h); empty: defaults
    std::string audioOut;  // the mix as a 48 kHz float stereo WAV; empty: not written
    // --video-clip FILE[@OFFSET:SIZE]: a clip (or a region of a file) played once the scene runs; empty: none.
    std::string videoClip;
    uint64_t videoClipOffset = 0;
    uint64_t videoClipSize = 0;
    bool videoClipIsRegion = false;
    std::string movie;  // --movie FILE: a full-screen movie at start-up over the paused game; empty: none
    bool movieController = false;  // --movie-controller: --movie plays through the movie player controller
    // --surface-texture-cache: the main surface's engine target is a video texture cache's texture.
    bool surfaceTextureCache = false;
    bool window = false;
    bool logInput = false;
    // --clock "YYYY-MM-DD HH:MM:SS": the local wall-clock time at launch, advancing with the run's clock (a fixed clock
    // for calendar rules); -1: the system's.
    int64_t clockStart = -1;
    bool verbose = false;   // --verbose: print each set of system libraries opened on first use, and how shared collision meshes are made
    bool logStacks = false;  // --log-stacks: info lines carry their managed stack trace too (the bundle's settings leave it out)
    bool streamBuilds = false;  // --stream-builds: with each reported tick, the parameter value streams built so far
    bool showMotionVectors = false;    // --show-motion-vectors: cameras show their motion vectors (MotionVectorsView.h)
    bool lightingAllocations = false;  // --lighting-allocations: with each reported tick, the lighting set-up's cameras and allocations so far
    int netServerPort = 0;      // --net-server: a server peer on 127.0.0.1; 0: none
    std::string netConnect;     // --net-connect HOST:PORT: a client peer; empty: none
    std::string netFacilitator; // --net-facilitator HOST:PORT: the NAT facilitator of the server or client; empty: none
    std::string netNatTarget;   // --net-nat-target GUID: a client peer reaching that server through the facilitator
    // --graphics-api: the renderer the shell tries first (16 Metal, 11 OpenGL ES 3, 8 OpenGL ES 2); 0: the bundle's list.
    int graphicsApi = 0;
    // --gfx-client: OpenGL ES goes behind the threaded device client (the threading switches then decide
    // whether its worker gets a thread); default: OpenGL ES is used directly.
    bool gfxClient = false;
    std::string firstScene;  // --scene: the scene of the build settings to start with; empty: the first
    int scriptPlayablesFirst = 0;  // --script-playables FIRST:LAST: the native test graph's ticks; 0: none
    int scriptPlayablesLast = 0;
    int audioPlayablesFirst = 0;  // --audio-playables FIRST:LAST: the audio test graph's ticks; 0: none
    int audioPlayablesLast = 0;
    std::vector<std::string> playerArguments;  // argv[0] first
    std::vector<HostTouchEvent> touches;       // from the file and the lines, in order
    std::vector<HostAppScriptEvent> appEvents; // lifecycle lines of the script
    std::vector<HostMessageScriptEvent> messages;  // message lines of the script and of --touch
    std::vector<PlayerPressEvent> presses;         // alert presses of --touch
    std::string launchNotificationFile;            // JSON user info of the notification that opens the app; empty: none
    std::vector<RemoteNotificationScriptEvent> remoteNotifications;  // remote-notification lines
};

// Parses argv; false with the problem (without the "velmo-player: " prefix) in error.
bool ParsePlayerCommandLine(int argc, const char* const* argv, const std::string& defaultBundle, PlayerCommandLine& out, std::string& error);
// Reads the touch script and the --touch lines into out.touches.
bool LoadPlayerTouches(PlayerCommandLine& out, std::string& error);
// The --help text.
std::string PlayerUsageText(const std::string& defaultBundle);
// "velmo-player 2017.1.1f1 (<revision>)".
std::string PlayerVersionText();

enum PlayerExitCode { kPlayerExitOk = 0, kPlayerExitStartupFailure = 1, kPlayerExitBadCommandLine = 2, kPlayerExitScreenshotNotWritten = 3 };
