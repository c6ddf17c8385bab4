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
    const int32_t* GetObjectReferences(uint32_t& count) const override
    {
        count = uint32_t(m_References.size());
        return m_References.data();
    }
    // The instance IDs the clip's object-reference curves pick from by their sampled index.
    FixtureClip* WithReferences(std::vector<int32_t> references)
    {
        m_References = std::move(references);
        return this;
    }

private:
    std::vector<ClipCurveBinding> m_Bindings;
    std::vector<int32_t> m_References;
    std::unique_ptr<movrel::testing::ClipFixture> m_Fixture;
};
