// Work of other engine parts that the player's core slot callbacks and start-up steps call. Each
// owner installs its entries when it registers; an entry left null is skipped, and a question
// answers its neutral value (given beside it).
#pragma once
#include <cstdint>

class Object;

struct PlayerCoreHooks
{
    // Cameras and renderers.
    void (*updateMotionVectorCameras)();
    void (*prepareCameraLists)();
    void (*renderCamerasForDisplay)(int displayIndex);
    void (*makeBackBuffersActive)();
    void (*syncAllGeometryJobs)();
    void (*updateRendererRegistry)();
    void (*releaseQueuedIntermediateRenderers)();
    void (*discardBatchModeRenderers)();
    void (*releaseUnusedTemporaryRenderTextures)(int ageInFrames);  // -1: every texture
    void (*updateCustomRenderTextures)();
    void (*updateSceneForRendering)();
    void (*updateProceduralMaterials)();
    void (*applyShaderChanges)();
    bool (*isStereoscopic)();                     // false
    // Behaviours, delayed calls, background loading and the managed runtime.
    void (*updateBehaviours)();
    void (*updateFixedBehaviours)();
    void (*updateLateBehaviours)();
    void (*runDelayedCalls)(int mask);
    void (*integrateBackgroundLoading)();
    void (*invokeManagedStaticMethod)(const char* nameSpace, const char* className, const char* method, const int32_t* intArgument);
    // A start-up method: looks the class up by assembly, namespace and name, the method by name with
    // any parameter count, and invokes it as a static method without arguments; a class or method
    // not found is skipped.
    void (*invokeStartupMethod)(const char* assembly, const char* nameSpace, const char* className, const char* method);
    bool (*usesOnMouseEvents)();                  // false
    // Input, screen and GUI.
    void (*updateInputAxes)();
    bool (*textFieldInput)();                     // false
    void (*endInputFrame)();
    void (*resetInput)();
    // Sets the input manager's quitRequested and quitApplication flags; the two answer them.
    void (*setQuitFlags)();
    bool (*quitApplicationRequested)();           // false
    bool (*stopDisplayLinkRequested)();           // false
    void (*clearGUIEvents)();
    void (*updatePointerInsideScreen)();
    bool (*applyPendingResolution)();             // false
    // The screen now renders at width x height (the platform's current resolution changed).
    void (*screenSizeChanged)(int width, int height);
    // Level loading and shutdown.
    void (*destroyObjectChecked)(Object* object);  // null: the object is deleted at once
    void (*dropUnloadedScenes)();
    // Shutdown: the scripting layer releases every script object still alive, in its sort order.
    void (*releaseScriptingObjects)();
    void (*collectManagedGarbage)();
    void (*resetPhysicsForLevelLoad)();
    void (*applyQualityLevel)();
    void (*invalidateDeviceState)();
    // The per-frame update of the networking manager in game-manager slot 13 or 14, when loaded.
    void (*updateNetworkManagerInSlot)(int slot);
    // Managed code's display list: one pointer-sized element per entry (0 for an empty one).
    void (*recreateManagedDisplayList)(const intptr_t* entries, uint32_t count);
    // The script message queue.
    void (*dispatchQueuedScriptMessages)();
    // Messages to every active game object ("OnApplicationPause", "OnApplicationFocus",
    // "OnApplicationQuit"); argument -1 sends the message without one.
    void (*sendMessageToActiveGameObjects)(const char* message, int boolArgument);
};

// Installs (copied) or, with null, removes the hooks.
void SetPlayerCoreHooks(const PlayerCoreHooks* hooks);
const PlayerCoreHooks& GetPlayerCoreHooks();
