// The audio side of a playable graph: the base of the clip and mixer playables, the walk over a tree of them that
// the audio output makes once per frame, and the passes that give nodes kit channel groups, refresh them and apply
// their weights. A node gets a group of its own ("AudioPlayable Group") only where its parent mixes two or more
// inputs; otherwise it plays into its nearest audio ancestor's group.
#pragma once
#include <cstdint>
#include "Platform/AudioKit/AudioKitSystem.h"
#include "Runtime/Animation/Director/Playable.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"

class AudioPlayable;
class AudioSource;

// The marks a group's user data carries between the group assignment and its refresh.
inline void* const kChannelGroupRefreshCleared = nullptr;
inline void* const kChannelGroupRefreshRequired = reinterpret_cast<void*>(uintptr_t(1));

// One visited node; each child gets a copy with its own values.
struct AudioPlayableVisit
{
    AudioSource* source = nullptr;
    AudioKit::System* system = nullptr;
    Playable* node = nullptr;
    AudioPlayable* ancestor = nullptr;
    // -1: every input; else the one input to visit.
    int32_t port = -1;
    // The port weight relative to the nearest audio ancestor, and the product through single-input nodes.
    float weight = 1.0f;
    float chainWeight = 1.0f;
    bool mixed = true;
    bool restoreMix = true;
    bool active = false;
    uint64_t samplePosition = 0;
    int32_t sampleRate = 0;
    dynamic_array<AudioKit::ChannelGroup*>* discard = nullptr;
};

struct AudioPlayableVisitor
{
    void (*before)(AudioPlayableVisit& visit) = nullptr;
    void (*after)(AudioPlayableVisit& visit) = nullptr;
};

class AudioPlayable : public Playable
{
public:
    explicit AudioPlayable(ScriptClass klass = nullptr);

    bool IsThreadSafe() const override { return true; }
    bool IsOfType(ScriptClass klass) const override;
    void Destroy() override;
    void ClearOutputConnection(int32_t index) override;

    // The audio operations the output's passes call, on the main thread.
    virtual void OnGroupRefresh(AudioKit::System&) {}
    virtual void OnApply(AudioKit::System&, AudioSource*, bool /*active*/, uint64_t /*samplePosition*/, int32_t /*sampleRate*/) {}
    virtual void AcquireOutputConnection(AudioKit::System&) {}
    virtual void ReleaseOutputConnection() {}
    virtual void DetachFromGroup(AudioKit::System&) {}
    virtual void ApplyWeight(float) {}

    // The node as an audio playable, or null for a node of another data type.
    static AudioPlayable* FromPlayable(Playable* playable);
    static void Traverse(const AudioPlayableVisitor& visitor, AudioPlayableVisit& visit);
    // Pass 1's before and after functions, and the weights of passes 2 and 3.
    static void AssignGroup(AudioPlayableVisit& visit);
    static void ApplyGroupRefresh(AudioPlayableVisit& visit);
    static void ApplyWeights(AudioPlayableVisit& visit);
    static void AcquireOutputConnectionOf(AudioPlayableVisit& visit);
    static void ApplyOf(AudioPlayableVisit& visit);
    // The mix of the connection from the group's head to its parent.
    static void SetGroupOutputMix(AudioKit::ChannelGroup* group, float mix);

    // The group while the kit it was made in runs, else null (the kit's restart freed it).
    AudioKit::ChannelGroup* GetChannelGroup() const;
    bool OwnsGroup() const { return m_OwnsGroup && GetChannelGroup() != nullptr; }
    bool MixesChildren() const { return m_MixesChildren; }

protected:
    // The kit generation the node's kit objects belong to; a node meeting a newer kit forgets them.
    bool KitIsCurrent() const;
    void SetChannelGroup(AudioKit::ChannelGroup* group, bool owns);

private:
    static void DetachFromGroupOf(AudioPlayableVisit& visit);
    static void ReleaseOwnedGroup(AudioPlayableVisit& visit);

    AudioKit::ChannelGroup* m_ChannelGroup = nullptr;
    uint32_t m_KitGeneration = 0;
    bool m_OwnsGroup = false;
    bool m_MixesChildren = false;
};

// The audio manager's kit while it runs, else null.
AudioKit::System* AudioPlayableKit();
uint32_t AudioPlayableKitGeneration();
