// Entry point of the player process: drives the player through its entry points in the order the
// app shell does (prepare, launch, graphics, display list, first scene, frames, shutdown).
// Arguments: "-bundle PATH" (default: VelmoPlayer.app beside the executable), "-frames N" (5).
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include "Runtime/Foundation/Threads/ThreadSleep.h"
#include "Runtime/Foundation/Utilities/CommandLine.h"
#include "Runtime/Player/PlayerGfxDeviceHooks.h"
#include "Runtime/Player/ShellFunctions.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/PlayerPlatform/PlayerEntryPoints.h"

namespace
{
// A headless stand-in for the graphics device: it accepts every frame and counts presents.
int s_Presents = 0;
void InstallHeadlessDevice()
{
    PlayerGfxDeviceHooks device = {};
    device.createDevice = [] { return true; };
    device.presentFrameForDisplay = [](int) { ++s_Presents; };
    SetPlayerGfxDeviceHooks(&device);
}

void InstallShell()
{
    ShellFunctions shell = {};
    shell.ShellDisplayCount = [] { return 1; };
    InstallShellFunctions(&shell);
}

std::string DefaultBundlePath(const char* argv0)
{
    char executable[4096];
    const ssize_t length = readlink("/proc/self/exe", executable, sizeof(executable) - 1);
    std::string path = length > 0 ? std::string(executable, static_cast<size_t>(length)) : std::string(argv0);
    const size_t slash = path.rfind('/');
    return (slash == std::string::npos ? std::string(".") : path.substr(0, slash)) + "/VelmoPlayer.app";
}

int g_MainDisplay = 0;
}

int main(int argc, const char** argv)
{
    StartRealtimeClock();
    PreparePlayerProcess(argc, argv);
    InstallShell();
    InstallHeadlessDevice();

    const std::string bundle = CommandLine::HasArgument("bundle") ? CommandLine::GetArgumentValue("bundle") : DefaultBundlePath(argv[0]);
    const int frames = CommandLine::HasArgument("frames") ? atoi(CommandLine::GetArgumentValue("frames")) : 5;

    LaunchPlayerNoGraphics(bundle.c_str());
    LaunchPlayerGraphics();
    void* displays[] = {&g_MainDisplay};
    UpdatePlayerDisplayList(displays, 1);
    StartPlayerFirstScene();
    SetPlayerFocus(true);

    const double frameSeconds = 1.0 / DisplayLinkFramesPerSecond();
    for (int frame = 1; frame <= frames; ++frame)
    {
        SleepForSeconds(frameSeconds);
        UpdateDeviceInputForFrame();
        RunPlayerFrameRendered();
        if (const TimeManager* time = TimeManagerInstance())
        {
            const TimeHolder& t = time->GetDynamicTime();
            printf("Frame %d: time %.4f s, delta %.4f s, real %.4f s, fixed time %.4f s, presented %d\n", time->GetFrameCount(), t.curFrameTime,
                   t.deltaTime, t.unscaledTime, time->GetFixedTime().curFrameTime, s_Presents);
        }
    }
    ShutdownPlayer();
    printf("Player shut down after %d frames.\n", frames);
    return 0;
}
