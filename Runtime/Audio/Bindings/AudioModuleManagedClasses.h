// The audio module's table of managed classes and callback methods of "VelmoEngine.dll": the three audio playable
// classes, AudioClip's two PCM callbacks and AudioSettings' configuration-changed entry, and WebCamDevice. Built on
// first request and again whenever the scripting manager sets up its common classes; a missing class or method of
// the required ones is logged and stays null, a missing WebCamDevice stays null silently.
#pragma once
#include "Runtime/Scripting/CoreScriptingClasses.h"

struct AudioModuleManagedClasses
{
    ScriptingClassPtr audioClipPlayable;
    ScriptingClassPtr audioMixerPlayable;
    ScriptingClassPtr audioPlayableOutput;
    CoreScriptingMethod audioClip_InvokePCMReaderCallback_Internal;
    CoreScriptingMethod audioClip_InvokePCMSetPositionCallback_Internal;
    CoreScriptingMethod audioSettings_InvokeOnAudioConfigurationChanged;
    ScriptingClassPtr webCamDevice;
};
static_assert(sizeof(AudioModuleManagedClasses) == 10 * sizeof(void*), "a class takes one word and a method two");

const AudioModuleManagedClasses& GetAudioModuleManagedClasses();
