// The output that plays a playable tree's sound: after the frame's traversals (stage 5) it maps the tree onto kit
// channel groups under its target AudioSource (or the audio manager's "NoFX_UseVol" without one), refreshing the
// mapping when the tree or the target changed, and applies weights, pauses and the clips' scheduling.
#pragma once
#include "Runtime/Animation/Director/PlayableOutput.h"
#include "Runtime/BaseClasses/PPtr.h"

class AudioSource;

class AudioPlayableOutput final : public PlayableOutput
{
public:
    using PlayableOutput::PlayableOutput;
    static AudioPlayableOutput* Create(PlayableGraph& graph, const char* name);

    ScriptClass GetScriptClass() const override;
    bool IsOfType(ScriptClass klass) const override;
    int32_t GetDataType() const override { return 1; }
    void CollectStageCallbacks(dynamic_array<StageCallbackRequest>& requests) override;
    void OnTopologyChanged() override { m_RefreshRequired = true; }
    void OnPreTraversal(DirectorFrameInfo& info) override;

    void SetTarget(AudioSource* source);
    // A target by instance id (0 for none); it resolves when the output is applied.
    void SetTargetInstanceID(int32_t instanceID);
    AudioSource* GetTarget() const;
    bool IsRefreshRequired() const { return m_RefreshRequired; }
    uint64_t GetSamplePosition() const { return m_SamplePosition; }
    int32_t GetSampleRate() const { return m_SampleRate; }

    // The stage-5 callback for every audio output of the stage.
    static void OnApplyFMOD(const dynamic_array<PlayableOutput*>& outputs);

private:
    void Apply();

    PPtr<AudioSource> m_Target;
    bool m_RefreshRequired = true;
    uint64_t m_SamplePosition = 0;
    int32_t m_SampleRate = 0;
    // The kit the tree was mapped onto; a restarted kit freed every group, so the tree is mapped again.
    uint32_t m_KitGeneration = 0;
};
