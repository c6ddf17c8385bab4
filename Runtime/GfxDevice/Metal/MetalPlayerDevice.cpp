#include "Runtime/GfxDevice/Metal/MetalPlayerDevice.h"
#include <string>
#include "Platform/MetalKit/MTKShaderTableFile.h"
#include "Runtime/Foundation/Logging/ConsoleOutput.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/Foundation/Utilities/FileUtility.h"
#include "Runtime/Foundation/Utilities/PathNameUtility.h"
#include "Runtime/GfxDevice/GfxDeviceCallbacks.h"
#include "Runtime/GfxDevice/GfxDeviceChoice.h"
#include "Runtime/GfxDevice/GfxDeviceHooks.h"
#include "Runtime/GfxDevice/Metal/GfxDeviceMetal.h"
#include "Runtime/Player/PlayerGfxDeviceHooks.h"
#include "Runtime/Player/PlayerStartup.h"
#include "Runtime/Player/ShellFunctions.h"
#include "Runtime/PlayerPlatform/RenderSurfaces.h"
#include "Runtime/PlayerPlatform/TextureIdMap.h"

namespace
{
PlayerGfxDeviceHooks s_Earlier;
GfxDevice* s_Main = nullptr;

bool MetalSelected()
{
    return GetShellFunctions().ShellSelectedRenderingAPI != nullptr && GetShellFunctions().ShellSelectedRenderingAPI() == 4;
}

int MetalApiChoice()
{
    return 4;
}

// The bundle's Metal program table, so that the layer can make a library of every text the shaders hand it. A missing
// or damaged table registers nothing: every shader then reports itself unsupported.
void RegisterBundlePrograms()
{
    const char* folder = GetPlayerDataFolder();
    core::string bytes;
    const core::string path = JoinPaths(core::string(folder != nullptr ? folder : ""), core::string(kMTKShaderTableFileName));
    if (!ReadFileToString(bytes, path))
    {
        ConsolePrintf("Metal: no program table at %s\n", path.c_str());
        return;
    }
    std::string error;
    if (!MTKRegisterShaderTableFile(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), error))
        ConsolePrintf("Metal: the program table %s is damaged: %s\n", path.c_str(), error.c_str());
}

bool CreateDevice()
{
    if (!MetalSelected())
        return s_Earlier.createDevice != nullptr && s_Earlier.createDevice();
    // The surfaces made from here on follow the loaded settings (the quality level's anti-aliasing among them).
    ReadRenderSurfaceSettingsFromPlayer();
    TextureIdMap::Initialize();
    RegisterBundlePrograms();
    if (GetShellFunctions().ShellInitMainScreenRendering != nullptr)
        GetShellFunctions().ShellInitMainScreenRendering();
    InstallGfxDeviceMetal();
    GetGfxDeviceHooks().renderingApiChoice = &MetalApiChoice;
    ReadGraphicsThreadingSwitches();
    s_Main = CreateGfxDevice(0);
    if (s_Main == nullptr)
        return false;
    // A client in front of a worker registers the worker's device itself.
    if (s_Main == GfxDeviceMetal::Current())
        SetApiGfxDevice(s_Main);
    if (GetShellFunctions().ShellGfxInited != nullptr)
        GetShellFunctions().ShellGfxInited();
    return true;
}

void ReleaseDevice()
{
    if (s_Main == nullptr)
    {
        if (s_Earlier.releaseDevice != nullptr)
            s_Earlier.releaseDevice();
        return;
    }
    if (GetShellFunctions().ShellReleaseDisplaySurfaces != nullptr)
        GetShellFunctions().ShellReleaseDisplaySurfaces();
    InvokeGfxDeviceCleanupCallbacks();
    SetGfxDevice(nullptr);
    SetApiGfxDevice(nullptr);
    GfxDevice* main = s_Main;
    s_Main = nullptr;
    VELMO_DELETE(main, kMemGfxDevice);
    TextureIdMap::Cleanup();
}

void PresentFrame(int display)
{
    if (s_Main != nullptr)
    {
        s_Main->PresentFrame();
        // The capture reads the presented drawable, so it runs once the frame is shown.
        if (IsScreenshotPending())
            CaptureScreenshot();
    }
    else if (s_Earlier.presentFrameForDisplay != nullptr)
        s_Earlier.presentFrameForDisplay(display);
}

void FinishRendering()
{
    if (s_Main != nullptr)
        s_Main->FinishRendering();
    else if (s_Earlier.finishRendering != nullptr)
        s_Earlier.finishRendering();
}

void BeginFrame()
{
    if (s_Main != nullptr)
        s_Main->BeginFrame();
    else if (s_Earlier.beginFrame != nullptr)
        s_Earlier.beginFrame();
}

void EndFrame()
{
    if (s_Main != nullptr)
        s_Main->EndFrame();
    else if (s_Earlier.endFrame != nullptr)
        s_Earlier.endFrame();
}

bool IsInsideFrame()
{
    if (s_Main != nullptr)
        return s_Main->GetRenderState().insideFrame;
    return s_Earlier.isInsideFrame != nullptr && s_Earlier.isInsideFrame();
}

int RendererType()
{
    if (MetalSelected())
        return kRendererMetal;
    return s_Earlier.rendererType != nullptr ? s_Earlier.rendererType() : kRendererOpenGLES2;
}

void UpdateAsyncResourceUploads(int timeSliceMs, int bufferSizeMB, bool persistent)
{
    if (s_Main != nullptr)
        s_Main->UpdateAsyncResourceUploads(timeSliceMs, bufferSizeMB, persistent);
    else if (s_Earlier.updateAsyncResourceUploads != nullptr)
        s_Earlier.updateAsyncResourceUploads(timeSliceMs, bufferSizeMB, persistent);
}
}

void InstallMetalPlayerDevice()
{
    // Once in front of the hooks it stays there; hooks installed over it since (a fresh OpenGL ES set) take it again.
    if (GetPlayerGfxDeviceHooks().createDevice == &CreateDevice)
        return;
    s_Earlier = GetPlayerGfxDeviceHooks();
    PlayerGfxDeviceHooks hooks = s_Earlier;
    hooks.createDevice = &CreateDevice;
    hooks.releaseDevice = &ReleaseDevice;
    hooks.presentFrameForDisplay = &PresentFrame;
    hooks.finishRendering = &FinishRendering;
    hooks.beginFrame = &BeginFrame;
    hooks.endFrame = &EndFrame;
    hooks.isInsideFrame = &IsInsideFrame;
    hooks.rendererType = &RendererType;
    hooks.updateAsyncResourceUploads = &UpdateAsyncResourceUploads;
    // The frame end recycles the dynamic vertex buffer's chunks (the main device is whichever was made).
    hooks.needsJobSyncAtFrameEnd = &MainDeviceNeedsJobSyncAtFrameEnd;
    hooks.hasPendingAsyncWork = &MainDeviceHasPendingAsyncWork;
    hooks.waitOnAsyncJobs = &WaitOnMainDeviceAsyncJobs;
    hooks.endDynamicVBOFrame = &EndMainDeviceDynamicVBOFrame;
    SetPlayerGfxDeviceHooks(&hooks);
}
