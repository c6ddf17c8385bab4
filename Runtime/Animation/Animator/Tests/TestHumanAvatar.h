// A test-only human avatar: the records' 25-bone fixture human over its own skeleton, its nodes named by the given
// identifiers (one per node, root first; none: the fixture's own, which name no Transform).
#pragma once
#include "Runtime/Animation/Animator/AnimatorAvatar.h"
#include "Runtime/Animation/Records/Tests/HumanFixture.h"

#include <vector>

class HumanAvatar final : public AnimatorAvatarObject
{
public:
    explicit HumanAvatar(const std::vector<uint32_t>& ids = {}) : m_Fixture({}, ids)
    {
        const movrel::HumanConstant& human = m_Fixture.Human();
        m_Constant = movrel::CreateAvatarConstant(human.skeleton.Get(), human.defaultPose.Get(), human.defaultPose.Get(),
                                                  &m_Fixture.Human(), nullptr, -1, movrel::IdentityTransform(), m_Allocator);
    }
    ~HumanAvatar() { movrel::DestroyAvatarConstant(m_Constant, m_Allocator); }
    HumanAvatar(const HumanAvatar&) = delete;
    HumanAvatar& operator=(const HumanAvatar&) = delete;
    const movrel::AvatarConstant* GetConstant() const override { return m_Constant; }
    const movrel::HumanConstant& Human() const { return m_Fixture.Human(); }
    void SetScale(float scale) { m_Fixture.Human().scale = scale; }

private:
    movrel::memory::MovrelAllocator m_Allocator{kMemAnimation};
    movrel::testing::HumanFixture m_Fixture;
    movrel::AvatarConstant* m_Constant = nullptr;
};
