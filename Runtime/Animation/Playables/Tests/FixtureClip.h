// A clip object for tests: the curves of a clip fixture (written into one block as a stored constant would be) and
// the bindings that name them in curve order, one second long.
#pragma once
#include "Runtime/Animation/Playables/AnimationClipPlayable.h"
#include "Runtime/Animation/Playables/AnimationSetBindings.h"
#include "Runtime/Animation/Records/Tests/ClipFixture.h"

#include <memory>
#include <vector>

class FixtureClip final : public AnimationClipObject
{
public:
    FixtureClip(std::vector<ClipCurveBinding> bindings, const movrel::testing::ClipSource& source)
        : m_Bindings(std::move(bindings)), m_Fixture(std::make_unique<movrel::testing::ClipFixture>(source))
    {
    }
    double GetLength() const override { return 1.0; }
    const movrel::ClipConstant* GetClipConstant() const override { return &m_Fixture->Clip(); }
    const ClipCurveBinding* GetCurveBindings(int32_t& count) const override
    {
        count = int32_t(m_Bindings.size());
        return m_Bindings.data();
    }

private:
    std::vector<ClipCurveBinding> m_Bindings;
    std::unique_ptr<movrel::testing::ClipFixture> m_Fixture;
};
