// A channel group: a node of the kit's mix tree. A channel's gain is its own volume times the volumes of every
// group from its own up to the master; a muted group silences everything below it.
#pragma once
#include <memory>
#include <string>
#include <vector>
#include "Platform/AudioKit/AudioKitDSP.h"
#include "Platform/AudioKit/AudioKitMemory.h"
#include "Platform/AudioKit/AudioKitResult.h"

namespace AudioKit
{
class System;
class Channel;

class ChannelGroup;

// What the mixer needs of the path from a group up to the master, gathered in one walk: the nearest group with units
// from this one up (null for the output) with the product of the volumes below it, the product of the pitches, and
// whether any group on the way is paused, suspended (an inactive head) or muted.
struct GroupPath
{
    ChannelGroup* bus = nullptr;
    float busGain = 1.0f;
    float pitch = 1.0f;
    bool paused = false;
    bool suspended = false;
    bool silent = false;
};

class ChannelGroup
{
public:
    Result addGroup(ChannelGroup* group);
    Result getParentGroup(ChannelGroup** parent) const;
    Result getNumGroups(int* count) const;
    Result getGroup(int index, ChannelGroup** group) const;
    Result getNumChannels(int* count) const;
    Result setVolume(float volume);
    Result getVolume(float* volume) const;
    Result setPitch(float pitch);
    Result getPitch(float* pitch) const;
    Result setMute(bool mute);
    Result getMute(bool* mute) const;
    Result setPaused(bool paused);
    Result getPaused(bool* paused) const;
    Result setUserData(void* data);
    Result getUserData(void** data) const;
    // How audible the group's channels count when the kit picks its real voices; kept and answered, it changes
    // nothing mixed (the kit's voice order is by priority alone).
    Result setAudibilityFactor(float factor);
    Result getAudibilityFactor(float* factor) const;
    // The group's unit chain: position 0 is nearest the output, so the chain runs from the last position to 0 on
    // the group's submix before the group's volume applies. A unit is in one chain at a time (adding moves it).
    Result addDSP(DSP* dsp, int index);
    Result getNumDSPs(int* count) const;
    Result getDSP(int index, DSP** dsp) const;
    // The head: setActive(false) on it suspends the group's subtree.
    Result getDSPHead(DSP** dsp);
    // Detaches the group: its children and channels move to its parent. The master cannot be released.
    Result release();

    const std::string& Name() const { return m_Name; }
    // Gain, pitch and audibility of the whole path from this group to the master.
    float EffectiveVolume() const;
    // The group's volume times its head's output mix: what it hands its parent.
    float OutputGain() const;
    float EffectivePitch() const;
    bool EffectivelySilent() const;
    bool EffectivelyPaused() const;
    // Some group from this one up to the master has an inactive head.
    bool EffectivelySuspended() const;

    // A group with units mixes its subtree into a submix of its own (a bus) first. BusAbove gives the nearest bus
    // from this group up (this group included), or null for the output, and multiplies gain by the volumes of the
    // groups passed on the way; MixTargetAbove does the same from the parent up, starting with this group's volume.
    bool Processes() const { return !m_Units.empty(); }
    ChannelGroup* BusAbove(float& gain);
    ChannelGroup* MixTargetAbove(float& gain);
    float* BusData() { return m_Bus.data(); }
    GroupPath Path();
    int Depth() const;
    void RunUnits(float* scratch, uint32_t frames, int sampleRate, uint64_t clock);

private:
    friend class System;
    ChannelGroup(System& system, const char* name) : m_System(system), m_Name(name != nullptr ? name : "") {}
    void Detach();
    void RemoveUnit(DSP* dsp);
    // The unit that stands for the group's sum of channels in the graph view (made on first use).
    DSP* SumUnit();
    friend class DSP;

    System& m_System;
    std::string m_Name;
    ChannelGroup* m_Parent = nullptr;
    std::vector<ChannelGroup*> m_Children;
    float m_Volume = 1.0f;
    float m_Pitch = 1.0f;
    float m_AudibilityFactor = 1.0f;
    bool m_Mute = false;
    bool m_Paused = false;
    void* m_UserData = nullptr;
    std::unique_ptr<DSP> m_Head;
    std::unique_ptr<DSP> m_Sum;
    std::vector<DSP*> m_Units;
    KitVector<float, kMemoryDSPBuffer> m_Bus;
};
}  // namespace AudioKit
