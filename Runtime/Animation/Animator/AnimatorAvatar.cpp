/*
 * Binds an avatar's constant to the Transforms under an Animator and keeps the result in records.
 * BindAvatarRecords drops the previous records, finds the root to bind below and creates new ones,
 * which hold one Transform per skeleton node with the hierarchy, or a list of exposed children
 * without it. Changing the avatar or the hierarchy flag clears the bindings and rebinds, because
 * the records point at the old constant and hold Transforms picked for the old mode. The bound
 * Transforms carry a destruction listener that points back at the records, so records are freed
 * through DestroyAnimatorAvatarRecords, which removes the listeners first.
 */
#include "Runtime/Animation/Animator/AnimatorAvatar.h"

#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/Animator/Avatar.h"
#include "Runtime/Animation/Animator/AnimatorHumanPass.h"
#include "Runtime/Animation/Animator/HierarchyBinding.h"
#include "Runtime/Animation/Records/SkeletonPoseChains.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/BaseClasses/Transform/Transform.h"

namespace
{
// The skeleton nodes the human drives and every ancestor of the human's root node: only these are bound, so a
// Transform that merely shares a path with an unused node is never written.
void MarkNeededNodes(const movrel::AvatarConstant& constant, dynamic_array<uint8_t>& needed)
{
    // The skeleton is used without a null check: CreateAnimatorAvatarRecords turns away a constant
    // that has none before binding starts.
    const movrel::Skeleton& skeleton = *constant.avatarSkeleton;
    needed.resize_initialized(skeleton.NodeCount(), 0);
    const auto& indices = constant.humanSkeletonIndices;
    // A negative or out-of-range entry names no avatar node and is skipped. With an empty index
    // list nothing is marked, so BindSkeleton binds no Transform at all.
    for (uint32_t i = 0; i < indices.size(); ++i)
        if (indices[i] >= 0 && uint32_t(indices[i]) < skeleton.NodeCount())
            needed[uint32_t(indices[i])] = 1;
    // Entry 0 is the human's root, marked by the loop above; this walk starts at its parent. If
    // the root is node 3 with parents 1 and then 0, nodes 1 and 0 are marked and the walk ends at
    // the negative parent of node 0.
    if (indices.size() > 0 && indices[0] >= 0 && uint32_t(indices[0]) < skeleton.NodeCount())
        for (int32_t n = skeleton.nodes[uint32_t(indices[0])].parentId; n >= 0 && uint32_t(n) < skeleton.NodeCount();
             n = skeleton.nodes[uint32_t(n)].parentId)
            needed[uint32_t(n)] = 1;
}

void BindSkeleton(AnimatorAvatarRecords& records, Transform& root)
{
    const movrel::AvatarConstant& constant = *records.constant;
    const movrel::Skeleton& skeleton = *constant.avatarSkeleton;
    dynamic_array<uint8_t> needed(kMemTempAlloc);
    MarkNeededNodes(constant, needed);
    // Indexed by skeleton node. Null means that no Transform drives the node, which also lets the
    // loop below tell whether a node is already taken.
    records.skeletonTransforms.resize_initialized(skeleton.NodeCount(), nullptr);
    dynamic_array<VisitedTransform> visited(kMemTempAlloc);
    VisitHierarchy(root, visited);
    // The first Transform in depth-first order with a node's identifier as its path drives it.
    for (const VisitedTransform& v : visited)
    {
        const int32_t node = movrel::FindNodeByID(skeleton, v.pathHash);
        if (node >= 0 && needed[uint32_t(node)] != 0 && records.skeletonTransforms[uint32_t(node)] == nullptr)
            records.skeletonTransforms[uint32_t(node)] = v.transform;
    }
}

// Without the hierarchy only the root's direct children are written: each whose path names a skeleton node shows
// that node's global pose.
void BindExposedTransforms(AnimatorAvatarRecords& records, Transform& root)
{
    const movrel::Skeleton& skeleton = *records.constant->avatarSkeleton;
    // The full hierarchy is visited although just the direct children are kept, since the visit
    // supplies the path hashes to look up.
    dynamic_array<VisitedTransform> visited(kMemTempAlloc);
    VisitHierarchy(root, visited);
    // The test node > 0 drops a failed lookup and also node 0, so a child is never exposed for the
    // skeleton's first node. Two children with the same path are both added, unlike in
    // BindSkeleton, where the first one wins. The scale flag stays false until
    // BindAvatarNodeValues finds a scale binding.
    for (const VisitedTransform& v : visited)
        if (v.transform->GetParent() == &root)
            if (const int32_t node = movrel::FindNodeByID(skeleton, v.pathHash); node > 0)
                records.exposed.push_back(ExposedTransform{v.transform, node, false});
}

// A bound Transform destroyed during play is forgotten, so the writes skip it.
void ForgetDestroyedTransform(void* userData, Object* object, int event)
{
    if (event != kObjectEventWillDestroy)
        return;
    // The user data is the records pointer that ListenForDestruction registered. Entries are set
    // to null instead of being removed, so positions in skeletonTransforms remain node indices.
    auto& records = *static_cast<AnimatorAvatarRecords*>(userData);
    for (Transform*& t : records.skeletonTransforms)
        if (t == object)
            t = nullptr;
    for (ExposedTransform& exposed : records.exposed)
        if (exposed.transform == object)
            exposed.transform = nullptr;
}

// Binding fills one of the two lists depending on the mode, so walking both covers either case.
// Forgotten Transforms are null and skipped, which keeps teardown from touching a destroyed
// object.
template<class Visit>
void ForEachBoundTransform(AnimatorAvatarRecords& records, Visit visit)
{
    for (Transform* t : records.skeletonTransforms)
        if (t != nullptr)
            visit(*t);
    for (const ExposedTransform& exposed : records.exposed)
        if (exposed.transform != nullptr)
            visit(*exposed.transform);
}

void ListenForDestruction(AnimatorAvatarRecords& records)
{
    ForEachBoundTransform(records, [&records](Transform& t) {
        // Asking first keeps one listener per Transform and records pair, however often the
        // Transform appears, so a single removal is enough on teardown.
        if (!Object::HasEvent(&t, &ForgetDestroyedTransform, &records))
            Object::AddEvent(&t, &ForgetDestroyedTransform, &records);
    });
}

// Climbs from the node to the top, counting the node as its own ancestor. For a chain 2 -> 1 -> 0,
// ancestor 0 of node 2 is found on the third step, while ancestor 2 of node 0 runs out of parents
// and gives false.
bool IsAncestorOrSelf(const movrel::Skeleton& skeleton, int32_t ancestor, int32_t node)
{
    for (int32_t n = node; n >= 0 && uint32_t(n) < skeleton.NodeCount(); n = skeleton.nodes[uint32_t(n)].parentId)
        if (n == ancestor)
            return true;
    return false;
}

}  // namespace

// Two steps: the reverse table turns the avatar node into a human skeleton node, then the bones
// list must name that node. If node 5 maps to 3, it is a bone only when bones contains 3. IsHuman
// is tested first because constant.human is read below.
bool IsHumanBone(const movrel::AvatarConstant& constant, int32_t node)
{
    const auto& reverse = constant.humanSkeletonReverseIndices;
    if (!constant.IsHuman() || node < 0 || uint32_t(node) >= reverse.size() || reverse[uint32_t(node)] < 0)
        return false;
    for (int32_t bone : constant.human->bones)
        if (bone == reverse[uint32_t(node)])
            return true;
    return false;
}

// Bindings carry no skeleton node, so they are matched by Transform pointer. A matched binding
// keeps its place in the list with a null Transform, because value indices are counted by position
// in that list.
void UnbindHumanBones(const AnimatorAvatarRecords& records, BoundTransforms& bound)
{
    for (uint32_t node = 0; node < records.skeletonTransforms.size(); ++node)
        if (Transform* t = records.skeletonTransforms[node]; t != nullptr && IsHumanBone(*records.constant, int32_t(node)))
            for (BoundTransform& binding : bound.bound)
                if (binding.transform == t)
                    binding.transform = nullptr;
}

AnimatorAvatarRecords* CreateAnimatorAvatarRecords(const movrel::AvatarConstant& constant, Transform& root,
                                                   bool hierarchy, movrel::AvatarInput& input,
                                                   movrel::memory::Allocator& allocator)
{
    if (constant.avatarSkeleton.IsNull() || constant.avatarSkeleton->NodeCount() == 0)
        return nullptr;
    auto* records = VELMO_NEW(AnimatorAvatarRecords, kMemAnimation)();
    records->constant = &constant;
    records->input = &input;
    records->workspace = movrel::CreateAvatarWorkspace(constant, allocator);
    records->output = movrel::CreateAvatarOutput(constant, hierarchy, allocator);
    // The global pose exists only without the hierarchy, so its absence counts as a failure below
    // only in that mode.
    if (!hierarchy)
        records->globalPose = movrel::CreateSkeletonPose(*constant.avatarSkeleton, allocator);
    if (records->workspace == nullptr || records->output == nullptr ||
        (!hierarchy && records->globalPose == nullptr))
    {
        // Nothing is bound yet, so this frees the partly made records without visiting any
        // Transform.
        DestroyAnimatorAvatarRecords(records, allocator);
        return nullptr;
    }
    if (hierarchy)
        BindSkeleton(*records, root);
    else
        BindExposedTransforms(*records, root);
    // Has to follow the binding, as it walks the lists that binding has just filled.
    ListenForDestruction(*records);
    return records;
}

void DestroyAnimatorAvatarRecords(AnimatorAvatarRecords* records, movrel::memory::Allocator& allocator)
{
    if (records == nullptr)
        return;
    // The listeners go before the memory: one left behind would be called with a pointer to
    // deleted records when its Transform is destroyed.
    ForEachBoundTransform(*records, [records](Transform& t) {
        if (Object::HasEvent(&t, &ForgetDestroyedTransform, records))
            Object::RemoveEvent(&t, &ForgetDestroyedTransform, records);
    });
    movrel::DestroySkeletonPose(records->globalPose, allocator);
    movrel::DestroyAvatarOutput(records->output, allocator);
    movrel::DestroyAvatarWorkspace(records->workspace, allocator);
    VELMO_DELETE(records, kMemAnimation);
}

// Gives each skeleton node the indices of its values. Values are numbered per kind in binding
// order, so position, rotation, position, scale get 0, 0, 1, 0.
void BindAvatarNodeValues(AnimatorAvatarRecords& records, const TransformBinding* bindings, int32_t count)
{
    const movrel::AvatarConstant& constant = *records.constant;
    const movrel::Skeleton& skeleton = *constant.avatarSkeleton;
    // A new set of values replaces the table the last one made.
    records.nodeValues.clear_elements();
    records.nodeValues.resize_initialized(skeleton.NodeCount(), movrel::TransformIndices());
    for (ExposedTransform& exposed : records.exposed)
        exposed.scale = false;
    uint32_t positions = 0, rotations = 0, scales = 0;
    for (int32_t i = 0; i < count; ++i)
    {
        const uint32_t attribute = bindings[i].attribute;
        uint32_t& counter = attribute == kBindPosition ? positions : attribute == kBindScale ? scales : rotations;
        // Counted before the node lookup: a binding whose path names no node still occupies a
        // value, and skipping it would shift the later indices of its kind.
        const uint32_t index = counter++;
        const int32_t node = movrel::FindNodeByID(skeleton, bindings[i].pathHash);
        if (node < 0)
            continue;
        movrel::TransformIndices& t = records.nodeValues[uint32_t(node)];
        (attribute == kBindPosition ? t.position : attribute == kBindScale ? t.scale : t.quaternion) = index;
        // An exposed Transform writes its scale when its node or an ancestor's scale is animated; a human bone's
        // scale is the human pose's.
        if (attribute == kBindScale)
            for (ExposedTransform& exposed : records.exposed)
                if (IsAncestorOrSelf(skeleton, node, exposed.node) && !IsHumanBone(constant, exposed.node))
                    exposed.scale = true;
    }
}

void Animator::SetAvatarObject(const AnimatorAvatarObject* avatar)
{
    if (avatar == m_AvatarObject)
        return;
    // Stored before the rebind, since binding reads the avatar back through GetAvatarObject.
    m_AvatarObject = avatar;
    // The records belong to the avatar they were bound for: the Animator binds again.
    ClearBindings();
    Rebind();
}

void Animator::SetHasTransformHierarchy(bool on)
{
    if (m_HasTransformHierarchy == (on ? 1 : 0))
        return;
    m_HasTransformHierarchy = on ? 1 : 0;
    ClearBindings();
    Rebind();
}

const AnimatorAvatarObject* Animator::GetAvatarObject() const
{
    // An object handed over directly wins over the stored asset, so while one is set, changing the
    // reference rebinds to the same avatar.
    if (m_AvatarObject != nullptr)
        return m_AvatarObject;
    // The stored asset is looked up when the Animator binds (it may load after the Animator).
    if (m_Avatar != 0)
        if (const Avatar* stored = PPtr<Avatar>(m_Avatar).Get())
            return stored;
    return nullptr;
}

void Animator::SetAvatarReference(int32_t instanceID)
{
    if (instanceID == m_Avatar)
        return;
    m_Avatar = instanceID;
    ClearBindings();
    Rebind();
}

// Lets go of a constant by address. An Animator whose records use another constant, or that has no
// records, keeps its bindings.
void Animator::ForgetAvatarConstant(const movrel::AvatarConstant* constant)
{
    if (constant == nullptr || m_AvatarRecords == nullptr || m_AvatarRecords->constant != constant)
        return;
    ClearBindings();
    Rebind();
}

// BindAvatarRecords and BuildAnimatorBoundValues both take their root from here, so the avatar's
// path hashes and the clips' are matched below the same Transform.
Transform* AnimatorBindingRoot(const Animator& animator)
{
    GameObject* go = animator.GetGameObject();
    auto* own = go != nullptr ? static_cast<Transform*>(go->GetTransformComponent()) : nullptr;
    if (own == nullptr)
        return nullptr;
    const AnimatorAvatarObject* avatar = animator.GetAvatarObject();
    return &FindAvatarRoot(avatar != nullptr ? avatar->GetConstant() : nullptr, *own, animator.GetHasTransformHierarchy());
}

float AvatarHumanScale(const Animator& animator)
{
    return animator.HasHumanAvatar() ? animator.GetAvatarRecords()->constant->human->scale : 1.0f;
}

// Answers from the bound records, not the assigned avatar, so it is false until BindAvatarRecords
// has created them.
bool Animator::HasHumanAvatar() const
{
    return m_AvatarRecords != nullptr && m_AvatarRecords->constant->IsHuman();
}

void Animator::BindAvatarRecords()
{
    ReleaseAvatarRecords();
    const AnimatorAvatarObject* avatar = GetAvatarObject();
    const movrel::AvatarConstant* constant = avatar != nullptr ? avatar->GetConstant() : nullptr;
    Transform* root = AnimatorBindingRoot(*this);
    if (constant == nullptr || root == nullptr)
        return;
    // May yield null, for example for a constant without a skeleton; the avatar transform below is
    // still set then. GetGameObject needs no check there, because a non-null root already proves
    // that the GameObject and its Transform exist.
    m_AvatarRecords = CreateAnimatorAvatarRecords(*constant, *root, m_HasTransformHierarchy != 0, m_AvatarInput,
                                                  m_RecordAllocator);
    // The avatar transform is the Animator's own, wherever the avatar binds.
    auto* own = static_cast<Transform*>(GetGameObject()->GetTransformComponent());
    if (m_AvatarMemory != nullptr)
        if (TransformHierarchy* hierarchy = own->GetHierarchy())
            m_AvatarMemory->avatarX = TransformAccessWorldTRS(*hierarchy, own->GetNodeIndex());
}

void Animator::ReleaseAvatarRecords()
{
    DestroyAnimatorAvatarRecords(m_AvatarRecords, m_RecordAllocator);
    // Cleared so that a repeated release finds null and returns early.
    m_AvatarRecords = nullptr;
}
