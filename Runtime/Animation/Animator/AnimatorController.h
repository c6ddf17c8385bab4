// The controller assets (classes of this engine's own): RuntimeAnimatorController (1231, abstract), the class an
// Animator's "m_Controller" and scripts name, and AnimatorController (1232), which stores a compiled controller
// constant as the blob writer lays it out, the texts of its name hashes, its clips in clip-index order and one
// optional avatar mask per layer. Loading checks the stored constant against its bytes, its records against each
// other and its clip indices against the clip list; a controller that fails is reported and plays nothing.
#pragma once
#include "Runtime/Animation/Animator/AnimationClip.h"
#include "Runtime/Animation/Animator/AvatarMask.h"
#include "Runtime/Animation/Playables/AnimatorControllerPlayable.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Serialize/ObjectTransfer.h"

class RuntimeAnimatorController : public NamedObject
{
    VELMO_NATIVE_CLASS(RuntimeAnimatorController)
public:
    RuntimeAnimatorController(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode) {}
    // What the controller playables play; null for a controller that holds nothing playable.
    virtual const AnimatorControllerObject* GetControllerObject() const = 0;
};

class AnimatorController final : public RuntimeAnimatorController
{
    VELMO_NATIVE_CLASS(AnimatorController)
public:
    AnimatorController(MemoryLabel label, ObjectCreationMode mode);
    ~AnimatorController() override;
    VELMO_DECLARE_OBJECT_TRANSFERS

    void PostLoad(int mode) override;
    // Nothing goes on playing the controller once it is gone.
    void ReleaseBeforeDestroy() override;

    // Replaces what the controller holds (the constant's stored bytes) and compiles it again; false when it does
    // not load, with the reason logged.
    bool SetStored(const dynamic_array<uint8_t>& constantBytes, const dynamic_array<uint32_t>& nameHashes,
                   const dynamic_array<core::string>& names, const dynamic_array<PPtr<AnimationClip>>& clips,
                   const dynamic_array<PPtr<AvatarMask>>& layerMasks);
    const AnimatorControllerObject* GetControllerObject() const override;
    const dynamic_array<PPtr<AnimationClip>>& GetClips() const { return m_Clips; }

private:
    class View final : public AnimatorControllerObject
    {
    public:
        explicit View(const AnimatorController& owner) : m_Owner(owner) {}
        const movrel::ControllerConstant* GetConstant() const override { return m_Owner.m_Constant; }
        movrel::ClipList GetClipTable() const override;
        const char* GetName() const override { return m_Owner.GetName().c_str(); }
        int32_t GetInstanceID() const override { return m_Owner.GetInstanceID(); }
        const char* ResolveHash(uint32_t hash) const override;
        const AvatarMaskRecord* GetLayerMask(uint32_t layer) const override;

    private:
        const AnimatorController& m_Owner;
    };

    bool Compile();
    void Release();

    dynamic_array<uint8_t> m_ConstantBytes{kMemAnimation};
    dynamic_array<uint32_t> m_NameHashes{kMemAnimation};
    dynamic_array<core::string> m_Names{kMemAnimation};
    dynamic_array<PPtr<AnimationClip>> m_Clips{kMemAnimation};
    dynamic_array<PPtr<AvatarMask>> m_LayerMasks{kMemAnimation};

    movrel::memory::MovrelAllocator m_Allocator{kMemAnimation};
    movrel::ControllerConstant* m_Constant = nullptr;
    // One entry per clip, refreshed from the clips each time the table is asked for (a destroyed clip plays nothing).
    mutable dynamic_array<movrel::ClipTableEntry> m_ClipTable{kMemAnimation};
    View m_View{*this};
};

// Whether the controller's indices stay inside it: each machine's default state, every transition's destination
// (a state or a junction), each state's blend tree per motion set, and every leaf's clip index inside `clipCount`.
// On failure `fault` says what is out of range.
bool ControllerIndicesFit(const movrel::ControllerConstant& constant, uint32_t clipCount, const char*& fault);
