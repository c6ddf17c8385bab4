/*
 * Follows the shared block behind a weak pointer through its reference count, using a subclass
 * that counts destructor runs. The target is cleared while two references remain, and the block
 * itself must last until the second release.
 */
#include "Runtime/Foundation/Utilities/WeakPtrSharedData.h"
#include <gtest/gtest.h>

namespace
{
    struct Clip
    {
        int id;
    };

    int gDestroyed = 0;

    class CountingSharedData : public WeakPtrSharedDataOf<Clip>
    {
    public:
        using WeakPtrSharedDataOf<Clip>::WeakPtrSharedDataOf;
        ~CountingSharedData() override { ++gDestroyed; }
    };
}

TEST(WeakPtrSharedData, OutlivesItsTargetUntilTheLastHolderReleasesIt)
{
    Clip clip{7};
    WeakPtrSharedData* shared = new CountingSharedData(&clip, kMemDefault);
    auto* typed = static_cast<WeakPtrSharedDataOf<Clip>*>(shared);
    EXPECT_EQ(shared->GetRefCount(), 1);
    EXPECT_EQ(shared->GetLabel(), kMemDefault);
    EXPECT_EQ(typed->GetTarget(), &clip);

    shared->Retain();
    typed->ClearTarget();   // the clip died
    EXPECT_EQ(typed->GetTarget(), nullptr);

    // Two references exist here, one from construction and one from Retain, so only the second
    // Release may delete.
    gDestroyed = 0;
    EXPECT_FALSE(shared->Release());
    EXPECT_EQ(gDestroyed, 0);
    EXPECT_TRUE(shared->Release());   // deleted through the base's virtual destructor
    EXPECT_EQ(gDestroyed, 1);
}
