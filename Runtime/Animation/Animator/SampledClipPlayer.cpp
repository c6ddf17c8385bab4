#include "Runtime/Animation/Animator/SampledClipPlayer.h"

#include <cmath>
#include "Runtime/Animation/Animator/AnimationPlayableOutput.h"
#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/Director/DirectorManager.h"
#include "Runtime/Animation/Director/PlayableGraph.h"
#include "Runtime/Animation/Playables/SampledClipConstant.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Serialize/TransferMacros.h"

VELMO_DEFINE_NATIVE_CLASS(SampledClipPlayer, 1203, &ProduceNativeObject<SampledClipPlayer>, nullptr, nullptr, nullptr)

namespace
{
constexpr uint32_t kBoolMeta = 0x800000;
// Euler curves are read in the order the content builder writes rotations in (4, plus the binding's 10).
constexpr uint8_t kEulerCustomType = 14;

bool KnownAttribute(uint32_t attribute)
{
    return attribute == kCurvePosition || attribute == kCurveScale || attribute == kCurveEuler ||
           attribute == kSampledRootPosition;
}

// The clip's root curves are the human attributes 7 to 9 (position) and 10 to 13 (rotation, held at the identity).
constexpr int kRootAttribute = 7;
constexpr uint32_t kRootCurveCount = 7;

// Every curve has an attribute the player knows (three samples a frame each), the samples make whole frames, and the
// rate is a positive finite number.
bool CurvesFit(const dynamic_array<uint32_t>& pathHashes, const dynamic_array<uint32_t>& attributes,
               const dynamic_array<float>& samples, float sampleRate)
{
    if (pathHashes.empty() || pathHashes.size() != attributes.size() || !(sampleRate > 0.0f) || !std::isfinite(sampleRate))
        return false;
    size_t roots = 0;
    for (uint32_t attribute : attributes)
    {
        if (!KnownAttribute(attribute))
            return false;
        roots += attribute == kSampledRootPosition ? 1 : 0;
    }
    // One root: it has one place to be.
    if (roots > 1)
        return false;
    const size_t perFrame = pathHashes.size() * 3;
    return !samples.empty() && samples.size() % perFrame == 0 && samples.size() <= 0x7FFFFFFFu;
}
}  // namespace

SampledClipPlayer::SampledClipPlayer(MemoryLabel label, ObjectCreationMode mode)
    : Behaviour(label, mode), m_PathHashes(kMemAnimation), m_Attributes(kMemAnimation), m_Samples(kMemAnimation),
      m_Bindings(kMemAnimation)
{
}

SampledClipPlayer::~SampledClipPlayer()
{
    StopGraph();
    ReleaseConstant();
}

template<class TransferFunction>
void SampledClipPlayer::Transfer(TransferFunction& transfer)
{
    Behaviour::Transfer(transfer);
    TransferField(transfer, "m_PathHashes", m_PathHashes);
    TransferField(transfer, "m_Attributes", m_Attributes);
    TransferField(transfer, "m_Samples", m_Samples);
    TransferField(transfer, "m_SampleRate", m_SampleRate);
    TransferField(transfer, "m_Loop", m_Loop, kBoolMeta);
    transfer.Align();
}

VELMO_IMPLEMENT_OBJECT_TRANSFERS(SampledClipPlayer)

void SampledClipPlayer::PostLoad(int mode)
{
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
    if (!CurvesFit(pathHashes, attributes, samples, sampleRate))
        return false;
    m_PathHashes = pathHashes;
    m_Attributes = attributes;
    m_Samples = samples;
    m_SampleRate = sampleRate;
    m_Loop = loop ? 1 : 0;
    Recompile();
    return true;
}

bool SampledClipPlayer::SetSampleRate(float sampleRate)
{
    if (!(sampleRate > 0.0f) || !std::isfinite(sampleRate))
        return false;
    m_SampleRate = sampleRate;
    Recompile();
    return true;
}

void SampledClipPlayer::SetLoop(bool loop)
{
    m_Loop = loop ? 1 : 0;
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

void SampledClipPlayer::ReleaseConstant()
{
    m_Allocator.Deallocate(m_Constant);
    m_Constant = nullptr;
    m_Bindings.clear_elements();
}

void SampledClipPlayer::Compile()
{
    ReleaseConstant();
    if (m_PathHashes.empty() && m_Attributes.empty() && m_Samples.empty())
        return;
    if (!CurvesFit(m_PathHashes, m_Attributes, m_Samples, m_SampleRate))
    {
        VELMO_LOG_ERROR_OBJECT("SampledClipPlayer: its stored curves do not fit together (a path and an attribute of 1, "
                               "3, 4 or 5 per curve, at most one 5, three samples per curve and frame, a positive "
                               "sample rate); it plays nothing",
                               GetInstanceID());
        return;
    }
    // The bound curves first, in their order, then the root's: the curves a binding names precede those it does not.
    dynamic_array<uint32_t> bound(kMemTempAlloc);
    int32_t root = -1;
    for (size_t i = 0; i < m_Attributes.size(); ++i)
        if (m_Attributes[i] == kSampledRootPosition)
            root = int32_t(i);
        else
            bound.push_back(uint32_t(i));
    const uint32_t boundCurves = uint32_t(bound.size()) * 3;
    const uint32_t curveCount = boundCurves + (root >= 0 ? kRootCurveCount : 0);
    const size_t frames = m_Samples.size() / (m_PathHashes.size() * 3);
    dynamic_array<float> samples(kMemTempAlloc);
    samples.reserve(frames * curveCount);
    for (size_t f = 0; f < frames; ++f)
    {
        const float* frame = m_Samples.begin() + f * m_PathHashes.size() * 3;
        for (uint32_t i : bound)
            for (uint32_t k = 0; k < 3; ++k)
                samples.push_back(frame[i * 3 + k]);
        if (root >= 0)
        {
            for (int32_t k = 0; k < 3; ++k)
                samples.push_back(frame[root * 3 + k]);
            for (float q : {0.0f, 0.0f, 0.0f, 1.0f})
                samples.push_back(q);
        }
    }
    m_Constant = BuildSampledClipConstant(samples.begin(), uint32_t(samples.size()), curveCount, m_SampleRate,
                                          m_Loop != 0, m_Allocator);
    if (m_Constant == nullptr)
        return;
    if (root >= 0)
        for (uint32_t k = 0; k < kRootCurveCount; ++k)
            m_Constant->humanIndices[kRootAttribute + int(k)] = int32_t(boundCurves + k);
    for (uint32_t i : bound)
    {
        ClipCurveBinding binding;
        binding.pathHash = m_PathHashes[i];
        binding.attribute = m_Attributes[i];
        binding.customType = m_Attributes[i] == kCurveEuler ? kEulerCustomType : 0;
        m_Bindings.push_back(binding);
    }
}

double SampledClipPlayer::GetLength() const
{
    return m_Constant != nullptr ? double(m_Constant->stopTime - m_Constant->startTime) : 0.0;
}

const ClipCurveBinding* SampledClipPlayer::GetCurveBindings(int32_t& count) const
{
    count = int32_t(m_Bindings.size());
    return m_Bindings.empty() ? nullptr : m_Bindings.begin();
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
    if (director == nullptr || m_Graph.IsValid() || m_Constant == nullptr || animator == nullptr)
        return;
    PlayableGraph* graph = director->CreateGraph();
    AnimationClipPlayable* clip = CreateAnimationPlayable<AnimationClipPlayable>(*graph);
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
