#include "Runtime/Audio/Bindings/AudioClipReaderBindings.h"
#include <cstring>
#include <mutex>
#include "Libraries/libcorvan/vm/EmbedApi.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/Bindings/AudioModuleManagedClasses.h"
#include "Runtime/Audio/ScriptSampleBuffers.h"
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/Scripting/ScriptingMethodCall.h"
#include "Runtime/Scripting/ScriptingObjectBinding.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

namespace
{
// The managed clip, while it lives (the clip holds it weakly, so the callbacks never keep it alive).
ScriptingObjectPtr ManagedClipOf(const AudioClip& clip)
{
    const uint32_t handle = clip.GetUserReaderHandle();
    return handle != 0 ? reinterpret_cast<ScriptingObjectPtr>(EmbedApiGcHandleGetTarget(handle)) : nullptr;
}

// One call of a managed clip callback on the kit's thread, attached to the clip's domain; true when it raised nothing.
// A reader that raises raises on every block: only its first exception is logged (the clip says the rest is silence).
template<class AddArguments>
bool InvokeClipCallback(const AudioClip& clip, const CoreScriptingMethod& method, bool logException, AddArguments&& addArguments)
{
    ScriptingObjectPtr instance = ManagedClipOf(clip);
    if (instance == nullptr || !method.IsCallable())
        return true;
    ScriptingMethodCall call = ScriptingMethodCall::OnObject(instance, method.method);
    addArguments(call);
    call.contextInstanceID = clip.GetInstanceID();
    // A callback that raises is logged and the mix goes on.
    call.endProcessOnException = false;
    call.logExceptions = logException;
    ScriptingObjectPtr exception = nullptr;
    call.Invoke(&exception);
    return exception == nullptr;
}
}  // namespace

bool ConstructManagedUserClip(ScriptingObjectPtr self, const char* name, int32_t lengthSamples, int32_t channels, int32_t frequency, bool stream)
{
    // The module's method table is built here, on the main thread, never first on the mixing thread.
    GetAudioModuleManagedClasses();
    SetUserClipReader(UserClipReader{&ReadManagedClipSamples, &MoveManagedClipReader});
    if (AudioManager* manager = GetAudioManagerIfExists())
        manager->GetScriptSampleBuffers();
    AudioClip* clip = static_cast<AudioClip*>(Object::Produce(AudioClip::GetTypeRecordStatic(), 0, kMemBaseObject, ObjectCreationMode::Register));
    clip->SetObjectName(name);
    clip->SetUserReaderObject(EmbedApiGcHandleNewWeak(reinterpret_cast<CorvanObject*>(self), false), ScriptingDomain());
    clip->CreateUserSound(lengthSamples, channels, frequency, stream);
    if (!clip->IsUserCreated())
    {
        DeleteObjectNow(clip);
        return false;
    }
    ScriptingBindWrapper(self, clip);
    return true;
}

int64_t ReadManagedClipSamples(AudioClip& clip, float* samples, uint32_t count)
{
    AudioManager* manager = GetAudioManagerIfExists();
    ScriptSampleBuffers* buffers = manager != nullptr ? manager->GetScriptSampleBuffers() : nullptr;
    if (buffers == nullptr)
        return 0;
    ScriptingThreadAttach(static_cast<ScriptingDomainPtr>(clip.GetUserReaderDomain()));
    int64_t given = 0;
    {
        std::lock_guard<std::recursive_mutex> guard(buffers->PCMReaderLock());
        const int32_t wanted = static_cast<int32_t>(count);
        ScriptingArrayPtr array = buffers->GetPCMReaderArray(wanted);
        ScriptArrayHold hold(array, wanted != buffers->PCMReaderLength());
        if (array != nullptr)
        {
            float* data = static_cast<float*>(ScriptingArrayElementAddress(array, 0, sizeof(float)));
            // A clip without a reader, or one that writes only part, leaves silence where it did not write.
            std::memset(data, 0, static_cast<size_t>(count) * sizeof(float));
            const bool raised = !InvokeClipCallback(clip, GetAudioModuleManagedClasses().audioClip_InvokePCMReaderCallback_Internal,
                                                    !clip.UserReadFailureLogged(), [&](ScriptingMethodCall& call) { call.AddArray(array); });
            if (raised)
                given = -1;
            else
            {
                std::memcpy(samples, data, static_cast<size_t>(count) * sizeof(float));
                given = count;
            }
        }
    }
    ScriptingThreadDetach();
    return given;
}

void MoveManagedClipReader(AudioClip& clip, int32_t position)
{
    ScriptingThreadAttach(static_cast<ScriptingDomainPtr>(clip.GetUserReaderDomain()));
    InvokeClipCallback(clip, GetAudioModuleManagedClasses().audioClip_InvokePCMSetPositionCallback_Internal, true,
                       [&](ScriptingMethodCall& call) { call.AddInt(position); });
    ScriptingThreadDetach();
}
