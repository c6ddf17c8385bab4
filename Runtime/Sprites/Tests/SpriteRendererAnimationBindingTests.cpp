// The sprite renderer's animation binding: what it registers with the animation system, which curves it
// takes, and that animating "m_Sprite" assigns the sprite as the renderer's own setter does.
#include <gtest/gtest.h>
#include <vector>
#include "Runtime/BaseClasses/ModuleInterfaces.h"
#include "Runtime/BaseClasses/Tests/RecordingAnimation.h"
#include "Runtime/Sprites/SpriteRendererAnimationBinding.h"
#include "Runtime/Sprites/Tests/SpriteTestSupport.h"

namespace
{
class SpriteRendererAnimationBindingTest : public SpriteTestBase
{
protected:
    void SetUp() override
    {
        SpriteTestBase::SetUp();
        SetAnimationInterface(&animation);
    }
    void TearDown() override
    {
        UnregisterSpriteRendererAnimationBinding();
        SetAnimationInterface(nullptr);
        SpriteTestBase::TearDown();
    }
    RecordingAnimation animation;
};
}  // namespace

TEST_F(SpriteRendererAnimationBindingTest, ModuleRegistersOneBindingForTheRendererTypeAndUnregistersIt)
{
    InitializeSpriteModule();
    InitializeSpriteModule();
    ASSERT_EQ(animation.registered.size(), 1u);
    EXPECT_EQ(animation.registered[0].type, SpriteRenderer::GetTypeRecordStatic());
    EXPECT_EQ(animation.registered[0].kind, 23);
    EXPECT_NE(animation.registered[0].binding, nullptr);

    UnregisterSpriteRendererAnimationBinding();
    ASSERT_EQ(animation.unregistered.size(), 1u);
    EXPECT_EQ(animation.unregistered[0].type, SpriteRenderer::GetTypeRecordStatic());
    EXPECT_EQ(animation.unregistered[0].kind, 23);
    // Nothing is left to unregister a second time.
    UnregisterSpriteRendererAnimationBinding();
    EXPECT_EQ(animation.unregistered.size(), 1u);
}

TEST_F(SpriteRendererAnimationBindingTest, WithoutAnAnimationSystemNothingIsRegistered)
{
    SetAnimationInterface(nullptr);
    animation.registered.clear();
    animation.unregistered.clear();
    RegisterSpriteRendererAnimationBinding();
    UnregisterSpriteRendererAnimationBinding();
    EXPECT_TRUE(animation.registered.empty());
    EXPECT_TRUE(animation.unregistered.empty());
}

TEST_F(SpriteRendererAnimationBindingTest, FollowsAnAnimationSystemInstalledOrReplacedLater)
{
    SetAnimationInterface(nullptr);
    InitializeSpriteModule();
    RecordingAnimation first, second;
    animation.registered.clear();
    animation.unregistered.clear();

    SetAnimationInterface(&first);
    ASSERT_EQ(first.registered.size(), 1u);
    EXPECT_EQ(first.registered[0].kind, 23);
    IAnimationBinding* binding = first.registered[0].binding;
    ASSERT_NE(binding, nullptr);

    // A replacement: the old system gives the binding back before the new one gets it.
    SetAnimationInterface(&second);
    EXPECT_EQ(first.unregistered.size(), 1u);
    ASSERT_EQ(second.registered.size(), 1u);
    EXPECT_EQ(second.registered[0].type, SpriteRenderer::GetTypeRecordStatic());

    SetAnimationInterface(nullptr);
    EXPECT_EQ(second.unregistered.size(), 1u);
    // The module's clean-up stops following the slot.
    UnregisterSpriteRendererAnimationBinding();
    SetAnimationInterface(&first);
    EXPECT_EQ(first.registered.size(), 1u);
    SetAnimationInterface(nullptr);
    EXPECT_TRUE(animation.registered.empty());
}

TEST_F(SpriteRendererAnimationBindingTest, TakesOnlyObjectReferenceCurvesOnTheSprite)
{
    const SpriteRendererAnimationBinding binding;
    const struct
    {
        const char* path;
        int32_t kind;
        bool taken;
    } cases[] = {
        {"m_Sprite", kAnimationCurveObjectReference, true},
        {"m_Sprite", 3, true},
        {"m_Sprite", 0, false},
        {"m_Sprite", 2, false},
        {"m_Sprite.x", kAnimationCurveObjectReference, false},
        {"m_Sprit", kAnimationCurveObjectReference, false},
        {"m_Color.r", 0, false},
        {"", kAnimationCurveObjectReference, false},
    };
    for (const auto& c : cases)
    {
        AnimationBindingDescription description;
        description.attribute = 0xDEADBEEF;
        EXPECT_EQ(binding.ParsePath(c.path, c.kind, description), c.taken) << c.path << " kind " << c.kind;
        EXPECT_EQ(description.attribute, c.taken ? 0u : 0xDEADBEEFu) << c.path;
    }
    AnimationBindingDescription description;
    ASSERT_TRUE(binding.ParsePath("m_Sprite", kAnimationCurveObjectReference, description));
    uint32_t bound = 7;
    EXPECT_EQ(binding.Bind(description, bound), Sprite::GetTypeRecordStatic());
    EXPECT_EQ(bound, 0u);
}

TEST_F(SpriteRendererAnimationBindingTest, AnimatingTheSpriteAssignsItThroughTheRenderer)
{
    InitializeSpriteModule();
    ASSERT_EQ(animation.registered.size(), 1u);
    IAnimationBinding& binding = *animation.registered[0].binding;

    Texture2D* texture = NewTexture(256, 256);
    Sprite* wide = NewSprite(texture, SpriteRect{0, 0, 200, 100});
    Sprite* small = NewSprite(texture, SpriteRect{0, 0, 50, 50});
    SpriteRenderer* renderer = NewRenderer(nullptr);
    const BoundAnimationCurve curve{0, renderer};

    EXPECT_EQ(binding.ReadObjectReference(curve), 0);
    binding.WriteObjectReference(curve, wide->GetInstanceID());
    EXPECT_EQ(binding.ReadObjectReference(curve), wide->GetInstanceID());
    EXPECT_EQ(renderer->GetCachedSprite(), wide);
    // The first sprite sets the size, as an assignment does; the next keeps it.
    EXPECT_EQ(renderer->GetSize(), Vector2f(2, 1));
    EXPECT_EQ(renderer->GetLocalAABB().GetExtent(), Vector3f(1, 0.5f, 0.1f));
    binding.WriteObjectReference(curve, small->GetInstanceID());
    EXPECT_EQ(renderer->GetCachedSprite(), small);
    EXPECT_EQ(renderer->GetSize(), Vector2f(2, 1));
    EXPECT_EQ(wide->GetUserCount(), 0u);
    EXPECT_EQ(small->GetUserCount(), 1u);

    // Float curves do not touch the renderer.
    binding.WriteFloat(curve, 5.0f);
    EXPECT_EQ(binding.ReadFloat(curve), 0.0f);
    EXPECT_EQ(binding.ReadObjectReference(curve), small->GetInstanceID());
    EXPECT_EQ(binding.AttributeToPropertyPath(AnimationBindingDescription()), "");
    EXPECT_EQ(binding.PropertyPathToAttribute("m_Sprite"), "");

    // A null reference clears the sprite.
    binding.WriteObjectReference(curve, 0);
    EXPECT_EQ(binding.ReadObjectReference(curve), 0);
    EXPECT_EQ(renderer->GetCachedSprite(), nullptr);
    EXPECT_EQ(small->GetUserCount(), 0u);
}
