// The graphics device as the player's frame and start-up reach it. The device layer sits above
// the player, so it installs these operations when it creates its device; with nothing installed
// there is no device: nothing is drawn or presented, and device creation fails.
#pragma once
#include <cstdint>

struct PlayerGfxDeviceHooks
{
    // Start-up: creates the device for the chosen rendering API (true on success) and releases it.
    bool (*createDevice)();
    void (*releaseDevice)();
    // The device operations of the frame; each may be null (the call is skipped and a question
    // answers the neutral value given beside it).
    bool (*isReadyForFrame)();          // true
    bool (*isValidState)();             // true
    bool (*handleInvalidState)();       // false
    bool (*isInsideFrame)();            // false
    void (*beginFrame)();
    void (*endFrame)();
    void (*resetFrameStats)();
    void (*startFrameStats)();
    void (*setActiveDisplay)(int displayIndex);
    void (*setStereoTarget)(int eye);
    bool (*getSRGBWrite)();             // false
    void (*setSRGBWrite)(bool on);
    void (*setInvertProjection)(bool on);
    void (*presentFrameForDisplay)(int displayIndex);
    void (*finishRendering)();
    bool (*needsJobSyncAtFrameEnd)();   // false
    bool (*hasPendingAsyncWork)();      // false
    void (*waitOnAsyncJobs)();
    // Hands the mesh frame counter to the dynamic vertex buffer, which recycles that frame's memory,
    // and moves the counter on.
    void (*endDynamicVBOFrame)();
    void (*updateAsyncResourceUploads)(int timeSliceMs, int bufferSizeMB, bool persistent);
    // 4 none, 8 OpenGL ES 2, 11 OpenGL ES 3, 16 Metal.
    int (*rendererType)();
};

// Installs (copied) or, with null, removes the device operations.
void SetPlayerGfxDeviceHooks(const PlayerGfxDeviceHooks* hooks);
const PlayerGfxDeviceHooks& GetPlayerGfxDeviceHooks();
// True once createDevice succeeded and until the device was released.
bool PlayerGfxDeviceExists();
bool CreatePlayerGfxDevice();
void ReleasePlayerGfxDevice();
