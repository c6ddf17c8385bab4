/*
 * Ties a director output to an Animator, whose list of bound outputs keeps copies of the output's
 * source and port. Changing source, port or target therefore unbinds, changes and binds again, so
 * the entry is made afresh. An output lacking a source or target stays unlisted but still requests
 * both passes.
 */
#include "Runtime/Animation/Animator/AnimationPlayableOutput.h"
#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/Animator/AnimatorPasses.h"
#include "Runtime/Animation/Director/Playable.h"
#include "Runtime/Animation/Director/PlayableGraph.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"

AnimatorPassStages StagesForUpdateMode(int32_t updateMode, bool worldPlaying)
{
    // This test comes first, so physics updates in a world that is not playing give {2, 5}, not
    // {0, 1}.
    if (!worldPlaying)
        return {2, 5};
    if (updateMode == kAnimatorUpdateAnimatePhysics)
        return {0, 1};
    return {3, 4};
}

AnimationPlayableOutput::~AnimationPlayableOutput()
{
    Unbind();
}

AnimationPlayableOutput* AnimationPlayableOutput::Create(PlayableGraph& graph, const char* name)
{
    AnimationPlayableOutput* output = VELMO_NEW(AnimationPlayableOutput, kMemDirector)(OutputNameHash(name), graph);
    graph.LinkOutput(*output);
    return output;
}

ScriptClass AnimationPlayableOutput::GetScriptClass() const
{
    PlayableScriptHost* host = GetPlayableScriptHost();
    return host != nullptr ? host->CoreClass(kCoreClassAnimationPlayableOutput) : nullptr;
}

bool AnimationPlayableOutput::IsOfType(ScriptClass klass) const
{
    return klass == GetScriptClass() || PlayableOutput::IsOfType(klass);
}

void AnimationPlayableOutput::CollectStageCallbacks(dynamic_array<StageCallbackRequest>& requests)
{
    const AnimatorPassStages stages =
        StagesForUpdateMode(m_Target != nullptr ? m_Target->GetUpdateMode() : kAnimatorUpdateNormal, IsPlayingFlag());
    requests.push_back(StageCallbackRequest{&AnimatorPreparePass, stages.prepare});
    requests.push_back(StageCallbackRequest{&AnimatorWritePass, stages.write});
}

void AnimationPlayableOutput::Unbind()
{
    // Leaving the list also makes the Animator give up its owned controller playable when that is
    // the entry's source.
    if (GetSourceHandle().node != nullptr && m_Target != nullptr)
        m_Target->RemoveBoundOutput(this);
}

void AnimationPlayableOutput::Bind()
{
    if (GetSourcePlayable() != nullptr && m_Target != nullptr)
        m_Target->AddBoundOutput(this);
}

bool AnimationPlayableOutput::SetSourcePlayable(Playable* playable)
{
    Unbind();
    const bool result = PlayableOutput::SetSourcePlayable(playable);
    // Runs even when the base call returned false, since the entry is already gone.
    Bind();
    return result;
}

void AnimationPlayableOutput::OnTargetDestroyed(void* object)
{
    if (object != m_Target)
        return;
    // Unbind reaches the Animator through m_Target, so the pointer is cleared afterwards.
    Unbind();
    m_Target = nullptr;
}

void AnimationPlayableOutput::SetSourceInputPort(int32_t port)
{
    // AddBoundOutput ignores an output already listed, so without this the entry would keep the
    // old port.
    Unbind();
    PlayableOutput::SetSourceInputPort(port);
    Bind();
}

void AnimationPlayableOutput::OnTopologyChanged()
{
    if (m_Target != nullptr)
        m_Target->OnBoundSourceChanged(GetSourcePlayable(), GetSourceInputPort());
}

void AnimationPlayableOutput::SetTarget(Animator* animator)
{
    // Must run while m_Target is still the old Animator, or that one's list would keep this
    // output.
    Unbind();
    m_Target = animator;
    Bind();
}
