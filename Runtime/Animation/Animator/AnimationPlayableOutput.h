// The output that feeds an Animator: its source tree is what the Animator evaluates, and it files the Animator's
// prepare and write passes with the director at stages set by the Animator's update mode and by whether the world
// is playing. Every change of target, source or port is bracketed by leaving and rejoining the target's bound outputs,
// so the Animator rebinds.
#pragma once
#include "Runtime/Animation/Director/PlayableOutput.h"

class Animator;

class AnimationPlayableOutput final : public PlayableOutput
{
public:
    using PlayableOutput::PlayableOutput;
    ~AnimationPlayableOutput() override;
    static AnimationPlayableOutput* Create(PlayableGraph& graph, const char* name);

    ScriptClass GetScriptClass() const override;
    bool IsOfType(ScriptClass klass) const override;
    int32_t GetDataType() const override { return 0; }
    void CollectStageCallbacks(dynamic_array<StageCallbackRequest>& requests) override;
    bool SetSourcePlayable(Playable* playable) override;
    void OnTargetDestroyed(void* object) override;
    void SetSourceInputPort(int32_t port) override;
    void OnTopologyChanged() override;
    void OnDestroy() override { Unbind(); }

    Animator* GetTarget() const { return m_Target; }
    void SetTarget(Animator* animator);

private:
    void Unbind();
    void Bind();

    Animator* m_Target = nullptr;
};

// The stages of the two passes for an update mode: {prepare, write}.
struct AnimatorPassStages
{
    int32_t prepare;
    int32_t write;
};
AnimatorPassStages StagesForUpdateMode(int32_t updateMode, bool worldPlaying);
