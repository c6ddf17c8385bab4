// A channel group: a node of the kit's mix tree. A channel's gain is its own volume times the volumes of every
// group from its own up to the master; a muted group silences everything below it.
#pragma once
#include <string>
#include <vector>
#include "Platform/AudioKit/AudioKitResult.h"

namespace AudioKit
{
class System;
class Channel;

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
    // Detaches the group: its children and channels move to its parent. The master cannot be released.
    Result release();

    const std::string& Name() const { return m_Name; }
    // Gain, pitch and audibility of the whole path from this group to the master.
    float EffectiveVolume() const;
    float EffectivePitch() const;
    bool EffectivelySilent() const;
    bool EffectivelyPaused() const;

private:
    friend class System;
    ChannelGroup(System& system, const char* name) : m_System(system), m_Name(name != nullptr ? name : "") {}
    void Detach();

    System& m_System;
    std::string m_Name;
    ChannelGroup* m_Parent = nullptr;
    std::vector<ChannelGroup*> m_Children;
    float m_Volume = 1.0f;
    float m_Pitch = 1.0f;
    bool m_Mute = false;
    bool m_Paused = false;
    void* m_UserData = nullptr;
};
}  // namespace AudioKit
