/*
 * Checks that Reset discards signals no wait has consumed, yet leaves the semaphore created and
 * usable until Destroy.
 */
#include <gtest/gtest.h>
#include "Runtime/Foundation/Threads/PlatformSemaphore.h"

namespace
{
TEST(PlatformSemaphoreTest, ResetDropsPendingSignals)
{
    GcdSemaphore semaphore;
    PlatformSemaphore::Create(semaphore);
    PlatformSemaphore::Signal(semaphore);
    PlatformSemaphore::Signal(semaphore);
    PlatformSemaphore::Reset(semaphore);
    EXPECT_TRUE(semaphore.IsCreated());
    // A following wait would block: nothing is pending.
    EXPECT_FALSE(PlatformSemaphore::WaitFor(semaphore, 20));
    // A signal sent after the reset must count again.
    PlatformSemaphore::Signal(semaphore);
    EXPECT_TRUE(PlatformSemaphore::TryWait(semaphore));
    PlatformSemaphore::Destroy(semaphore);
    EXPECT_FALSE(semaphore.IsCreated());
}
}
