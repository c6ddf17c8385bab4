// How the playables core reaches managed code: class queries, method lookup, the callback invocations and the
// exceptions the bindings raise. The scripting bridge installs one host; tests install a recording double. Without
// a host no playable has a managed side.
#pragma once
#include <cstdint>
#include "Runtime/Animation/Director/DirectorTypes.h"
#include "Runtime/Animation/Director/PlayableHandle.h"
#include "Runtime/BaseClasses/ManagedObjectHandle.h"

typedef void* ScriptClass;
typedef void* ScriptMethod;

// The core classes the playables answer for themselves.
enum PlayableCoreClass : int
{
    kCoreClassPlayable = 0,
    kCoreClassPlayableBehaviour = 1,
    kCoreClassPlayableOutput = 2,
    kCoreClassScriptPlayableOutput = 3,
    kCoreClassAnimationPlayableOutput = 4,
    kCoreClassAudioClipPlayable = 5,
    kCoreClassAudioMixerPlayable = 6,
    kCoreClassAudioPlayableOutput = 7,
    kCoreClassCount
};

class PlayableScriptHost
{
public:
    virtual ScriptClass CoreClass(PlayableCoreClass which) = 0;
    virtual ScriptClass ClassOf(const ManagedObjectHandle& instance) = 0;
    virtual ScriptClass ParentOf(ScriptClass klass) = 0;
    virtual bool IsGeneric(ScriptClass klass) = 0;
    // A method of this class only (not its parents), any parameter count; null when absent.
    virtual ScriptMethod FindMethod(ScriptClass klass, const char* name) = 0;

    // A strong handle to an existing object, or to a new instance of the class.
    virtual ManagedObjectHandle HoldStrong(void* object) = 0;
    virtual ManagedObjectHandle NewInstance(ScriptClass klass) = 0;
    virtual void* TargetOf(const ManagedObjectHandle& handle) = 0;
    virtual void Release(ManagedObjectHandle& handle) = 0;

    // The callbacks: (handle), (handle, frame data), (handle, frame data, player data). A managed exception is
    // logged by the host and the call returns.
    virtual void Call(const ManagedObjectHandle& instance, ScriptMethod method, const PlayableHandle& handle) = 0;
    virtual void CallWithFrame(const ManagedObjectHandle& instance, ScriptMethod method, const PlayableHandle& handle,
                               const FrameData& data) = 0;
    virtual void CallWithPlayerData(const ManagedObjectHandle& instance, ScriptMethod method,
                                    const PlayableHandle& handle, const FrameData& data, void* playerData) = 0;

    // Throw the managed exception; they do not return to the caller.
    [[noreturn]] virtual void RaiseArgumentException(const char* message) = 0;
    [[noreturn]] virtual void RaiseInvalidOperationException(const char* message) = 0;

protected:
    ~PlayableScriptHost() = default;
};

void SetPlayableScriptHost(PlayableScriptHost* host);
PlayableScriptHost* GetPlayableScriptHost();
