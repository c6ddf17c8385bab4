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
// The entries for the sprite renderer's type: other classes (the rect transform) follow the animation slot
// as well once their class set-up has run in the process, and offer bindings of their own.
std::vector<RecordingAnimation::Entry> Sprites(const std::vector<RecordingAnimation::Entry>& entries)
{
    // Filtering here lets the tests below demand exact counts, whatever other classes have
    // registered.
    std::vector<RecordingAnimation::Entry> own;
    for (const RecordingAnimation::Entry& entry : entries)
        if (entry.type == SpriteRenderer::GetTypeRecordStatic())
            own.push_back(entry);
    return own;
}

class SpriteRendererAnimationBindingTest : public SpriteTestBase
{
protected:
    void SetUp() override
    {
        SpriteTestBase::SetUp();
        // The recorder is installed before a test initialises the sprite module, so the
        // registration has somewhere to go.
        SetAnimationInterface(&animation);
    }
    void TearDown() override
    {
        // The binding is withdrawn while the recorder is still installed, and the slot is emptied
        // before the fixture, which owns the recorder, is destroyed.
        UnregisterSpriteRendererAnimationBinding();
        SetAnimationInterface(nullptr);
        SpriteTestBase::TearDown();
    }
    RecordingAnimation animation;
};
}  // namespace

TEST_F(SpriteRendererAnimationBindingTest, ModuleRegistersOneBindingForTheRendererTypeAndUnregistersIt)
{
    // Initialising twice must still leave a single registration.
    InitializeSpriteModule();
    InitializeSpriteModule();
    ASSERT_EQ(Sprites(animation.registered).size(), 1u);
    EXPECT_EQ(Sprites(animation.registered)[0].type, SpriteRenderer::GetTypeRecordStatic());
    EXPECT_EQ(Sprites(animation.registered)[0].kind, 23);
    EXPECT_NE(Sprites(animation.registered)[0].binding, nullptr);

    UnregisterSpriteRendererAnimationBinding();
    ASSERT_EQ(Sprites(animation.unregistered).size(), 1u);
    EXPECT_EQ(Sprites(animation.unregistered)[0].type, SpriteRenderer::GetTypeRecordStatic());
    EXPECT_EQ(Sprites(animation.unregistered)[0].kind, 23);
    // Nothing is left to unregister a second time.
    UnregisterSpriteRendererAnimationBinding();
    EXPECT_EQ(Sprites(animation.unregistered).size(), 1u);
}

TEST_F(SpriteRendererAnimationBindingTest, WithoutAnAnimationSystemNothingIsRegistered)
{
    SetAnimationInterface(nullptr);
    // Set-up and the emptying of the slot may have left entries; clearing both lists means that
    // anything found below comes from the two calls under test.
    animation.registered.clear();
    animation.unregistered.clear();
    RegisterSpriteRendererAnimationBinding();
    UnregisterSpriteRendererAnimationBinding();
    EXPECT_TRUE(Sprites(animation.registered).empty());
    EXPECT_TRUE(Sprites(animation.unregistered).empty());
}

TEST_F(SpriteRendererAnimationBindingTest, FollowsAnAnimationSystemInstalledOrReplacedLater)
{
    // The module starts with no animation system to register with, so the binding can only arrive
    // through the later changes of the slot.
    SetAnimationInterface(nullptr);
    InitializeSpriteModule();
    // Both live on this test's stack, so the slot must be empty again before the test ends.
    RecordingAnimation first, second;
    animation.registered.clear();
    animation.unregistered.clear();

    SetAnimationInterface(&first);
    ASSERT_EQ(Sprites(first.registered).size(), 1u);
    EXPECT_EQ(Sprites(first.registered)[0].kind, 23);
    IAnimationBinding* binding = Sprites(first.registered)[0].binding;
    ASSERT_NE(binding, nullptr);

    // A replacement: the old system gives the binding back before the new one gets it.
    SetAnimationInterface(&second);
    EXPECT_EQ(Sprites(first.unregistered).size(), 1u);
    ASSERT_EQ(Sprites(second.registered).size(), 1u);
    EXPECT_EQ(Sprites(second.registered)[0].type, SpriteRenderer::GetTypeRecordStatic());

    SetAnimationInterface(nullptr);
    EXPECT_EQ(Sprites(second.unregistered).size(), 1u);
    // The module's clean-up stops following the slot.
    UnregisterSpriteRendererAnimationBinding();
    SetAnimationInterface(&first);
    // Still the one entry from the first installation: putting the same system back registered
    // nothing new.
    EXPECT_EQ(Sprites(first.registered).size(), 1u);
    SetAnimationInterface(nullptr);
    EXPECT_TRUE(Sprites(animation.registered).empty());
}

TEST_F(SpriteRendererAnimationBindingTest, TakesOnlyObjectReferenceCurvesOnTheSprite)
{
    const SpriteRendererAnimationBinding binding;
    // The path must match exactly: neither a longer path with a component nor a shorter prefix is
    // accepted. The right path is still refused for curve kinds 0 and 2.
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
        // A marker value shows whether ParsePath wrote to the description: a refused path must
        // leave it as it was, an accepted one sets it to 0.
        description.attribute = 0xDEADBEEF;
        EXPECT_EQ(binding.ParsePath(c.path, c.kind, description), c.taken) << c.path << " kind " << c.kind;
        EXPECT_EQ(description.attribute, c.taken ? 0u : 0xDEADBEEFu) << c.path;
    }
    AnimationBindingDescription description;
    ASSERT_TRUE(binding.ParsePath("m_Sprite", kAnimationCurveObjectReference, description));
    // Starts at a value other than 0 so that the check below proves Bind wrote it. The type
    // returned is that of the referenced object, Sprite, not that of the renderer.
    uint32_t bound = 7;
    EXPECT_EQ(binding.Bind(description, bound), Sprite::GetTypeRecordStatic());
    EXPECT_EQ(bound, 0u);
}

TEST_F(SpriteRendererAnimationBindingTest, AnimatingTheSpriteAssignsItThroughTheRenderer)
{
    InitializeSpriteModule();
    ASSERT_EQ(Sprites(animation.registered).size(), 1u);
    IAnimationBinding& binding = *Sprites(animation.registered)[0].binding;

    Texture2D* texture = NewTexture(256, 256);
    Sprite* wide = NewSprite(texture, SpriteRect{0, 0, 200, 100});
    Sprite* small = NewSprite(texture, SpriteRect{0, 0, 50, 50});
    SpriteRenderer* renderer = NewRenderer(nullptr);
    // The bound curve names the renderer as its target; all the reads and writes below go through
    // it.
    const BoundAnimationCurve curve{0, renderer};

    // With no sprite assigned the reference reads as instance ID 0, the same value that clears the
    // sprite at the end.
    EXPECT_EQ(binding.ReadObjectReference(curve), 0);
    binding.WriteObjectReference(curve, wide->GetInstanceID());
    EXPECT_EQ(binding.ReadObjectReference(curve), wide->GetInstanceID());
    EXPECT_EQ(renderer->GetCachedSprite(), wide);
    // The first sprite sets the size, as an assignment does; the next keeps it.
    EXPECT_EQ(renderer->GetSize(), Vector2f(2, 1));
    // The extent is half the size: 2 x 1 units, from 200 x 100 pixels, give 1 and 0.5.
    EXPECT_EQ(renderer->GetLocalAABB().GetExtent(), Vector3f(1, 0.5f, 0.1f));
    binding.WriteObjectReference(curve, small->GetInstanceID());
    EXPECT_EQ(renderer->GetCachedSprite(), small);
    // Taking its own size, the 50 x 50 pixel sprite would shrink the renderer to 0.5 x 0.5.
    EXPECT_EQ(renderer->GetSize(), Vector2f(2, 1));
    // The user count moves with the assignment: the replaced sprite loses its user and the new one
    // gains it. Writing the reference without going through the renderer's setter would miss this.
    EXPECT_EQ(wide->GetUserCount(), 0u);
    EXPECT_EQ(small->GetUserCount(), 1u);

    // Float curves do not touch the renderer.
    binding.WriteFloat(curve, 5.0f);
    EXPECT_EQ(binding.ReadFloat(curve), 0.0f);
    // The float write went to the same curve and target, so an unchanged sprite shows that it was
    // ignored.
    EXPECT_EQ(binding.ReadObjectReference(curve), small->GetInstanceID());
    EXPECT_EQ(binding.AttributeToPropertyPath(AnimationBindingDescription()), "");
    EXPECT_EQ(binding.PropertyPathToAttribute("m_Sprite"), "");

    // A null reference clears the sprite.
    binding.WriteObjectReference(curve, 0);
    EXPECT_EQ(binding.ReadObjectReference(curve), 0);
    EXPECT_EQ(renderer->GetCachedSprite(), nullptr);
    // Clearing must also give up the renderer's use of the last sprite.
    EXPECT_EQ(small->GetUserCount(), 0u);
}
