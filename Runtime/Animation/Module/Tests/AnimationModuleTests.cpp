// The animation module's hooks: the interface slot, the binding cache and the script cache's class mark exist exactly
// while the module runs, registration through the hook lists is idempotent, and the interface object keeps one binding per key.
#include "Runtime/Animation/Animator/BindingCache.h"
#include "Runtime/Animation/Animator/SampledClipPlayer.h"
#include "Runtime/Animation/Animator/StateBehaviourLookups.h"
#include "Runtime/Animation/Module/AnimationModule.h"
#include "Runtime/Animation/Module/MovrelAnimation.h"
#include "Runtime/BaseClasses/ModuleInterfaces.h"
#include "Runtime/BaseClasses/Tests/ObjectTestSupport.h"
#include "Runtime/Foundation/Memory/EngineAllocationCount.h"
#include "Runtime/Foundation/Utilities/CRC32Table.h"
#include "Runtime/Foundation/Utilities/EngineCallbacks.h"
#include "Runtime/Player/EngineEventHooks.h"

#include <gtest/gtest.h>

namespace
{
// What NoteChange saw last, and how often it ran. They are globals because the callback is a plain
// function with no object to write to; SetUp resets them for each test.
IAnimation* g_Replaced = nullptr;
int g_Changes = 0;
void NoteChange(IAnimation* previous)
{
    g_Replaced = previous;
    ++g_Changes;
}

// An inert binding: the tests use only its address, to tell which registration a lookup returns.
class NullBinding final : public IAnimationBinding
{
public:
    float ReadFloat(const BoundAnimationCurve&) const override { return 0.0f; }
    void WriteFloat(const BoundAnimationCurve&, float) const override {}
    void WriteObjectReference(const BoundAnimationCurve&, int32_t) const override {}
    int32_t ReadObjectReference(const BoundAnimationCurve&) const override { return 0; }
    bool ParsePath(const core::string&, int32_t, AnimationBindingDescription&) const override { return false; }
    const TypeRecord* Bind(const AnimationBindingDescription&, uint32_t&) const override { return nullptr; }
};

class AnimationModuleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_Replaced = nullptr;
        g_Changes = 0;
        // Registered before a test starts the module, so the change made by the start is counted
        // as well as the one made by the stop.
        GetAnimationInterfaceChangedCallbacks().Register(&NoteChange);
    }
    void TearDown() override
    {
        // Stops the module even when an assertion ended the test early; otherwise the next test
        // would begin with it running. After a test that stopped it already, this second stop
        // changes nothing.
        StopAnimationModule();
        GetAnimationInterfaceChangedCallbacks().Unregister(&NoteChange);
    }
};

TEST_F(AnimationModuleTest, TheInterfaceAndTheClassMarkExistWhileTheModuleRuns)
{
    // Precondition: no earlier test left an interface in the slot.
    ASSERT_EQ(GetAnimationInterface(), nullptr);
    StartAnimationModule();
    MovrelAnimation* animation = GetMovrelAnimation();
    ASSERT_NE(animation, nullptr);
    EXPECT_EQ(GetAnimationInterface(), animation);
    EXPECT_TRUE(GetEngineCallbacks().scriptClassBuilt.IsRegistered(&MarkAnimationScriptClass));
    // A second start must keep the same object and must not add the class hook again, hence the
    // count of 1.
    StartAnimationModule();
    EXPECT_EQ(GetMovrelAnimation(), animation);
    EXPECT_EQ(GetEngineCallbacks().scriptClassBuilt.GetCount(), 1);

    StopAnimationModule();
    EXPECT_EQ(GetAnimationInterface(), nullptr);
    EXPECT_EQ(GetMovrelAnimation(), nullptr);
    EXPECT_FALSE(GetEngineCallbacks().scriptClassBuilt.IsRegistered(&MarkAnimationScriptClass));
    // Followers were told with the object that went away, while it still existed.
    EXPECT_EQ(g_Replaced, animation);
    // One change for the first start and one for the stop; the repeated start added none.
    EXPECT_EQ(g_Changes, 2);

    StopAnimationModule();
    EXPECT_EQ(g_Changes, 2);
    EXPECT_EQ(GetAnimationInterface(), nullptr);
}

TEST_F(AnimationModuleTest, TheBindingCacheLivesWhileTheModuleRunsAndItsStopFreesEveryTable)
{
    // Class registration and the player come before the byte count is taken, so their own
    // allocations are not charged to the module.
    EnsureNativeClassesRegistered();
    Object* player = Object::Produce(SampledClipPlayer::GetTypeRecordStatic(), 0, kMemBaseObject, ObjectCreationMode::Register);
    ASSERT_NE(player, nullptr);
    const size_t heldBefore = EngineBytesHeld();
    ASSERT_EQ(GetBindingCache(), nullptr);
    StartAnimationModule();
    BindingCache* cache = GetBindingCache();
    ASSERT_NE(cache, nullptr);
    EXPECT_EQ(cache->ActivePropertyHash(), CRC32Table::OfText("m_IsActive"));
    // Tables are built on demand: none after the start, one once the player's table is asked for.
    EXPECT_EQ(cache->NativeTablesBuilt(), 0u);
    ASSERT_NE(cache->TableOf(*player), nullptr);
    EXPECT_EQ(cache->NativeTablesBuilt(), 1u);
    StartAnimationModule();
    EXPECT_EQ(GetBindingCache(), cache);
    StopAnimationModule();
    EXPECT_EQ(GetBindingCache(), nullptr);
    // The module object, the cache, its lists and the table it built: all of it went back.
    EXPECT_EQ(EngineBytesHeld(), heldBefore);
    // Deleted only after the byte comparison, because the player was alive when the baseline was
    // taken.
    DeleteObjectNow(player);
}

TEST_F(AnimationModuleTest, RegistrationAddsOneHookToEachOfTheThreeListsOnce)
{
    // A local set of hook lists starts empty, so each count below comes from the two registrations
    // alone.
    EngineEventHooks hooks;
    RegisterAnimationModule(hooks);
    RegisterAnimationModule(hooks);
    EXPECT_EQ(hooks.initialize.GetCount(), 1);
    EXPECT_EQ(hooks.secondary.GetCount(), 1);
    EXPECT_EQ(hooks.cleanup.GetCount(), 1);
    hooks.initialize.Invoke();
    EXPECT_NE(GetAnimationInterface(), nullptr);
    // The second hook has to leave the interface in place; only cleanup takes it away.
    hooks.secondary.Invoke();
    EXPECT_NE(GetAnimationInterface(), nullptr);
    hooks.cleanup.Invoke();
    EXPECT_EQ(GetAnimationInterface(), nullptr);
}

// Needs no fixture: the object is built directly, without starting the module.
TEST(MovrelAnimationTest, OneBindingPerTypeAndKind)
{
    MovrelAnimation animation;
    NullBinding first;
    NullBinding second;
    // A stand-alone key made from an address. No type record lies behind it, so the registry may
    // compare it but must not read through it.
    const TypeRecord* type = reinterpret_cast<const TypeRecord*>(&first);
    animation.RegisterCustomBinding(type, 1, &first);
    animation.RegisterCustomBinding(type, 2, &first);
    // Same type and kind as the first call, so it replaces that binding: three registrations leave
    // two entries, (type, 1) with second and (type, 2) with first.
    animation.RegisterCustomBinding(type, 1, &second);
    EXPECT_EQ(animation.CustomBindingCount(), 2);
    EXPECT_EQ(animation.FindCustomBinding(type, 1), &second);
    EXPECT_EQ(animation.FindCustomBinding(type, 2), &first);
    EXPECT_EQ(animation.FindCustomBinding(nullptr, 1), nullptr);
    animation.UnregisterCustomBinding(type, 1);
    // Removing an absent key must do nothing: the count goes from 2 to 1, and the entry for kind 2
    // survives.
    animation.UnregisterCustomBinding(type, 1);
    EXPECT_EQ(animation.FindCustomBinding(type, 1), nullptr);
    EXPECT_EQ(animation.FindCustomBinding(type, 2), &first);
    EXPECT_EQ(animation.CustomBindingCount(), 1);
    // The Animator asks through the engine's interface slot.
    const IAnimation& slot = animation;
    // Asked through the const base reference, the lookup must give the same answers as on the
    // object itself.
    EXPECT_EQ(slot.FindCustomBinding(type, 2), &first);
    EXPECT_EQ(slot.FindCustomBinding(type, 1), nullptr);
}
} // namespace
