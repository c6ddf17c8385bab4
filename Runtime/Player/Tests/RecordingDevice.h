// A graphics device stand-in that records the operations the player calls, with answers the test sets.
#pragma once
#include <string>
#include <vector>
#include "Runtime/Player/PlayerGfxDeviceHooks.h"

// All state is static because the hooks are plain function pointers without captures. There is
// thus one recording per process, and Install must run before each use to reset the answers and
// the log.
struct RecordingDevice
{
    static inline std::vector<std::string> calls;
    static inline bool readyForFrame = true;
    static inline bool validState = true;
    static inline bool recovers = false;
    static inline bool insideFrame = false;
    static inline bool createSucceeds = true;

    static void Install()
    {
        calls.clear();
        readyForFrame = validState = createSucceeds = true;
        recovers = insideFrame = false;
        PlayerGfxDeviceHooks hooks = {};
        hooks.createDevice = [] { calls.push_back("create"); return createSucceeds; };
        hooks.releaseDevice = [] { calls.push_back("release"); };
        hooks.isReadyForFrame = [] { return readyForFrame; };
        hooks.isValidState = [] { return validState; };
        // The assignment is also the return value. With recovers false the device stays invalid
        // and the hook reports failure; with true, later isValidState calls succeed as well.
        hooks.handleInvalidState = [] { calls.push_back("handleInvalidState"); return validState = recovers; };
        hooks.isInsideFrame = [] { return insideFrame; };
        // Beginning and ending a frame also change the flag, so isInsideFrame answers according to
        // the calls made so far.
        hooks.beginFrame = [] { calls.push_back("beginFrame"); insideFrame = true; };
        hooks.endFrame = [] { calls.push_back("endFrame"); insideFrame = false; };
        hooks.resetFrameStats = [] { calls.push_back("resetFrameStats"); };
        hooks.startFrameStats = [] { calls.push_back("startFrameStats"); };
        hooks.setActiveDisplay = [](int index) { calls.push_back("setActiveDisplay " + std::to_string(index)); };
        hooks.presentFrameForDisplay = [](int index) { calls.push_back("present " + std::to_string(index)); };
        hooks.finishRendering = [] { calls.push_back("finishRendering"); };
        SetPlayerGfxDeviceHooks(&hooks);
    }
    static void Uninstall()
    {
        // Released while the hooks are still installed, so that the release goes through them. The
        // log is cleared last and does not keep that entry.
        ReleasePlayerGfxDevice();
        SetPlayerGfxDeviceHooks(nullptr);
        calls.clear();
    }
    static size_t Count(const std::string& call)
    {
        size_t n = 0;
        // Compares whole strings, so "present 0" and "present 1" are counted apart. Each match
        // adds 1.
        for (const std::string& c : calls)
            n += c == call;
        return n;
    }
};
