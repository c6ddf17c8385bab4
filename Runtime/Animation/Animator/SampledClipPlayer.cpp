/*
 * Compiles the stored curves into a clip constant and plays it through a private playable graph on
 * the Animator of the same game object. PostLoad and the successful setters go through Recompile,
 * which stops the graph, compiles, and starts it again if the component is in the update lists.
 * Entering and leaving those lists only start and stop the graph. The graph and clip handles are
 * set and cleared together.
 */
#include "Runtime/Animation/Animator/SampledClipPlayer.h"

#include <cmath>
#include "Runtime/Animation/Animator/AnimationPlayableOutput.h"
#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/Director/DirectorManager.h"
#include "Runtime/Animation/Director/PlayableGraph.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Serialize/TransferMacros.h"

VELMO_DEFINE_NATIVE_CLASS(SampledClipPlayer, 1203, &ProduceNativeObject<SampledClipPlayer>, nullptr, nullptr, nullptr)


SampledClipPlayer::SampledClipPlayer(MemoryLabel label, ObjectCreationMode mode)
    : Behaviour(label, mode)
{
}

SampledClipPlayer::~SampledClipPlayer()
{
    // The clip playable holds a pointer to this object, so the graph must go first. After
    // ReleaseBeforeDestroy the handles are already reset and no graph is destroyed here.
    StopGraph();
}

template<class TransferFunction>
void SampledClipPlayer::Transfer(TransferFunction& transfer)
{
    Behaviour::Transfer(transfer);
    m_Curves.TransferFields(transfer);
    transfer.Align();
}

VELMO_IMPLEMENT_OBJECT_TRANSFERS(SampledClipPlayer)

void SampledClipPlayer::PostLoad(int mode)
{
    // Compiled ahead of the base call, so that a StartGraph reached from there already finds the
    // constant.
    Recompile();
    Behaviour::PostLoad(mode);
}

void SampledClipPlayer::ReleaseBeforeDestroy()
{
    StopGraph();
    Behaviour::ReleaseBeforeDestroy();
}

bool SampledClipPlayer::SetCurves(const dynamic_array<uint32_t>& pathHashes, const dynamic_array<uint32_t>& attributes,
                                  const dynamic_array<float>& samples, float sampleRate, bool loop)
{
    // Built aside and checked first: a refused set leaves both m_Curves and the playing graph
    // untouched.
    SampledCurves curves;
    curves.pathHashes = pathHashes;
    curves.attributes = attributes;
    curves.samples = samples;
    curves.sampleRate = sampleRate;
    curves.loop = loop ? 1 : 0;
    if (!SampledCurvesFit(curves))
        return false;
    m_Curves = curves;
    Recompile();
    return true;
}

bool SampledClipPlayer::SetSampleRate(float sampleRate)
{
    // The negated comparison refuses NaN as well as 0 and negative rates, since NaN > 0 is false;
    // isfinite then refuses infinity.
    if (!(sampleRate > 0.0f) || !std::isfinite(sampleRate))
        return false;
    m_Curves.sampleRate = sampleRate;
    Recompile();
    return true;
}

// Even an unchanged value rebuilds the graph while playing, so a handle taken earlier from
// GetClipPlayable becomes stale.
void SampledClipPlayer::SetLoop(bool loop)
{
    m_Curves.loop = loop ? 1 : 0;
    Recompile();
}

void SampledClipPlayer::Recompile()
{
    // A playing graph points at the old constant: it goes first, and a component in the update lists plays the new.
    StopGraph();
    Compile();
    if (IsAddedToManager())
        StartGraph();
}

void SampledClipPlayer::Compile()
{
    if (!m_Compiled.Compile(m_Curves))
        VELMO_LOG_ERROR_OBJECT("SampledClipPlayer: its stored curves do not fit together (a path and an attribute of 1, "
                               "3, 4 or 5 per curve, at most one 5, three samples per curve and frame, a positive "
                               "sample rate); it plays nothing",
                               GetInstanceID());
}

void SampledClipPlayer::EnterUpdateLists()
{
    StartGraph();
}

void SampledClipPlayer::LeaveUpdateLists()
{
    StopGraph();
}

void SampledClipPlayer::StartGraph()
{
    DirectorManager* director = DirectorManager::Instance();
    GameObject* go = GetGameObject();
    Animator* animator = go != nullptr ? go->FindComponent<Animator>() : nullptr;
    // A valid m_Graph makes a second start do nothing, so one component never owns two graphs.
    if (director == nullptr || m_Graph.IsValid() || m_Compiled.GetConstant() == nullptr || animator == nullptr)
        return;
    PlayableGraph* graph = director->CreateGraph();
    AnimationClipPlayable* clip = CreateAnimationPlayable<AnimationClipPlayable>(*graph);
    // The component is itself the clip object: length, looping, constant and bindings are answered
    // by its overrides.
    clip->SetClip(this);
    AnimationPlayableOutput* output = AnimationPlayableOutput::Create(*graph, "SampledClipPlayer");
    output->SetSourcePlayable(clip);
    output->SetTarget(animator);
    m_Graph = PlayableGraph::GetHandle(*graph);
    m_Clip = clip->GetHandle();
    PlayableGraph::Play(*graph);
}

void SampledClipPlayer::StopGraph()
{
    DirectorManager* director = DirectorManager::Instance();
    // Without the director (torn down at shutdown) the handles' nodes went with it.
    if (director != nullptr && m_Graph.IsValid())
        director->DestroyGraph(m_Graph);
    m_Graph = PlayableGraphHandle();
    m_Clip = PlayableHandle();
}
