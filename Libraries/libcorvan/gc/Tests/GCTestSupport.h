// Shared helpers of the collector tests: a started collector and code run on a short-lived registered thread, so
// that no pointer it made stays on the test's own stack or in its registers.
#pragma once

#include "Libraries/libcorvan/gc/GarbageCollector.h"
#include "Libraries/libcorvan/include/vm/ObjectHeaders.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <thread>

namespace corvan::gc::testing
{
class CollectorTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { Initialize(); }
};

template <typename Body>
void RunOnRegisteredThread(Body body)
{
    std::thread thread([&body] {
        int stackMarker = 0;
        ASSERT_TRUE(RegisterThread(&stackMarker));
        body();
        EXPECT_TRUE(UnregisterThread());
    });
    thread.join();
}

// A few collections, so objects freed by one become visible to the next.
inline void CollectFully()
{
    for (int i = 0; i < 3; ++i)
        Collect();
}

// An object with two extra words after the header.
struct TestObject
{
    CorvanObject header;
    void* reference;
    uintptr_t value;
};

inline TestObject* NewScannedObject()
{
    auto* object = static_cast<TestObject*>(Allocate(sizeof(TestObject)));
    if (object != nullptr)
        object->value = 0x5eed;
    return object;
}
} // namespace corvan::gc::testing
