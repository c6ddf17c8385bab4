/*
 * Turns a controller asset's stored bytes into a constant that can be played, and answers players'
 * questions about it through a view object. Loading and SetStored both end in Compile, which frees
 * the old constant, reads the bytes into a new one and keeps it only if its checks pass. Until
 * then GetControllerObject answers null, so a rejected controller is simply not playable. Players
 * hold the view, so they are made to forget it before the data behind it is replaced or destroyed.
 */
#include "Runtime/Animation/Animator/AnimatorController.h"

#include "Runtime/Animation/Animator/AnimationAssetRelease.h"
#include "Runtime/Animation/RecordMemory/RecordClone.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Serialize/TransferMacros.h"

VELMO_DEFINE_NATIVE_CLASS(RuntimeAnimatorController, 1231, &ProduceNothing, nullptr, nullptr, nullptr)
VELMO_DEFINE_NATIVE_CLASS(AnimatorController, 1232, &ProduceNativeObject<AnimatorController>, nullptr, nullptr, nullptr)

namespace
{
using namespace movrel;

// One number names both kinds of destination: below kJunctionBase it is a state index, from there
// on a junction index. So kJunctionBase + 2 fits only a machine with at least three junctions. The
// subtraction comes after the comparison, so it cannot wrap.
bool DestinationFits(uint32_t destination, const StateGraphConstant& machine)
{
    if (destination >= kJunctionBase)
        return destination - kJunctionBase < machine.m_Junctions.size();
    return destination < machine.m_States.size();
}

bool TransitionsFit(const TransitionList& transitions, const StateGraphConstant& machine)
{
    for (const RecordPointer<TransitionRuleConstant>& t : transitions)
        if (!DestinationFits(t.record->m_Destination, machine))
            return false;
    return true;
}

// Only leaves are checked, as a node with children has its clip index ignored here. A leaf may
// carry kNoClip; otherwise, with a clipCount of 3, indices 0 to 2 pass and 3 fails.
bool TreeFits(const BlendTreeConstant& tree, uint32_t clipCount)
{
    for (const RecordPointer<BlendTreeNodeConstant>& node : tree.nodes)
        if (node.record->children.size() == 0 && node.record->clipIndex != kNoClip && node.record->clipIndex >= clipCount)
            return false;
    return true;
}
}  // namespace

// Stops at the first fault and leaves `fault` untouched on success, which is why Compile can start
// it at null and test it afterwards. Record pointers are followed without a null check, so the
// constant must already have passed ControllerConstantIsSound.
bool ControllerIndicesFit(const ControllerConstant& constant, uint32_t clipCount, const char*& fault)
{
    for (const RecordPointer<StateGraphConstant>& entry : constant.m_StateMachineArray)
    {
        const StateGraphConstant& machine = *entry.record;
        if (machine.m_States.size() == 0 || machine.m_DefaultStateIndex >= machine.m_States.size())
        {
            fault = "a state machine's default state is not one of its states";
            return false;
        }
        if (!TransitionsFit(machine.m_AnyStateTransitions, machine))
        {
            fault = "a transition leads to no state or junction";
            return false;
        }
        for (const RecordPointer<JunctionConstant>& junction : machine.m_Junctions)
            for (const RecordPointer<JunctionTransitionConstant>& t : junction.record->m_Transitions)
                if (!DestinationFits(t.record->m_Destination, machine))
                {
                    fault = "a junction leads to no state or junction";
                    return false;
                }
        for (const RecordPointer<StateConstant>& state : machine.m_States)
        {
            if (!TransitionsFit(state.record->m_Transitions, machine))
            {
                fault = "a transition leads to no state or junction";
                return false;
            }
            // More entries than motion sets are accepted; too few would let a motion set index
            // past the end.
            if (state.record->m_MotionSetBlendTreeIndices.size() < machine.m_MotionSetCount)
            {
                fault = "a state has no entry for every motion set";
                return false;
            }
            // A negative index names no tree and passes. The sign is tested before the cast, since
            // -1 would turn into 4294967295 and be reported as out of range.
            for (int32_t index : state.record->m_MotionSetBlendTreeIndices)
                if (index >= 0 && uint32_t(index) >= state.record->m_BlendTrees.size())
                {
                    fault = "a state names a blend tree it does not hold";
                    return false;
                }
            for (const RecordPointer<BlendTreeConstant>& tree : state.record->m_BlendTrees)
                if (!TreeFits(*tree.record, clipCount))
                {
                    fault = "a blend tree plays a clip the controller does not list";
                    return false;
                }
        }
    }
    return true;
}

AnimatorController::AnimatorController(MemoryLabel label, ObjectCreationMode mode) : RuntimeAnimatorController(label, mode) {}

AnimatorController::~AnimatorController()
{
    Release();
}

template<class TransferFunction>
void AnimatorController::Transfer(TransferFunction& transfer)
{
    NamedObject::Transfer(transfer);
    TransferField(transfer, "m_Controller", m_ConstantBytes);
    // The byte array before this can end at any offset, so the stream is aligned before the next
    // field. The order of fields is the stored layout.
    transfer.Align();
    TransferField(transfer, "m_NameHashes", m_NameHashes);
    TransferField(transfer, "m_Names", m_Names);
    TransferField(transfer, "m_AnimationClips", m_Clips);
    TransferField(transfer, "m_LayerMasks", m_LayerMasks);
}

VELMO_IMPLEMENT_OBJECT_TRANSFERS(AnimatorController)

void AnimatorController::PostLoad(int mode)
{
    Compile();
    RuntimeAnimatorController::PostLoad(mode);
}

void AnimatorController::ReleaseBeforeDestroy()
{
    // Comes first, while the view and the constant behind it still exist for the players letting
    // go.
    ForgetAnimatorController(m_View);
    RuntimeAnimatorController::ReleaseBeforeDestroy();
}

bool AnimatorController::SetStored(const dynamic_array<uint8_t>& constantBytes, const dynamic_array<uint32_t>& nameHashes,
                                   const dynamic_array<core::string>& names, const dynamic_array<PPtr<AnimationClip>>& clips,
                                   const dynamic_array<PPtr<AvatarMask>>& layerMasks)
{
    m_ConstantBytes = constantBytes;
    m_NameHashes = nameHashes;
    m_Names = names;
    m_Clips = clips;
    m_LayerMasks = layerMasks;
    // Its players point at the old constant: they let it go (an Animator takes the new one when it binds again).
    ForgetAnimatorController(m_View);
    // Compile begins by freeing the old constant, so the players must have let go by now. If it
    // fails, the new stored data stays but there is no constant.
    return Compile();
}

// Runs at the start of each Compile and again in the destructor. Clearing the pointer keeps the
// second run from freeing the same block, and makes GetControllerObject answer null.
void AnimatorController::Release()
{
    m_Allocator.Deallocate(m_Constant);
    m_Constant = nullptr;
    m_ClipTable.clear_elements();
}

// The new constant stays in a local until the checks pass, so m_Constant is either null or a
// checked one. Empty bytes are not reported as corrupt; there is just nothing to play.
bool AnimatorController::Compile()
{
    Release();
    if (m_ConstantBytes.empty())
        return false;
    const core::string what = "AnimatorController '" + GetName() + "'";
    ControllerConstant* constant = ReadRecord<ControllerConstant>(m_ConstantBytes.begin(), m_ConstantBytes.size(),
                                                                  m_Allocator, what.c_str());
    if (constant == nullptr)
        return false;
    const char* fault = nullptr;
    // Soundness is tested first because the later checks read through the constant's records. An
    // empty mask list is valid and means no layer has a mask.
    if (!ControllerConstantIsSound(*constant))
        fault = "its records do not hold together";
    else if (m_NameHashes.size() != m_Names.size())
        fault = "its name hashes and names differ in count";
    else if (!m_LayerMasks.empty() && m_LayerMasks.size() != constant->m_LayerArray.size())
        fault = "its layer masks are not one per layer";
    else
        ControllerIndicesFit(*constant, uint32_t(m_Clips.size()), fault);
    if (fault != nullptr)
    {
        ReportLogMessageFormat(kLogModeError, __FILE__, __LINE__, "%s: stored controller is corrupt: %s; it plays nothing",
                               what.c_str(), fault);
        m_Allocator.Deallocate(constant);
        return false;
    }
    m_Constant = constant;
    // Sized once per compile, one blank entry per clip; GetClipTable fills the entries in place.
    m_ClipTable.resize_initialized(m_Clips.size(), ClipTableEntry());
    return true;
}

const AnimatorControllerObject* AnimatorController::GetControllerObject() const
{
    return m_Constant != nullptr ? &m_View : nullptr;
}

// Each call looks the clips up again and overwrites the owner's one table, which the returned list
// points into, so the list is good only until the next Compile or Release. A missing clip gets
// null pointers but keeps its slot, because blend trees name clips by index.
ClipList AnimatorController::View::GetClipTable() const
{
    dynamic_array<ClipTableEntry>& table = m_Owner.m_ClipTable;
    for (size_t i = 0; i < table.size() && i < m_Owner.m_Clips.size(); ++i)
    {
        const AnimationClip* clip = m_Owner.m_Clips[i].Get();
        table[i].clip = clip != nullptr ? static_cast<const AnimationClipObject*>(clip) : nullptr;
        table[i].constant = clip != nullptr ? clip->GetClipConstant() : nullptr;
    }
    return ClipList{table.begin(), uint32_t(table.size())};
}

// A linear search in which the first match wins. The text belongs to m_Names, so it must not be
// kept past a change of the stored names.
const char* AnimatorController::View::ResolveHash(uint32_t hash) const
{
    for (size_t i = 0; i < m_Owner.m_NameHashes.size() && i < m_Owner.m_Names.size(); ++i)
        if (m_Owner.m_NameHashes[i] == hash)
            return m_Owner.m_Names[i].c_str();
    return nullptr;
}

const AvatarMaskRecord* AnimatorController::View::GetLayerMask(uint32_t layer) const
{
    // Also covers a controller stored without masks, whose list is empty.
    if (layer >= m_Owner.m_LayerMasks.size())
        return nullptr;
    const AvatarMask* mask = m_Owner.m_LayerMasks[layer].Get();
    return mask != nullptr ? &mask->GetRecord() : nullptr;
}
