// The mixer's own effects as plug-in definitions, so their units are made and run through the plug-in bridge like
// any plug-in's: "Duck Volume" (a side-chain target with seven parameters and its meters), "Receive" (a side-chain
// target), "Send", "EmbeddedFader" and "VUFader". The entries live for the program and are in no effect list.
#pragma once
#include "Runtime/Audio/AudioEffectPlugins.h"

constexpr int kDuckVolumeMeterCount = 2;

// Owner data: none; the create callback makes the unit's DuckVolumeData. Its float buffer is the level and the gain
// reduction in dB.
EffectPluginRef& DuckVolumePlugin();
EffectPluginRef& ReceivePlugin();
// Owner data: the SendRecord.
EffectPluginRef& SendPlugin();
// Owner data: the VUFaderData.
EffectPluginRef& EmbeddedFaderPlugin();
EffectPluginRef& VUFaderPlugin();
