/*
 * Finds the audio module's managed classes and methods by name and keeps them in one table, which
 * is filled on demand and shared by its callers.
 */
#include "Runtime/Audio/Bindings/AudioModuleManagedClasses.h"

#include "Runtime/Scripting/LazyClassTable.h"
#include "Runtime/Scripting/ScriptingClassLookup.h"

namespace
{
const char kEngineAssembly[] = "VelmoEngine.dll";

// Looks only in the VelmoEngine namespace. A method that is not found leaves a null entry, so
// callers test IsCallable before they invoke it.
CoreScriptingMethod RequiredMethod(const char* className, const char* methodName)
{
    return CoreScriptingMethod{FindManagedMethodOrLog(kEngineAssembly, "VelmoEngine", className, methodName).method, 0};
}

void Fill(AudioModuleManagedClasses& table)
{
    table.audioClipPlayable = FindManagedClassOrLog(kEngineAssembly, "VelmoEngine.Audio", "AudioClipPlayable");
    table.audioMixerPlayable = FindManagedClassOrLog(kEngineAssembly, "VelmoEngine.Audio", "AudioMixerPlayable");
    table.audioPlayableOutput = FindManagedClassOrLog(kEngineAssembly, "VelmoEngine.Audio", "AudioPlayableOutput");
    table.audioClip_InvokePCMReaderCallback_Internal = RequiredMethod("AudioClip", "InvokePCMReaderCallback_Internal");
    table.audioClip_InvokePCMSetPositionCallback_Internal = RequiredMethod("AudioClip", "InvokePCMSetPositionCallback_Internal");
    table.audioSettings_InvokeOnAudioConfigurationChanged = RequiredMethod("AudioSettings", "InvokeOnAudioConfigurationChanged");
    table.webCamDevice = FindManagedClassNested(kEngineAssembly, "VelmoEngine", "WebCamDevice");
}
}  // namespace

// Callers should ask again and not keep copies of entries, since a refill replaces them.
const AudioModuleManagedClasses& GetAudioModuleManagedClasses()
{
    return LazyClassTable<AudioModuleManagedClasses, &Fill>::Get();
}
