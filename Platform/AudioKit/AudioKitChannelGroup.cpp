#include "Platform/AudioKit/AudioKitChannelGroup.h"
#include <algorithm>
#include <cmath>
#include "Platform/AudioKit/AudioKitSystem.h"

namespace AudioKit
{
Result ChannelGroup::addGroup(ChannelGroup* group)
{
    if (group == nullptr || group == this)
        return kErrInvalidParam;
    // A group may not become its own ancestor.
    for (const ChannelGroup* walk = this; walk != nullptr; walk = walk->m_Parent)
        if (walk == group)
            return kErrInvalidParam;
    group->Detach();
    group->m_Parent = this;
    m_Children.push_back(group);
    return kOk;
}

void ChannelGroup::Detach()
{
    if (m_Parent == nullptr)
        return;
    std::vector<ChannelGroup*>& siblings = m_Parent->m_Children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    m_Parent = nullptr;
}

Result ChannelGroup::getParentGroup(ChannelGroup** parent) const
{
    return WriteAnswer(parent, m_Parent);
}

Result ChannelGroup::getNumGroups(int* count) const
{
    return WriteAnswer(count, static_cast<int>(m_Children.size()));
}

Result ChannelGroup::getGroup(int index, ChannelGroup** group) const
{
    if (group == nullptr || index < 0 || static_cast<size_t>(index) >= m_Children.size())
        return kErrInvalidParam;
    *group = m_Children[static_cast<size_t>(index)];
    return kOk;
}

Result ChannelGroup::getNumChannels(int* count) const
{
    return WriteAnswer(count, m_System.CountChannelsIn(this));
}

Result ChannelGroup::setVolume(float volume)
{
    if (!std::isfinite(volume))
        return kErrInvalidParam;
    m_Volume = volume;
    return kOk;
}

Result ChannelGroup::getVolume(float* volume) const
{
    return WriteAnswer(volume, m_Volume);
}

Result ChannelGroup::setPitch(float pitch)
{
    if (!std::isfinite(pitch) || pitch < 0.0f)
        return kErrInvalidParam;
    m_Pitch = pitch;
    return kOk;
}

Result ChannelGroup::getPitch(float* pitch) const
{
    return WriteAnswer(pitch, m_Pitch);
}

Result ChannelGroup::setMute(bool mute)
{
    m_Mute = mute;
    return kOk;
}

Result ChannelGroup::getMute(bool* mute) const
{
    return WriteAnswer(mute, m_Mute);
}

Result ChannelGroup::setPaused(bool paused)
{
    m_Paused = paused;
    return kOk;
}

Result ChannelGroup::getPaused(bool* paused) const
{
    return WriteAnswer(paused, m_Paused);
}

Result ChannelGroup::setUserData(void* data)
{
    m_UserData = data;
    return kOk;
}

Result ChannelGroup::getUserData(void** data) const
{
    return WriteAnswer(data, m_UserData);
}

Result ChannelGroup::release()
{
    return m_System.ReleaseGroup(this);
}

float ChannelGroup::EffectiveVolume() const
{
    float volume = 1.0f;
    for (const ChannelGroup* walk = this; walk != nullptr; walk = walk->m_Parent)
        volume *= walk->m_Volume;
    return volume;
}

float ChannelGroup::EffectivePitch() const
{
    float pitch = 1.0f;
    for (const ChannelGroup* walk = this; walk != nullptr; walk = walk->m_Parent)
        pitch *= walk->m_Pitch;
    return pitch;
}

bool ChannelGroup::EffectivelySilent() const
{
    for (const ChannelGroup* walk = this; walk != nullptr; walk = walk->m_Parent)
        if (walk->m_Mute)
            return true;
    return false;
}

bool ChannelGroup::EffectivelyPaused() const
{
    for (const ChannelGroup* walk = this; walk != nullptr; walk = walk->m_Parent)
        if (walk->m_Paused)
            return true;
    return false;
}
}  // namespace AudioKit
