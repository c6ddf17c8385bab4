/*
 * Keeps the tree of groups and answers what the mixer needs from it by walking parent links up to
 * the master. Settings are stored on the group they were set on and combined only during a walk,
 * so a change high in the tree reaches everything below without being copied down. A group with
 * units is a bus: gains are gathered up to it, its chain runs on its submix, and MixTargetAbove
 * then carries on from that group's own volume. Units enter a chain through addDSP, which also
 * sizes the submix RunUnits works on.
 */
#include "Platform/AudioKit/AudioKitChannelGroup.h"
#include <algorithm>
#include <cmath>
#include <cstring>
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
    // Leaving the old parent first keeps a group in one child list only. Adding a group again to
    // its present parent moves it to the end.
    group->Detach();
    group->m_Parent = this;
    m_Children.push_back(group);
    return kOk;
}

// Only the link to the parent is cut; the group's own children stay with it. Later siblings move
// down one index, which changes what getGroup answers for them.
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

// A group keeps no list of its channels. Each channel points at its group, so the system has to do
// the counting.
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
    // Pitch may be zero but not negative, unlike volume, which accepts any finite value. A zero
    // makes the product zero for the whole subtree.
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

// Multiplies the gains up to the master without looking at mute, which EffectivelySilent reports
// separately.
float ChannelGroup::EffectiveVolume() const
{
    float volume = 1.0f;
    for (const ChannelGroup* walk = this; walk != nullptr; walk = walk->m_Parent)
        volume *= walk->OutputGain();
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

// A group whose head was never asked for has none and counts as active.
bool ChannelGroup::EffectivelySuspended() const
{
    for (const ChannelGroup* walk = this; walk != nullptr; walk = walk->m_Parent)
        if (walk->m_Head != nullptr && !walk->m_Head->Active())
            return true;
    return false;
}

Result ChannelGroup::addDSP(DSP* dsp, int index)
{
    if (dsp == nullptr || dsp->m_Head || &dsp->m_System != &m_System)
        return kErrInvalidParam;
    // The chain and the submix are changed under the mix lock from here on, so no block runs over
    // a list or buffer that is half replaced.
    std::lock_guard<std::recursive_mutex> guard(m_System.MixLock());
    // A unit a channel plays is pulled by that channel; on a chain as well it would run twice a block.
    if (dsp->m_PlayingChannel != nullptr)
        return kErrInvalidParam;
    if (dsp->m_Owner != nullptr)
        dsp->m_Owner->RemoveUnit(dsp);
    // In a chain the unit has that one place: an input it was added as is cut.
    dsp->disconnectAll(false, true);
    // The submix is sized here, on the caller's thread, so a block never allocates.
    m_Bus.assign(static_cast<size_t>(m_System.BlockFrames()) * kMixChannels, 0.0f);
    // The index is judged after the unit has left its old place. Moving a to index 2 in the chain
    // a, b, c first leaves b, c and then gives b, c, a. A negative or too large index appends.
    const size_t at = index < 0 || static_cast<size_t>(index) > m_Units.size() ? m_Units.size() : static_cast<size_t>(index);
    m_Units.insert(m_Units.begin() + static_cast<std::ptrdiff_t>(at), dsp);
    dsp->m_Owner = this;
    m_System.NoteBus(this);
    return kOk;
}

// Takes no lock itself; addDSP calls it with the mix lock held. Once the last unit is gone
// Processes() turns false, so the group is no longer a bus and its volume is folded into the gains
// of those below.
void ChannelGroup::RemoveUnit(DSP* dsp)
{
    m_Units.erase(std::remove(m_Units.begin(), m_Units.end(), dsp), m_Units.end());
    dsp->m_Owner = nullptr;
}

Result ChannelGroup::getNumDSPs(int* count) const
{
    return WriteAnswer(count, static_cast<int>(m_Units.size()));
}

Result ChannelGroup::getDSP(int index, DSP** dsp) const
{
    if (dsp == nullptr || index < 0 || static_cast<size_t>(index) >= m_Units.size())
        return kErrInvalidParam;
    *dsp = m_Units[static_cast<size_t>(index)];
    return kOk;
}

// A volume of 0.5 with a head mix of 0.5 hands on 0.25. With no head the volume stands alone.
float ChannelGroup::OutputGain() const
{
    return m_Head != nullptr ? m_Volume * m_Head->OutputMix() : m_Volume;
}

Result ChannelGroup::setAudibilityFactor(float factor)
{
    if (!std::isfinite(factor) || factor < 0.0f)
        return kErrInvalidParam;
    m_AudibilityFactor = factor;
    return kOk;
}

Result ChannelGroup::getAudibilityFactor(float* factor) const
{
    return WriteAnswer(factor, m_AudibilityFactor);
}

Result ChannelGroup::getDSPHead(DSP** dsp)
{
    if (dsp == nullptr)
        return kErrInvalidParam;
    // The head is made on the first request and owned by the group, so later calls answer the same
    // pointer. It is not put into m_Units, so having a head does not turn the group into a bus.
    if (m_Head == nullptr)
    {
        DSPDescription head{};
        // The description starts zeroed and the last byte is never written, so the name stays
        // terminated.
        std::strncpy(head.name, "ChannelGroup head", kDSPNameBytes - 1);
        m_Head.reset(new DSP(m_System, head, true));
        m_Head->m_Owner = this;
    }
    *dsp = m_Head.get();
    return kOk;
}

// Multiplies into the gain it is given, so the caller must start it at a meaningful value. The
// bus's own volume is left out, as it applies after the bus's units have run.
ChannelGroup* ChannelGroup::BusAbove(float& gain)
{
    for (ChannelGroup* walk = this; walk != nullptr; walk = walk->m_Parent)
    {
        if (walk->Processes())
            return walk;
        gain *= walk->OutputGain();
    }
    return nullptr;
}

GroupPath ChannelGroup::Path()
{
    GroupPath path;
    bool busFound = false;
    for (ChannelGroup* walk = this; walk != nullptr; walk = walk->m_Parent)
    {
        // The gain stops at the first bus, but the walk goes on, since pitch, pause, suspension
        // and mute count all the way up. With volumes 0.5 and 0.8 below a bus, busGain ends at
        // 0.4.
        if (!busFound)
        {
            if (walk->Processes())
            {
                path.bus = walk;
                busFound = true;
            }
            else
                path.busGain *= walk->OutputGain();
        }
        path.pitch *= walk->m_Pitch;
        path.paused = path.paused || walk->m_Paused;
        path.suspended = path.suspended || (walk->m_Head != nullptr && !walk->m_Head->Active());
        path.silent = path.silent || walk->m_Mute;
    }
    return path;
}

// Used for a submix whose units have run. A bus at volume 0.5 under a master at 0.8 without units
// multiplies gain by 0.4 and answers null, the output.
ChannelGroup* ChannelGroup::MixTargetAbove(float& gain)
{
    gain *= OutputGain();
    return m_Parent != nullptr ? m_Parent->BusAbove(gain) : nullptr;
}

// The master has depth 0 and its direct children have 1. A group is always deeper than its
// ancestors, so running buses from the deepest up finishes each submix before its parent needs it.
int ChannelGroup::Depth() const
{
    int depth = 0;
    for (const ChannelGroup* walk = m_Parent; walk != nullptr; walk = walk->m_Parent)
        ++depth;
    return depth;
}

// Leaves the result in m_Bus. Both scratch and the submix must hold frames * kMixChannels floats,
// so frames may not exceed the block size addDSP used.
void ChannelGroup::RunUnits(float* scratch, uint32_t frames, int sampleRate, uint64_t clock)
{
    const size_t bytes = static_cast<size_t>(frames) * kMixChannels * sizeof(float);
    // Testing before decrementing lets the unsigned index count down to 0 without wrapping: three
    // units run as 2, 1, 0.
    for (size_t i = m_Units.size(); i-- > 0;)
    {
        DSP& unit = *m_Units[i];
        // An inactive unit (not a head) passes its input on.
        if (!unit.Active())
            continue;
        unit.Process(m_Bus.data(), scratch, frames, sampleRate, clock);
        // The output goes back into the submix so that the next unit reads it as its input.
        std::memcpy(m_Bus.data(), scratch, bytes);
    }
}

// Each group keeps its own flag, so resuming a parent does not wake a child that was paused
// itself.
bool ChannelGroup::EffectivelyPaused() const
{
    for (const ChannelGroup* walk = this; walk != nullptr; walk = walk->m_Parent)
        if (walk->m_Paused)
            return true;
    return false;
}
}  // namespace AudioKit
