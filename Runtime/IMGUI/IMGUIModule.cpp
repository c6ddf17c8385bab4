/*
 * Connects the immediate-mode GUI to the engine's start, cleanup, input and draw hooks. Starting
 * publishes the interface object, fills two player loop hooks, then creates the dispatcher and the
 * GUI states; ending takes these down, states before dispatcher. The hook functions hold no
 * pointers of their own: they look up the dispatcher or the shared state on each call and do
 * nothing when it is null. Player shutdown sets the shared suspended flag, and the scripting
 * manager becoming ready clears it.
 */
#include "Runtime/IMGUI/IMGUIModule.h"
#include "Runtime/BaseClasses/BehaviourManager.h"
#include "Runtime/BaseClasses/IMGUIInterface.h"
#include "Runtime/BaseClasses/ModuleInterfaces.h"
#include "Runtime/Foundation/Utilities/EngineCallbacks.h"
#include "Runtime/IMGUI/GUIDispatcher.h"
#include "Runtime/IMGUI/GUIManagedCalls.h"
#include "Runtime/IMGUI/GUIOnGUICall.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/Player/EngineEventHooks.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/RealtimeClock.h"

namespace
{
class IMGUIModule final : public IIMGUI
{
public:
    bool CallOnGUI(int32_t displayIndex, GuiControlIdList& ids, int32_t layoutType, int32_t skinMode,
                   GuiOnGUIBody& body, int32_t instanceID) override
    {
        // The instance id moves ahead of the body here: the interface and RunOnGUICall order their
        // last two arguments differently.
        return RunOnGUICall(displayIndex, ids, layoutType, skinMode, instanceID, body);
    }
    void AddGUIListener(BehaviourListNode& node) override
    {
        if (GuiDispatcher* dispatcher = GetGuiDispatcher())
            dispatcher->AddListener(node);
    }
    // The managed GUI classes come with the managed GUI: until then a style field is read as plain data.
    void* GetGUIStyleClass() override { return nullptr; }
    int32_t GetGUITargetDisplays(void* scriptClass) override
    {
        // The callback is looked up per call, so one installed after module start is still used.
        // Without one the answer is 1 for every class.
        const GuiManagedCalls& calls = GetGuiManagedCalls();
        return calls.guiTargetDisplays != nullptr ? calls.guiTargetDisplays(scriptClass) : 1;
    }

};

// Non-null exactly while the module is started; both start and end test it, so repeating either is
// harmless.
IMGUIModule* g_Module = nullptr;

void ProcessInputEvents()
{
    if (GuiDispatcher* dispatcher = GetGuiDispatcher())
        dispatcher->ProcessInputEvents();
}

void RepaintDisplay(int displayIndex)
{
    if (GuiDispatcher* dispatcher = GetGuiDispatcher())
        dispatcher->RepaintDisplay(displayIndex);
}

void Suspend()
{
    if (GuiSharedState* shared = GetGuiSharedState())
        shared->suspended = true;
}

void Resume()
{
    if (GuiSharedState* shared = GetGuiSharedState())
        shared->suspended = false;
}
}  // namespace

void StartIMGUIModule()
{
    if (g_Module != nullptr)
        return;
    g_Module = new IMGUIModule();
    SetIMGUIInterface(g_Module);
    GetPlayerLoopSlots().slots[kSlotGUIProcessEvents] = &ProcessInputEvents;
    GetPlayerLoopSlots().DrawDisplayGUIHook = &RepaintDisplay;
    GuiDispatcher* dispatcher = new GuiDispatcher();
    dispatcher->Calls().realTime = &RealtimeSinceFirstQuery;
    SetGuiDispatcher(dispatcher);
    CreateGuiStates();
    EngineCallbacks& callbacks = GetEngineCallbacks();
    // The guard keeps a callback that is already registered from being added a second time.
    if (!callbacks.playerShutdown.IsRegistered(&Suspend))
        callbacks.playerShutdown.Register(&Suspend);
    if (!callbacks.scriptingManagerReady.IsRegistered(&Resume))
        callbacks.scriptingManagerReady.Register(&Resume);
}

void EndIMGUIModule()
{
    if (g_Module == nullptr)
        return;
    DestroyGuiStates();
    delete GetGuiDispatcher();
    SetGuiDispatcher(nullptr);
    EngineCallbacks& callbacks = GetEngineCallbacks();
    callbacks.playerShutdown.Unregister(&Suspend);
    callbacks.scriptingManagerReady.Unregister(&Resume);
    // The slot is cleared only if it still holds this module's function, so a replacement
    // installed by other code survives.
    if (GetPlayerLoopSlots().slots[kSlotGUIProcessEvents] == &ProcessInputEvents)
        GetPlayerLoopSlots().slots[kSlotGUIProcessEvents] = nullptr;
    if (GetPlayerLoopSlots().DrawDisplayGUIHook == &RepaintDisplay)
        GetPlayerLoopSlots().DrawDisplayGUIHook = nullptr;
    // Unpublished before the delete, so the interface pointer never refers to a freed module.
    SetIMGUIInterface(nullptr);
    delete g_Module;
    g_Module = nullptr;
}

void RegisterIMGUIModule(EngineEventHooks& hooks)
{
    if (!hooks.initialize.IsRegistered(&StartIMGUIModule))
        hooks.initialize.Register(&StartIMGUIModule);
    if (!hooks.cleanup.IsRegistered(&EndIMGUIModule))
        hooks.cleanup.Register(&EndIMGUIModule);
}
