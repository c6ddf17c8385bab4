#include "Runtime/Player/InputManagerHooks.h"
#include "Runtime/Player/GUIEventManager.h"
#include "Runtime/Player/InputManager.h"
#include "Runtime/Player/PlayerCoreHooks.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Serialize/BuildSettings.h"

namespace
{
void UpdateInputAxes()
{
    InputManager* input = InputManagerInstance();
    if (input == nullptr)
        return;
    const TimeManager* time = TimeManagerInstance();
    input->ProcessInput(time != nullptr ? time->GetActiveTime().deltaTime : 0.0f);
}

bool TextFieldInput()
{
    const InputManager* input = InputManagerInstance();
    return input != nullptr && input->m_TextFieldInput;
}

void EndInputFrame()
{
    if (InputManager* input = InputManagerInstance())
        input->EndFrame();
}

void ResetInput()
{
    if (InputManager* input = InputManagerInstance())
        input->ResetInputState();
}

// Application.Quit (and the engine's own quit) set both flags; the frame routine tests the
// application's first.
bool QuitApplicationRequested()
{
    const InputManager* input = InputManagerInstance();
    return input != nullptr && input->m_QuitApplication;
}

void SetQuitFlags()
{
    if (InputManager* input = InputManagerInstance())
        input->m_QuitRequested = input->m_QuitApplication = true;
}

bool StopDisplayLinkRequested()
{
    const InputManager* input = InputManagerInstance();
    return input != nullptr && input->m_QuitRequested;
}

// The build settings say whether any script takes pointer messages; without them the pass never runs.
bool UsesOnMouseEvents()
{
    const BuildSettings* settings = BuildSettingsInstanceIfLoaded();
    return settings != nullptr && settings->usesOnMouseEvents;
}

void ClearGUIEvents()
{
    GetGUIEventManager().Clear();
}

template<class F>
void Fill(F& entry, F function)
{
    if (entry == nullptr)
        entry = function;
}
}

void InstallInputManagerHooks()
{
    // An owner installed earlier (a test's stand-in) keeps its entries.
    PlayerCoreHooks hooks = GetPlayerCoreHooks();
    Fill(hooks.updateInputAxes, &UpdateInputAxes);
    Fill(hooks.textFieldInput, &TextFieldInput);
    Fill(hooks.endInputFrame, &EndInputFrame);
    Fill(hooks.resetInput, &ResetInput);
    Fill(hooks.clearGUIEvents, &ClearGUIEvents);
    Fill(hooks.usesOnMouseEvents, &UsesOnMouseEvents);
    Fill(hooks.quitApplicationRequested, &QuitApplicationRequested);
    Fill(hooks.stopDisplayLinkRequested, &StopDisplayLinkRequested);
    Fill(hooks.setQuitFlags, &SetQuitFlags);
    SetPlayerCoreHooks(&hooks);
}
