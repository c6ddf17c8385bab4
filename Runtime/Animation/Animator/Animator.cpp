#include "Runtime/Animation/Animator/Animator.h"
#include <cstdio>
#include <cstring>
#include "Runtime/Animation/Animator/AnimationPlayableOutput.h"
#include "Runtime/Animation/Animator/AnimatorAvatar.h"
#include "Runtime/Animation/Animator/AnimatorBoundValues.h"
#include "Runtime/Animation/Animator/AnimatorClassHooks.h"
#include "Runtime/Animation/Director/DirectorManager.h"
#include "Runtime/Animation/Playables/AnimatorControllerPlayable.h"
#include "Runtime/Animation/Director/Playable.h"
#include "Runtime/Animation/Director/PlayableGraph.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Foundation/Utilities/CRC32Table.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Serialize/TransferMacros.h"

VELMO_DEFINE_NATIVE_CLASS(Animator, 95, &ProduceNativeObject<Animator>, &InitializeAnimatorClass, nullptr, &CleanupAnimatorClass)

namespace
{
constexpr uint32_t kBoolMeta = 0x800000;

// A reference to a class this system does not register: stored and remapped like any PPtr, under its own type name.
template<class TransferFunction>
void TransferUnregisteredReference(TransferFunction& transfer, const char* name, const char* typeName, int32_t& instanceID)
{
    if (transfer.BeginField(name, typeName, &instanceID, 0) != 0)
        transfer.TransferInstanceID(instanceID);
    transfer.EndField();
}

bool ValidUpdateMode(int32_t mode)
{
    return mode >= kAnimatorUpdateNormal && mode <= kAnimatorUpdateUnscaledTime;
}

bool ValidCullingMode(int32_t mode)
{
    return mode >= kCullingNone && mode <= kCullingComplete;
}
}  // namespace

Animator::Animator(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode), m_BoundOutputs(kMemDynamicArray) {}

Animator::~Animator()
{
    ReleaseValues();
    ReleaseAvatarRecords();
    ReleaseAvatarMemory();
    if (!m_GraphsReleased)
        DestroyGraph();
}

void Animator::BindValues()
{
    ReleaseValues();
    // Without the hierarchy the skeleton nodes take their values through the avatar's node table (bound with them).
    m_Values = BuildAnimatorBoundValues(*this);
    m_ValuesDirty = false;
}

void Animator::ReleaseValues()
{
    ReleaseAnimatorBoundValues(m_Values);
    m_Values = nullptr;
    m_ValuesDirty = true;
}

template<class TransferFunction>
void Animator::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(3);
    Behaviour::Transfer(transfer);
    TransferUnregisteredReference(transfer, "m_Avatar", "PPtr<Avatar>", m_Avatar);
    TransferUnregisteredReference(transfer, "m_Controller", "PPtr<RuntimeAnimatorController>", m_Controller);
    TransferField(transfer, "m_CullingMode", m_CullingMode);
    TransferField(transfer, "m_UpdateMode", m_UpdateMode);
    TransferField(transfer, "m_ApplyRootMotion", m_ApplyRootMotion, kBoolMeta);
    TransferField(transfer, "m_LinearVelocityBlending", m_LinearVelocityBlending, kBoolMeta);
    if constexpr (TransferFunction::kReadsByName)
        if (transfer.IsStoredVersionAtMost(2))
        {
            // The older form stored a physics flag in place of the update mode.
            uint8_t animatePhysics = 0;
            TransferField(transfer, "m_AnimatePhysics", animatePhysics);
            m_UpdateMode = animatePhysics != 0 ? kAnimatorUpdateAnimatePhysics : kAnimatorUpdateNormal;
        }
    transfer.Align();
    TransferField(transfer, "m_HasTransformHierarchy", m_HasTransformHierarchy, kBoolMeta);
    TransferField(transfer, "m_AllowConstantClipSamplingOptimization", m_AllowConstantClipSamplingOptimization, kBoolMeta);
    transfer.Align();
    if constexpr (TransferFunction::kIsReading)
    {
        // Stored values outside the enums fall back to the defaults, so the stage table and culling always apply.
        if (!ValidUpdateMode(m_UpdateMode))
            m_UpdateMode = kAnimatorUpdateNormal;
        if (!ValidCullingMode(m_CullingMode))
            m_CullingMode = kCullingNone;
    }
}

VELMO_IMPLEMENT_OBJECT_TRANSFERS(Animator)

void Animator::RestoreDefaults()
{
    m_CullingMode = kCullingNone;
    m_UpdateMode = kAnimatorUpdateNormal;
    m_ApplyRootMotion = 0;
    m_HasTransformHierarchy = 1;
}

void Animator::SetCullingMode(int32_t mode)
{
    m_CullingMode = ValidCullingMode(mode) ? mode : kCullingNone;
    SetupCulling();
}

void Animator::SetUpdateMode(int32_t mode)
{
    m_UpdateMode = ValidUpdateMode(mode) ? mode : kAnimatorUpdateNormal;
    ApplyGraphStage();
}

PlayableGraph* Animator::OwnGraph() const
{
    // The handle's node lives with the director: without it there is no graph to reach.
    return DirectorManager::Instance() != nullptr ? static_cast<PlayableGraph*>(m_Graph.Target()) : nullptr;
}

bool Animator::IsActiveInHierarchy() const
{
    GameObject* go = GetGameObject();
    return go != nullptr && go->ComputeActiveInHierarchy();
}

void Animator::PostLoad(int mode)
{
    Behaviour::PostLoad(mode);
    Rebind();
}

void Animator::Rebind()
{
    if ((m_GuardFlags & kAnimatorGuardWriting) != 0)
        return;
    BindAll();
    SetupCulling();
}

void Animator::CreateGraph()
{
    DirectorManager* director = DirectorManager::Instance();
    if (director == nullptr || m_Graph.IsValid())
        return;
    PlayableGraph* graph = director->CreateGraph();
    AnimationPlayableOutput* output = AnimationPlayableOutput::Create(*graph, "AnimatorOuput");
    output->SetTarget(this);
    PlayableGraph::SetUpdateMode(*graph, m_UpdateMode == kAnimatorUpdateUnscaledTime ? kUpdateUnscaledGameTime : kUpdateGameTime);
    m_Graph = PlayableGraph::GetHandle(*graph);
    m_Output = output->GetHandle();
    ApplyGraphStage();
}

void Animator::ApplyGraphStage()
{
    if (PlayableGraph* graph = OwnGraph())
        PlayableGraph::SetStage(*graph, m_UpdateMode == kAnimatorUpdateAnimatePhysics ? 0 : 3);
}

void Animator::DestroyGraph()
{
    // Without the director (torn down at shutdown) the handles' nodes are gone with it: forget them unread.
    if (DirectorManager::Instance() == nullptr)
    {
        m_BoundOutputs.clear_elements();
        m_Graph = PlayableGraphHandle();
        m_Output = PlayableOutputHandle();
        return;
    }
    // Every output that still targets this Animator forgets it before it goes: the bound ones, and those without a
    // source, which the Animator does not list but which read their target each frame. The list is emptied first,
    // so their unbinding finds nothing left to remove.
    m_BoundOutputs.clear_elements();
    DirectorManager& director = *DirectorManager::Instance();
    for (const DirectorList<PlayableGraph>* graphs : {&director.PlayingGraphs(), &director.IdleGraphs()})
        for (PlayableGraph* graph = graphs->first(); graph != nullptr; graph = graphs->NextOf(*graph))
            for (PlayableOutput* output = graph->GetOutputs().first(); output != nullptr; output = graph->GetOutputs().NextOf(*output))
                output->OnTargetDestroyed(this);
    if (m_Graph.IsValid())
        DirectorManager::Instance()->DestroyGraph(m_Graph);
    m_Graph = PlayableGraphHandle();
    m_Output = PlayableOutputHandle();
}

void Animator::BindAll()
{
    if ((m_GuardFlags & kAnimatorGuardWriting) != 0 || !IsActiveInHierarchy())
        return;
    ClearBindings();
    // An avatar (handed in or stored) binds with or without the hierarchy; otherwise, with the hierarchy kept, the
    // default avatar binds, and without it nothing.
    const AnimatorAvatarObject* avatarObject = GetAvatarObject();
    const bool avatar = avatarObject != nullptr && avatarObject->GetConstant() != nullptr;
    if (!m_HasTransformHierarchy && !avatar)
        return;
    m_AvatarBound = 1;
    CreateAvatarMemory();
    BindAvatarRecords();
    CreateGraph();
    CreateControllerPlayable();
    if (IsAddedToManager())
        if (PlayableGraph* graph = OwnGraph())
            PlayableGraph::Play(*graph);
}

void Animator::ClearBindings()
{
    if ((m_GuardFlags & kAnimatorGuardWriting) != 0)
        return;
    m_AvatarBound = 0;
    ReleaseValues();
    ReleaseAvatarRecords();
    ReleaseAvatarMemory();
    if (!IsAddedToManager())
        if (PlayableGraph* graph = OwnGraph())
        {
            PlayableGraph::Stop(*graph);
            DestroyControllerPlayable();
        }
    m_RecorderMode = kRecorderOff;
}

bool Animator::EnsureBound()
{
    if (!IsBound())
        BindAll();
    return IsBound();
}

void Animator::EnterUpdateLists()
{
    CreateGraph();
    if (IsBound())
        CreateControllerPlayable();
    if (PlayableGraph* graph = OwnGraph())
        PlayableGraph::Play(*graph);
}

void Animator::LeaveUpdateLists()
{
    if (PlayableGraph* graph = OwnGraph())
        PlayableGraph::Stop(*graph);
}

void Animator::OnDeactivated(int mode)
{
    Behaviour::OnDeactivated(mode);
    ClearBindings();
}

void Animator::ReleaseBeforeDestroy()
{
    ClearBindings();
    DestroyControllerPlayable();
    DestroyGraph();
    m_GraphsReleased = true;
}

void Animator::AddBoundOutput(AnimationPlayableOutput* output)
{
    if (output == nullptr)
        return;
    const PlayableOutputHandle handle = output->GetHandle();
    for (const BoundOutputEntry& entry : m_BoundOutputs)
        if (entry.output == handle)
            return;
    m_BoundOutputs.push_back(BoundOutputEntry{handle, output->GetSourceHandle(), output->GetSourceInputPort()});
    m_ValuesDirty = true;
    UpdateSourcePlayStates();
    // Sub-machine messages are sent while the machines run, before this Animator's passes: its controllers know it.
    AdoptControllerPlayables();
}

void Animator::RemoveBoundOutput(AnimationPlayableOutput* output)
{
    if (output == nullptr)
        return;
    const PlayableOutputHandle handle = output->GetHandle();
    for (size_t i = 0; i < m_BoundOutputs.size(); ++i)
        if (m_BoundOutputs[i].output == handle)
        {
            // The owned controller playable stays in the graph, no longer owned; a recording needs it.
            if (m_OwnedController.IsValid() && m_BoundOutputs[i].source == m_OwnedController)
            {
                m_OwnedController = PlayableHandle();
                m_RecorderMode = kRecorderOff;
            }
            m_BoundOutputs.erase(m_BoundOutputs.begin() + i);
            m_ValuesDirty = true;
            return;
        }
}

void Animator::OnBoundSourceChanged(Playable*, int32_t)
{
    // Another tree brings other clips: the values are built again before the next evaluation. The source's play
    // state follows the culling.
    m_ValuesDirty = true;
    if (IsActiveInHierarchy())
        UpdateSourcePlayStates();
    AdoptControllerPlayables();
}

Playable* Animator::RootPlayableOf(const BoundOutputEntry& entry)
{
    Playable* p = static_cast<Playable*>(entry.source.Target());
    while (p != nullptr && !p->IsDestroyed() && p->GetDataType() != kPlayableDataAnimation)
        p = p->GetInput(entry.sourceInputPort);
    return p != nullptr && !p->IsDestroyed() ? p : nullptr;
}

void Animator::SetupCulling()
{
    if (!IsActiveInHierarchy())
        return;
    // No renderer reports its visibility to an Animator here: without one, an Animator that culls is invisible.
    SetVisible(m_CullingMode == kCullingNone);
}

void Animator::SetVisible(bool visible)
{
    m_Visible = visible ? 1 : 0;
    UpdateSourcePlayStates();
}

void Animator::UpdateSourcePlayStates()
{
    const int32_t state = (m_Visible == 0 && m_CullingMode == kCullingComplete) ? kPlayStatePaused : kPlayStatePlaying;
    for (const BoundOutputEntry& entry : m_BoundOutputs)
        if (PlayableOutput* output = static_cast<PlayableOutput*>(entry.output.Target()))
            if (Playable* source = output->GetSourcePlayable())
                source->SetPlayState(state);
}

void Animator::CollectControllerPlayables(dynamic_array<AnimatorControllerPlayable*>& out) const
{
    out.clear_elements();
    for (const BoundOutputEntry& entry : m_BoundOutputs)
        if (Playable* root = RootPlayableOf(entry))
            if (auto* animation = AsAnimationPlayable(root))
                animation->CollectControllerPlayables(out);
}

int32_t Animator::SetTriggerValue(int32_t id, bool value)
{
    if (m_BoundOutputs.empty())
        return kParameterNoBoundOutput;
    dynamic_array<AnimatorControllerPlayable*> controllers(kMemTempAlloc);
    CollectControllerPlayables(controllers);
    int32_t status = kParameterNoController;
    for (AnimatorControllerPlayable* controller : controllers)
        status |= value ? controller->SetTrigger(uint32_t(id)) : controller->ResetTrigger(uint32_t(id));
    return status;
}

int32_t Animator::SetTrigger(int32_t id)
{
    return SetTriggerValue(id, true);
}

int32_t Animator::ResetTrigger(int32_t id)
{
    return SetTriggerValue(id, false);
}

int32_t Animator::GetControllerPlayableCount() const
{
    dynamic_array<AnimatorControllerPlayable*> controllers(kMemTempAlloc);
    CollectControllerPlayables(controllers);
    return int32_t(controllers.size());
}

int32_t Animator::StringToHash(const char* name)
{
    if (name == nullptr)
        return 0;
    return static_cast<int32_t>(CRC32Table::Of(name, std::strlen(name)));
}

const char* Animator::StatusText(int32_t status, const char* name, char* buffer, size_t size)
{
    const char* format = nullptr;
    if (status == kParameterControlledByCurve)
        format = "Parameter '%s' is controlled by a curve.";
    else if (status == kParameterDoesNotExist)
        format = "Parameter '%s' does not exist.";
    else if (status == kParameterTypeMismatch)
        format = "Parameter type '%s' does not match.";
    if (format == nullptr || size == 0)
        return "";
    std::snprintf(buffer, size, format, name != nullptr ? name : "");
    return buffer;
}
