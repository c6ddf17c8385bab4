// The Animator's class init: the name tables exist, the change messages drop its bindings, and the rebind hook
// binds every live Animator again under its guard bit.
#include "Runtime/Animation/Animator/AnimatorClassHooks.h"
#include "Runtime/Animation/Animator/AnimatorMessages.h"
#include "Runtime/Animation/Animator/Tests/AnimatorTestSupport.h"
#include "Runtime/Animation/Playables/Tests/FixtureController.h"
#include "Runtime/Animation/Records/Tests/OneLayerController.h"
#include "Runtime/Animation/Records/AnimationNameTables.h"
#include "Runtime/Animation/Records/HumanTraitNames.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/Foundation/Utilities/EngineCallbacks.h"

namespace
{
// The registry's class init runs with the player's start-up; here the hooks are run as it would.
class AnimatorClassHooksTest : public AnimatorTest
{
protected:
    void SetUp() override
    {
        AnimatorTest::SetUp();
        // The player numbers the messages when it sets the handler table up, before any class init.
        MessageHandlerTableInstance().Setup(TypeRegistry::Get(), Object::GetTypeRecordStatic());
        InitializeAnimatorClass();
        MessageHandlerTableInstance().Build();
    }
    void TearDown() override
    {
        AnimatorTest::TearDown();
        CleanupAnimatorClass();
        EXPECT_TRUE(movrel::HumanTraitMuscleNames().empty());
        EXPECT_TRUE(movrel::HumanAttributeNames().empty());
        EXPECT_EQ(GetEngineCallbacks().rebindAnimators.GetCount(), 0);
    }
};

TEST_F(AnimatorClassHooksTest, ClassInitBuiltTheNameTables)
{
    EXPECT_EQ(movrel::HumanAttributeNames().size(), 161u);
    EXPECT_EQ(movrel::HumanTraitMuscleNames().size(), 95u);
    EXPECT_EQ(movrel::HumanTraitBoneNames().size(), 55u);
    EXPECT_EQ(GetEngineCallbacks().rebindAnimators.GetCount(), 1);
    InitializeAnimatorClass();
    EXPECT_EQ(GetEngineCallbacks().rebindAnimators.GetCount(), 1);
    EXPECT_EQ(movrel::HumanTraitMuscleNames().size(), 95u);
}

TEST_F(AnimatorClassHooksTest, ChangeMessagesDropTheBindingsAndTheRebindHookRestoresThem)
{
    const MessageKey* keys[] = {&kOnDidModifyAnimatorController, &kOnDidModifyOverrideClip, &kOnDidModifyMotion,
                                &kOnDidDeleteMotion, &kOnDidModifyAvatar};
    Animator* a = NewAnimator("a");
    Animator* b = NewAnimator("b");
    for (const MessageKey* key : keys)
    {
        ASSERT_TRUE(a->EnsureBound()) << key->name;
        ASSERT_TRUE(b->EnsureBound());
        MessageData data;
        a->GetGameObject()->SendMessageAny(*key, data);
        EXPECT_FALSE(a->IsBound()) << key->name;
        EXPECT_TRUE(b->IsBound()) << key->name;
    }
    b->ClearBindings();
    GetEngineCallbacks().rebindAnimators.Invoke();
    EXPECT_TRUE(a->IsBound());
    EXPECT_TRUE(b->IsBound());
    EXPECT_EQ(a->GetGuardFlags() & 0x40, 0);
}

TEST_F(AnimatorClassHooksTest, AModifiedControllerTakesTheOwnedControllerPlayableUntilTheAnimatorBindsAgain)
{
    movrel::testing::OneLayerController records;
    movrel::testing::MachineSource source;
    source.states.resize(1);
    source.states[0].id = 10;
    FixtureController controller;
    controller.constant = records.Build(source, {});
    Animator* a = NewAnimator("a");
    a->SetControllerObject(&controller);
    AnimatorControllerPlayable* first = a->GetOwnedControllerPlayable();
    ASSERT_NE(first, nullptr);
    MessageData data;
    a->GetGameObject()->SendMessageAny(kOnDidModifyAnimatorController, data);
    EXPECT_FALSE(a->IsBound());
    EXPECT_EQ(a->GetOwnedControllerPlayable(), nullptr);
    EXPECT_EQ(static_cast<AnimationPlayableOutput*>(a->GetOutputHandle().Target())->GetSourcePlayable(), nullptr);
    // The graph still plays; binding again plays the controller through a new playable.
    EXPECT_TRUE(static_cast<PlayableGraph*>(a->GetGraphHandle().Target())->HasFlag(kGraphPlaying));
    ASSERT_TRUE(a->EnsureBound());
    ASSERT_NE(a->GetOwnedControllerPlayable(), nullptr);
    EXPECT_TRUE(a->GetOwnedControllerPlayable()->IsInitialised());
}
} // namespace
