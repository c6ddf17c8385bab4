// Avatar (class 1234, a class of this engine's own): the avatar an Animator's "m_Avatar" names, storing its compiled
// avatar constant (skeleton, poses, human description, the maps between them) as the blob writer lays it out. Loading
// checks the stored constant against its bytes and its records against each other; an avatar that fails is reported
// by name and plays as no avatar. The content builder writes it from an `asset Avatar` block.
#pragma once
#include "Runtime/Animation/Animator/AnimatorAvatar.h"
#include "Runtime/Animation/RecordMemory/RecordAllocator.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Serialize/ObjectTransfer.h"

class Avatar final : public NamedObject, public AnimatorAvatarObject
{
    VELMO_NATIVE_CLASS(Avatar)
public:
    Avatar(MemoryLabel label, ObjectCreationMode mode);
    ~Avatar() override;
    VELMO_DECLARE_OBJECT_TRANSFERS

    void PostLoad(int mode) override;
    // No Animator goes on playing the constant once it is gone.
    void ReleaseBeforeDestroy() override;

    // Replaces the stored constant and loads it; false, with the reason logged and no constant, when it does not load.
    bool SetStored(const dynamic_array<uint8_t>& constantBytes);
    const dynamic_array<uint8_t>& GetStored() const { return m_ConstantBytes; }
    const movrel::AvatarConstant* GetConstant() const override { return m_Constant; }

private:
    bool Load();
    void Release();

    dynamic_array<uint8_t> m_ConstantBytes{kMemAnimation};
    movrel::memory::MovrelAllocator m_Allocator{kMemAnimation};
    movrel::AvatarConstant* m_Constant = nullptr;
};
