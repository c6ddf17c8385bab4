// VelmoEngine.Application's player values: quitting, the platform, the system language, paths and versions, URLs and
// the frame rate.
#include "Runtime/Bindings/Player/PlayerBindings.h"

#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Foundation/Utilities/PersistentDataPath.h"
#include "Runtime/Player/EngineEventHooks.h"
#include "Runtime/Player/InputManager.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/PlayerPlatform/ApplicationInfo.h"
#include "Runtime/PlayerPlatform/PlatformServices.h"
#include "Runtime/PlayerPlatform/SystemInformation.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingStrings.h"

#include <mutex>

namespace
{
// Held for each read and write of s_LastOpenedURL in this file: a string's assignment and copy are
// not atomic, so a reader without it could meet a half-written text.
std::mutex s_OpenedURLLock;
core::string s_LastOpenedURL;

ScriptingStringPtr ManagedText(const core::string& text)
{
    // The length comes from the string itself, not from a search for the terminator, so a zero
    // byte inside the text does not cut it short.
    return ScriptingStringFromUtf8WithLength(text.c_str(), uint32_t(text.size()));
}

// Both quit flags in one step; the player acts on them after the frame.
void ApplicationQuit()
{
    // Without an input manager there is nowhere to keep the request, and the call does nothing.
    if (InputManager* input = InputManagerInstance())
    {
        input->m_QuitRequested = true;
        input->m_QuitApplication = true;
    }
}

bool ApplicationGetIsPlaying()
{
    return IsPlayingFlag();
}

bool ApplicationGetIsEditor()
{
    // Constant for the player: scripts that branch on isEditor take their player path.
    return false;
}

int32_t ApplicationGetPlatform()
{
    return CurrentRuntimePlatform();
}

ScriptingStringPtr ApplicationGetPersistentDataPath()
{
    return ManagedText(ComputePersistentDataPath());
}

int32_t ApplicationGetSystemLanguage()
{
    return SystemLanguage();
}

ScriptingStringPtr ApplicationGetVersion()
{
    const char* version = BundleVersionString();
    // A missing version reads as empty text; null is not passed on to the conversion.
    return ScriptingStringFromUtf8(version != nullptr ? version : "");
}

ScriptingStringPtr ApplicationGetCloudProjectId()
{
    const PlayerSettings* settings = PlayerSettingsInstance();
    // Without settings the id is empty text. Either branch yields a temporary string, which lives
    // until ManagedText has returned, so the pointer taken inside it stays valid.
    return ManagedText(settings != nullptr ? settings->m_CloudProjectId : core::string());
}

// Outside text: kept as given and handed only to the platform's URL handler, never to a shell or a process.
void ApplicationOpenURL(ScriptingStringPtr url)
{
    const core::string text = ManagedStringRefToUtf8(url);
    {
        // The lock covers the assignment alone and is released before the system is called, so a
        // slow URL handler does not hold up LastOpenedURL. The text is recorded first, so it can
        // already be read while the handler runs.
        std::lock_guard<std::mutex> lock(s_OpenedURLLock);
        s_LastOpenedURL = text;
    }
    OpenURLWithSystem(text.c_str());
}

void ApplicationSetTargetFrameRate(int32_t frameRate)
{
    SetTargetFrameRate(frameRate);
}

int32_t ApplicationGetTargetFrameRate()
{
    return GetTargetFrameRate();
}
} // namespace

core::string LastOpenedURL()
{
    // The returned copy is made before the lock is released; handing out a reference would let the
    // caller read the text unguarded.
    std::lock_guard<std::mutex> lock(s_OpenedURLLock);
    return s_LastOpenedURL;
}

void RegisterApplicationInternalCalls()
{
    // Each name must match the managed declaration exactly, and each function's parameters and
    // result must fit it, since the pairing is made by text.
    static const InternalCallEntry kCalls[] = {
        {"VelmoEngine.Application::Quit", corvan::vm::InternalCallOf<&ApplicationQuit>()},
        {"VelmoEngine.Application::get_isPlaying", corvan::vm::InternalCallOf<&ApplicationGetIsPlaying>()},
        {"VelmoEngine.Application::get_isEditor", corvan::vm::InternalCallOf<&ApplicationGetIsEditor>()},
        {"VelmoEngine.Application::get_platform", corvan::vm::InternalCallOf<&ApplicationGetPlatform>()},
        {"VelmoEngine.Application::get_persistentDataPath", corvan::vm::InternalCallOf<&ApplicationGetPersistentDataPath>()},
        {"VelmoEngine.Application::get_systemLanguage", corvan::vm::InternalCallOf<&ApplicationGetSystemLanguage>()},
        {"VelmoEngine.Application::get_version", corvan::vm::InternalCallOf<&ApplicationGetVersion>()},
        {"VelmoEngine.Application::get_cloudProjectId", corvan::vm::InternalCallOf<&ApplicationGetCloudProjectId>()},
        {"VelmoEngine.Application::OpenURL", corvan::vm::InternalCallOf<&ApplicationOpenURL>()},
        {"VelmoEngine.Application::set_targetFrameRate", corvan::vm::InternalCallOf<&ApplicationSetTargetFrameRate>()},
        {"VelmoEngine.Application::get_targetFrameRate", corvan::vm::InternalCallOf<&ApplicationGetTargetFrameRate>()},
    };
    RegisterInternalCalls(kCalls);
}
