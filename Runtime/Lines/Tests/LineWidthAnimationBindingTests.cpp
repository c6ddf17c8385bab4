// The width multiplier's animation binding of line and trail renderers: what each class registers with the animation
// system (and gives back when the slot changes), which curves it takes, and that animating the multiplier writes an
// unshared copy of the parameters, unclamped, and moves the bounds.
#include "Runtime/BaseClasses/ModuleInterfaces.h"
#include "Runtime/BaseClasses/Tests/RecordingAnimation.h"
#include "Runtime/BaseClasses/ValueTypeRecords.h"
#include "Runtime/Lines/LineWidthAnimationBinding.h"
#include "Runtime/Lines/Tests/LineTestSupport.h"

namespace
{
class LineWidthAnimationBindingTest : public LineTestBase
{
protected:
    void SetUp() override
    {
        LineTestBase::SetUp();
        // The classes started without an animation system; installing one hands them the slot's change.
        SetAnimationInterface(&animation);
    }
    void TearDown() override
    {
        SetAnimationInterface(nullptr);
        LineTestBase::TearDown();
    }
    IAnimationBinding& BindingOf(int32_t kind)
    {
        const RecordingAnimation::Entry* entry = animation.Find(animation.registered, kind);
        EXPECT_NE(entry, nullptr) << kind;
        return *entry->binding;
    }
    // The bound curve of the width multiplier on a target, as the animation system would make it.
    static BoundAnimationCurve WidthCurve(IAnimationBinding& binding, Object* target)
    {
        AnimationBindingDescription description;
        EXPECT_TRUE(binding.ParsePath("m_Parameters.widthMultiplier", 0, description));
        BoundAnimationCurve curve;
        EXPECT_EQ(binding.Bind(description, curve.attribute), FloatValueType());
        curve.target = target;
        return curve;
    }
    RecordingAnimation animation;
};
}  // namespace

TEST_F(LineWidthAnimationBindingTest, EachClassRegistersItsKindAndGivesItBackWhenTheSlotChanges)
{
    ASSERT_EQ(animation.registered.size(), 2u);
    const RecordingAnimation::Entry* line = animation.Find(animation.registered, kLineRendererAnimationBindingKind);
    const RecordingAnimation::Entry* trail = animation.Find(animation.registered, kTrailRendererAnimationBindingKind);
    ASSERT_NE(line, nullptr);
    ASSERT_NE(trail, nullptr);
    EXPECT_EQ(line->type, LineRenderer::GetTypeRecordStatic());
    EXPECT_EQ(trail->type, TrailRenderer::GetTypeRecordStatic());
    EXPECT_EQ(line->kind, 29);
    EXPECT_EQ(trail->kind, 30);
    EXPECT_NE(line->binding, trail->binding);

    // Installing again (a class started twice) registers nothing more.
    InstallLineRendererWidthBinding();
    EXPECT_EQ(animation.registered.size(), 2u);

    RecordingAnimation next;
    SetAnimationInterface(&next);
    EXPECT_EQ(animation.unregistered.size(), 2u);
    EXPECT_NE(animation.Find(animation.unregistered, 29), nullptr);
    EXPECT_NE(animation.Find(animation.unregistered, 30), nullptr);
    EXPECT_EQ(next.registered.size(), 2u);
    SetAnimationInterface(nullptr);
    EXPECT_EQ(next.unregistered.size(), 2u);

    // A class cleaned up stops following the slot; started again it follows it once more.
    ReleaseTrailRendererWidthBinding();
    SetAnimationInterface(&next);
    EXPECT_EQ(next.registered.size(), 3u);
    EXPECT_NE(animation.Find(next.registered, 29), nullptr);
    InstallTrailRendererWidthBinding();
    EXPECT_EQ(next.registered.size(), 4u);
    SetAnimationInterface(nullptr);
    EXPECT_EQ(next.unregistered.size(), 2u + 2u);
    SetAnimationInterface(&animation);
}

TEST_F(LineWidthAnimationBindingTest, TakesOnlyTheWidthMultipliersFloatCurve)
{
    IAnimationBinding& binding = BindingOf(kLineRendererAnimationBindingKind);
    const struct
    {
        const char* path;
        int32_t kind;
        bool taken;
    } cases[] = {
        {"m_Parameters.widthMultiplier", 0, true},
        {"m_Parameters.widthMultiplier", kAnimationCurveObjectReference, false},
        {"widthMultiplier", 0, false},
        {"m_Parameters.widthCurve", 0, false},
        {"m_Parameters.widthMultiplie", 0, false},
        {"", 0, false},
    };
    for (const auto& c : cases)
    {
        AnimationBindingDescription description;
        EXPECT_EQ(binding.ParsePath(c.path, c.kind, description), c.taken) << c.path << " kind " << c.kind;
    }
}

TEST_F(LineWidthAnimationBindingTest, AnimatingTheMultiplierWritesAnUnsharedUnclampedCopyAndMovesTheBounds)
{
    LineRenderer* line = NewRenderer<LineRenderer>("LineRenderer", Vector3f(0, 0, 0));
    IAnimationBinding& binding = BindingOf(kLineRendererAnimationBindingKind);
    const BoundAnimationCurve curve = WidthCurve(binding, line);
    EXPECT_EQ(binding.ReadFloat(curve), 1.0f);

    // Someone else (a geometry pass, a copy) holds the record: the write goes into a copy of its own.
    LineParameters* held = const_cast<LineParameters*>(line->PeekParametersRecord())->Retain();
    binding.WriteFloat(curve, 4.0f);
    EXPECT_EQ(held->widthMultiplier, 1.0f);
    EXPECT_NE(line->PeekParametersRecord(), held);
    EXPECT_EQ(line->GetParameters().widthMultiplier, 4.0f);
    EXPECT_EQ(binding.ReadFloat(curve), 4.0f);
    held->Release();
    // The default positions (0, 0, 0) and (0, 0, 1), half the multiplier wider on every axis.
    EXPECT_EQ(line->GetWorldAABB().GetExtent(), Vector3f(2.0f, 2.0f, 2.5f));

    // A clip's value is not the consistency check's business: a negative multiplier stays.
    binding.WriteFloat(curve, -1.0f);
    EXPECT_EQ(line->GetParameters().widthMultiplier, -1.0f);

    TrailRenderer* trail = NewRenderer<TrailRenderer>("TrailRenderer", Vector3f(0, 0, 0));
    IAnimationBinding& trailBinding = BindingOf(kTrailRendererAnimationBindingKind);
    const BoundAnimationCurve trailCurve = WidthCurve(trailBinding, trail);
    trailBinding.WriteFloat(trailCurve, 0.25f);
    EXPECT_EQ(trail->GetParameters().widthMultiplier, 0.25f);
    EXPECT_EQ(trailBinding.ReadFloat(trailCurve), 0.25f);
    EXPECT_EQ(line->GetParameters().widthMultiplier, -1.0f);
}

// A curve whose target is not of the binding's class (a damaged clip) reads 0 and writes nothing.
TEST_F(LineWidthAnimationBindingTest, ATargetOfAnotherClassIsLeftAlone)
{
    TrailRenderer* trail = NewRenderer<TrailRenderer>("TrailRenderer", Vector3f(0, 0, 0));
    IAnimationBinding& lineBinding = BindingOf(kLineRendererAnimationBindingKind);
    const BoundAnimationCurve curve = WidthCurve(lineBinding, trail);
    EXPECT_EQ(lineBinding.ReadFloat(curve), 0.0f);
    lineBinding.WriteFloat(curve, 3.0f);
    EXPECT_EQ(trail->GetParameters().widthMultiplier, 1.0f);
    lineBinding.WriteFloat(BoundAnimationCurve{curve.attribute, nullptr}, 3.0f);
}
