#include "Classes/DeviceReport.h"
#include "Classes/VelmoAppController.h"
#include "Platform/Host/HostDevice.h"
#include "Runtime/Player/ShellFunctions.h"
#include "Runtime/PlayerPlatform/PlatformServices.h"
#include "Runtime/PlayerPlatform/SystemInformation.h"

std::string DeviceReportText()
{
    std::string text;
    text += std::string("os ") + OperatingSystemName() + "\n";
    text += std::string("cpu ") + ProcessorTypeName() + "\n";
    text += "model " + HostDevice().model + (IsIPhone() ? " (iPhone)" : " (not an iPhone)") + "\n";
    const uint32_t memory = PhysicalMemoryMB();
    text += "memory " + std::to_string(memory) + " MB, graphics " + std::to_string(GraphicsMemoryMBFor(memory)) + " MB\n";
    const int displays = CallShellDisplayCount();
    std::string active;
    for (int i = 0; i < displays; ++i)
        if (IsDisplayActive(i))
            active += (active.empty() ? "" : " ") + std::to_string(i);
    text += "displays " + std::to_string(displays) + " (" + (active.empty() ? std::string("none") : active) + " active)\n";
    const int api = RenderingApiOfShell();
    if (api == apiOpenGLES2 || api == apiOpenGLES3)
        text += "rendering OpenGL ES " + std::to_string(api) + "\n";
    else if (api == apiMetal)
        text += std::string("rendering Metal (") + ShellState().metalDeviceName + ")\n";
    else
        text += "rendering none\n";
    AdvertisingInfoRecord advertising;
    AdvertisingInfo(advertising);
    text += "advertising " + (advertising.identifier.empty() ? std::string("none") : advertising.identifier) + ", tracking " +
            (advertising.trackingEnabled ? "on" : "off") + "\n";
    return text;
}
