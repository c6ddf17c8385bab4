/*
 * Walks a tree of playables depth first and, through pairs of before and after functions, gives
 * audio nodes their channel groups, refreshes what plays in them and applies weights. Groups are
 * assigned on the way down, because a child plays into the group its ancestor has just received,
 * and refreshed on the way up. A group whose members change is silenced and marked in its user
 * data; the refresh reads that mark, and a later weight pass raises owned groups again. Group
 * pointers count only while the kit generation they were stored with is current.
 */
#include "Runtime/Audio/Director/AudioPlayable.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Audio/sound/SoundKitResult.h"

namespace
{
constexpr const char* kSourceFile = "Runtime/Audio/Director/AudioPlayable";
#define AUDIO_PLAYABLE_CHECK(call, text) CheckAudioKitResult((call), kSourceFile, __LINE__, (text))
}  // namespace

AudioKit::System* AudioPlayableKit()
{
    AudioManager* manager = GetAudioManagerIfExists();
    return manager != nullptr ? manager->GetKitSystem() : nullptr;
}

uint32_t AudioPlayableKitGeneration()
{
    AudioManager* manager = GetAudioManagerIfExists();
    // Generation 0 stands for no manager, so users of this value also test that the kit exists.
    return manager != nullptr ? manager->GetKitGeneration() : 0;
}

AudioPlayable::AudioPlayable(ScriptClass klass) : Playable(kPlayableDataAudio, klass)
{
}

bool AudioPlayable::IsOfType(ScriptClass klass) const
{
    if (klass != nullptr && klass == GetScriptClass())
        return true;
    PlayableScriptHost* host = GetPlayableScriptHost();
    return host != nullptr && klass != nullptr && klass == host->CoreClass(kCoreClassPlayable);
}

AudioPlayable* AudioPlayable::FromPlayable(Playable* playable)
{
    if (playable == nullptr || playable->GetDataType() != kPlayableDataAudio)
        return nullptr;
    return dynamic_cast<AudioPlayable*>(playable);
}

bool AudioPlayable::KitIsCurrent() const
{
    return AudioPlayableKit() != nullptr && m_KitGeneration == AudioPlayableKitGeneration();
}

AudioKit::ChannelGroup* AudioPlayable::GetChannelGroup() const
{
    return m_ChannelGroup != nullptr && KitIsCurrent() ? m_ChannelGroup : nullptr;
}

void AudioPlayable::SetChannelGroup(AudioKit::ChannelGroup* group, bool owns)
{
    // Only the pointer is replaced: a group owned until now must already be released or queued for
    // release by the caller. A null group is never owned.
    m_ChannelGroup = group;
    m_OwnsGroup = group != nullptr && owns;
    m_KitGeneration = AudioPlayableKitGeneration();
}

void AudioPlayable::SetGroupOutputMix(AudioKit::ChannelGroup* group, float mix)
{
    if (group == nullptr)
        return;
    AudioKit::DSP* head = nullptr;
    if (!AUDIO_PLAYABLE_CHECK(group->getDSPHead(&head), "group->getDSPHead(&head)"))
        return;
    int outputs = 0;
    // A head that is not connected to anything has no mix to set, so the group is left as it is.
    if (!AUDIO_PLAYABLE_CHECK(head->getNumOutputs(&outputs), "head->getNumOutputs(&numOutputs)") || outputs < 1)
        return;
    AudioKit::DSPConnection* connection = nullptr;
    if (AUDIO_PLAYABLE_CHECK(head->getOutput(0, &connection), "head->getOutput(0, &connection)"))
        AUDIO_PLAYABLE_CHECK(connection->setMix(mix), "connection->setMix(mix)");
}

void AudioPlayable::Traverse(const AudioPlayableVisitor& visitor, AudioPlayableVisit& visit)
{
    Playable* node = visit.node;
    if (node == nullptr)
        return;
    AudioPlayable* audio = FromPlayable(node);
    if (audio != nullptr && visitor.before != nullptr)
        visitor.before(visit);
    const int32_t inputs = node->GetInputCount();
    const int32_t first = visit.port == -1 ? 0 : visit.port;
    // A port outside the inputs gives an empty range: with 2 inputs, port 2 makes first and end
    // both 2, and no child is visited.
    const int32_t end = visit.port == -1 ? inputs : (visit.port >= 0 && visit.port < inputs ? visit.port + 1 : first);
    for (int32_t i = first; i < end; ++i)
    {
        const PlayablePort* port = node->GetInputPort(i);
        Playable* child = port != nullptr ? port->playable : nullptr;
        if (child == nullptr || child == kOutputMarker || child->IsDestroyed())
            continue;
        const float w = port->weight;
        AudioPlayableVisit childVisit = visit;
        childVisit.node = child;
        childVisit.ancestor = audio != nullptr ? audio : visit.ancestor;
        childVisit.port = -1;
        // A child with several outputs passes on only the input matching the output that leads
        // here. If its output 1 is connected to this node, it is visited with port 1 and only its
        // input 1 is followed.
        if (child->GetOutputCount() > 1)
            for (int32_t o = 0; o < child->GetOutputCount(); ++o)
                if (const PlayablePort* out = child->GetOutputPort(o); out != nullptr && out->playable == node)
                {
                    childVisit.port = o;
                    break;
                }
        // Weights multiply through nodes that are not audio and start afresh below an audio node.
        // An audio parent's port of 0.5 leading to a non-audio node whose port is 0.4 gives the
        // audio child 0.2; directly below the audio parent it would get 0.5.
        childVisit.weight = audio != nullptr ? w : w * visit.weight;
        // The product runs on through single-input nodes, audio ones included: 0.5 followed by 0.8
        // gives 0.4. Below a node with two or more inputs it restarts from the child's weight.
        childVisit.chainWeight = inputs < 2 ? w * visit.chainWeight : childVisit.weight;
        // An audio node decides by its own input count alone, while a non-audio node with one
        // input hands down what it was told from above.
        childVisit.mixed = audio != nullptr ? inputs >= 2 : (inputs >= 2 || visit.mixed);
        childVisit.active = visit.active && child->GetPlayState() == kPlayStatePlaying;
        Traverse(visitor, childVisit);
    }
    if (audio != nullptr && visitor.after != nullptr)
        visitor.after(visit);
}

void AudioPlayable::AssignGroup(AudioPlayableVisit& visit)
{
    AudioPlayable& p = *FromPlayable(visit.node);
    AudioPlayable* q = visit.ancestor;
    AudioKit::System* system = visit.system;
    // The group to play into is the audio ancestor's, else the one the source prepares, else the
    // manager's group.
    AudioKit::ChannelGroup* target = q != nullptr ? q->GetChannelGroup() : nullptr;
    if (target == nullptr && visit.source != nullptr)
        target = visit.source->PrepareOutputGroup();
    if (target == nullptr)
        if (AudioManager* manager = GetAudioManagerIfExists())
            target = manager->GetChannelGroupNoFXUseVolume();
    if (q != nullptr)
        q->m_MixesChildren = visit.mixed;
    // After a kit restart the node reads as having no group and owning none, so it is treated like
    // a new one.
    AudioKit::ChannelGroup* own = p.GetChannelGroup();
    const bool owns = p.OwnsGroup();
    if (visit.mixed && !owns)
    {
        // The group it played into before hears it no more until the refresh moved its channel.
        SetGroupOutputMix(own, 0.0f);
        AudioKit::ChannelGroup* made = nullptr;
        if (!AUDIO_PLAYABLE_CHECK(system->createChannelGroup("AudioPlayable Group", &made), "system->createChannelGroup(\"AudioPlayable Group\", &m_ChannelGroup)"))
            return;
        if (target != nullptr)
            AUDIO_PLAYABLE_CHECK(target->addGroup(made), "targetGroup->addGroup(m_ChannelGroup)");
        p.SetChannelGroup(made, true);
        // The new group stays silent until ApplyWeights runs with restoreMix set, by which time
        // the refresh has moved the node's sound into it.
        SetGroupOutputMix(made, 0.0f);
        AUDIO_PLAYABLE_CHECK(made->setUserData(kChannelGroupRefreshRequired), "m_ChannelGroup->setUserData(CHANNELGROUP_REFRESH_REQUIRED)");
    }
    else if (visit.mixed)
    {
        AudioKit::ChannelGroup* parent = nullptr;
        // A node that keeps its own group needs no refresh; the group is only hung under the new
        // target when its parent differs.
        if (AUDIO_PLAYABLE_CHECK(own->getParentGroup(&parent), "m_ChannelGroup->getParentGroup(&parent)") && parent != target && target != nullptr)
            AUDIO_PLAYABLE_CHECK(target->addGroup(own), "targetGroup->addGroup(m_ChannelGroup)");
    }
    else if (owns)
    {
        // The node no longer needs a group of its own but may still have sound in it, so the group
        // is silenced and queued, and the caller releases it after the refresh.
        SetGroupOutputMix(own, 0.0f);
        if (visit.discard != nullptr)
            visit.discard->push_back(own);
        p.SetChannelGroup(target, false);
        SetGroupOutputMix(target, 0.0f);
        if (target != nullptr)
            AUDIO_PLAYABLE_CHECK(target->setUserData(kChannelGroupRefreshRequired), "targetGroup->setUserData(CHANNELGROUP_REFRESH_REQUIRED)");
    }
    else if (own != target)
    {
        SetGroupOutputMix(own, 0.0f);
        p.SetChannelGroup(target, false);
        SetGroupOutputMix(target, 0.0f);
        if (target != nullptr)
            AUDIO_PLAYABLE_CHECK(target->setUserData(kChannelGroupRefreshRequired), "targetGroup->setUserData(CHANNELGROUP_REFRESH_REQUIRED)");
    }
}

void AudioPlayable::ApplyGroupRefresh(AudioPlayableVisit& visit)
{
    AudioPlayable& p = *FromPlayable(visit.node);
    AudioKit::ChannelGroup* group = p.GetChannelGroup();
    if (group == nullptr)
        return;
    void* mark = nullptr;
    // An unmarked group has kept its members, so the node's channel or unit stays where it is.
    if (!AUDIO_PLAYABLE_CHECK(group->getUserData(&mark), "m_ChannelGroup->getUserData(&userData)") || mark != kChannelGroupRefreshRequired)
        return;
    p.OnGroupRefresh(*visit.system);
    // The connection found before the refresh may no longer hold once the unit has moved, so it is
    // dropped and looked up again in the next walk.
    p.ReleaseOutputConnection();
    // A group an ancestor owns is cleared by that ancestor, after all its children refreshed.
    if (p.OwnsGroup())
        AUDIO_PLAYABLE_CHECK(group->setUserData(kChannelGroupRefreshCleared), "m_ChannelGroup->setUserData(CHANNELGROUP_REFRESH_CLEARED)");
}

void AudioPlayable::ApplyWeights(AudioPlayableVisit& visit)
{
    AudioPlayable& p = *FromPlayable(visit.node);
    p.ApplyWeight(visit.weight);
    AudioKit::ChannelGroup* group = p.GetChannelGroup();
    if (group == nullptr)
        return;
    if (p.MixesChildren())
        AUDIO_PLAYABLE_CHECK(group->setAudibilityFactor(visit.chainWeight), "m_ChannelGroup->setAudibilityFactor(visit.chainWeight)");
    // Only the walk after a refresh undoes the silencing, and only an owner does it for its group.
    if (visit.restoreMix && p.OwnsGroup())
        SetGroupOutputMix(group, 1.0f);
}

void AudioPlayable::AcquireOutputConnectionOf(AudioPlayableVisit& visit)
{
    FromPlayable(visit.node)->AcquireOutputConnection(*visit.system);
}

void AudioPlayable::ApplyOf(AudioPlayableVisit& visit)
{
    FromPlayable(visit.node)->OnApply(*visit.system, visit.source, visit.active, visit.samplePosition, visit.sampleRate);
}

void AudioPlayable::DetachFromGroupOf(AudioPlayableVisit& visit)
{
    FromPlayable(visit.node)->DetachFromGroup(*visit.system);
}

void AudioPlayable::ReleaseOwnedGroup(AudioPlayableVisit& visit)
{
    AudioPlayable& p = *FromPlayable(visit.node);
    // This runs on the way up, so the nodes below have already detached from the group when it is
    // released.
    if (AudioKit::ChannelGroup* group = p.GetChannelGroup(); group != nullptr && p.m_OwnsGroup)
        AUDIO_PLAYABLE_CHECK(group->release(), "m_ChannelGroup->release()");
    p.SetChannelGroup(nullptr, false);
    p.m_MixesChildren = false;
}

void AudioPlayable::ClearOutputConnection(int32_t index)
{
    Playable::ClearOutputConnection(index);
    AudioKit::System* system = AudioPlayableKit();
    // Group and ownership are read before the walk, because ReleaseOwnedGroup resets both.
    AudioKit::ChannelGroup* group = GetChannelGroup();
    const bool owned = OwnsGroup();
    SetGroupOutputMix(group, 0.0f);
    if (system != nullptr)
    {
        AudioPlayableVisit visit;
        visit.system = system;
        visit.node = this;
        Traverse(AudioPlayableVisitor{&DetachFromGroupOf, &ReleaseOwnedGroup}, visit);
    }
    else
    {
        // With no kit running there is nothing to detach or release, so the node just forgets its
        // group.
        SetChannelGroup(nullptr, false);
        m_MixesChildren = false;
    }
    // A group an ancestor owns plays on for the ancestor's other inputs.
    if (!owned)
        SetGroupOutputMix(group, 1.0f);
}

void AudioPlayable::Destroy()
{
    // GetChannelGroup is null for a group of an earlier kit, so such a group is not released a
    // second time.
    if (AudioKit::ChannelGroup* group = GetChannelGroup(); group != nullptr && m_OwnsGroup)
        AUDIO_PLAYABLE_CHECK(group->release(), "m_ChannelGroup->release()");
    SetChannelGroup(nullptr, false);
    m_MixesChildren = false;
    Playable::Destroy();
}
