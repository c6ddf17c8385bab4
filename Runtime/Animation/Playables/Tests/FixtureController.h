// A controller object over a constant the test built, answering the name "Test Controller" and instance ID 42: what
// the controller playable's and the Animator's tests play. Its clip table and per-layer avatar masks are empty
// unless the test fills them.
#pragma once
#include "Runtime/Animation/Playables/AnimatorControllerPlayable.h"

#include <vector>

struct FixtureController final : AnimatorControllerObject
{
    const movrel::ControllerConstant* constant = nullptr;
    std::vector<movrel::ClipTableEntry> clips;
    // Per layer its mask (null: none).
    std::vector<const AvatarMaskRecord*> masks;

    const movrel::ControllerConstant* GetConstant() const override { return constant; }
    movrel::ClipList GetClipTable() const override { return movrel::ClipList{clips.data(), uint32_t(clips.size())}; }
    const char* GetName() const override { return "Test Controller"; }
    int32_t GetInstanceID() const override { return 42; }
    const AvatarMaskRecord* GetLayerMask(uint32_t layer) const override { return layer < masks.size() ? masks[layer] : nullptr; }
    // The clip plays as the table's next entry.
    void AddClip(const AnimationClipObject* clip)
    {
        movrel::ClipTableEntry entry;
        entry.clip = clip;
        entry.constant = clip->GetClipConstant();
        clips.push_back(entry);
    }
};
