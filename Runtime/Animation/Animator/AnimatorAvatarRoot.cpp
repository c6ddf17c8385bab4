// The Transform an avatar with a skeleton binds below: of the Animator's hierarchy, the one under which most of the
// skeleton is found, so a character whose skeleton sits one level down (under an armature object) still binds.
#include "Runtime/Animation/Animator/AnimatorAvatar.h"

#include "Runtime/Animation/Animator/HierarchyBinding.h"
#include "Runtime/Animation/Records/SkeletonPoseChains.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform/Transform.h"

#include <cstring>

namespace
{
// With the hierarchy: the skeleton nodes whose identifiers are the paths of Transforms below the candidate, each
// counted once.
int32_t HierarchyScore(const movrel::Skeleton& skeleton, Transform& candidate, dynamic_array<uint8_t>& found)
{
    dynamic_array<VisitedTransform> visited(kMemTempAlloc);
    VisitHierarchy(candidate, visited);
    found.resize_initialized(skeleton.NodeCount(), 0);
    std::memset(found.data(), 0, found.size());
    int32_t score = 0;
    for (size_t i = 1; i < visited.size(); ++i)
    {
        const int32_t node = movrel::FindNodeByID(skeleton, visited[i].pathHash);
        if (node >= 0 && found[size_t(node)] == 0)
        {
            found[size_t(node)] = 1;
            ++score;
        }
    }
    return score;
}

// Without it: the pairs of a direct child and a human identifier equal to the child's name hash.
int32_t ChildNameScore(const movrel::Skeleton& human, const Transform& candidate)
{
    int32_t score = 0;
    for (size_t c = 0; c < candidate.GetChildCount(); ++c)
    {
        const Transform* child = candidate.GetChild(c);
        const GameObject* go = child != nullptr ? child->GetGameObject() : nullptr;
        if (go == nullptr)
            continue;
        const uint32_t hash = TransformPathHash(go->GetObjectName());
        for (uint32_t n = 0; n < human.NodeCount(); ++n)
            if (human.ids[n] == hash)
                ++score;
    }
    return score;
}
}  // namespace

Transform& FindAvatarRoot(const movrel::AvatarConstant* constant, Transform& animatorTransform, bool hierarchy)
{
    if (constant == nullptr || constant->avatarSkeleton.IsNull() || constant->avatarSkeleton->NodeCount() == 0)
        return animatorTransform;
    const movrel::Skeleton* human = constant->IsHuman() ? constant->human->skeleton.Get() : nullptr;
    if (!hierarchy && human == nullptr)
        return animatorTransform;
    dynamic_array<VisitedTransform> candidates(kMemTempAlloc);
    VisitHierarchy(animatorTransform, candidates);
    dynamic_array<uint8_t> found(kMemTempAlloc);
    Transform* best = &animatorTransform;
    int32_t bestScore = 0;
    for (size_t i = 0; i < candidates.size(); ++i)
    {
        // No later candidate can match more nodes than there are Transforms left to be them.
        if (bestScore >= int32_t(candidates.size() - i))
            break;
        Transform& candidate = *candidates[i].transform;
        const int32_t score = hierarchy ? HierarchyScore(*constant->avatarSkeleton, candidate, found)
                                        : ChildNameScore(*human, candidate);
        if (score > bestScore)
        {
            bestScore = score;
            best = &candidate;
        }
    }
    return *best;
}
