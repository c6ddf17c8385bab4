// The tag manager's maps are charged to the label the manager keeps for them, not to the general heap.
#include <gtest/gtest.h>
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/Foundation/Memory/Tests/MemoryTestSupport.h"

TEST(TagManagerMemory, TheTagMapsLiveUnderTheLabelTheManagerKeepsForThem)
{
    // Labels are told apart only once the memory system routes them.
    const bool wasUp = GetMemorySystem()->IsInitialized();
    if (!wasUp)
    {
        SetMainThreadId(CurrentThreadId());
        InitializeMemorySystem();
    }
    BaseAllocator* resource = MemorySystem::GetAllocator(kMemResource);
    EXPECT_NE(resource, MemorySystem::GetAllocator(kMemNewDelete));
    const int32_t before = resource->LiveBlockCount();
    {
        // The defaults: seven tags in both tag maps, five layers in the layer map; every name fits in its string.
        TagManager tags(kMemBaseObject, ObjectCreationMode::DeferRegistration);
        EXPECT_GE(resource->LiveBlockCount() - before, 7 + 7 + 5);
    }
    EXPECT_EQ(resource->LiveBlockCount(), before) << "freed under the label they were made with";
    if (!wasUp)
        CleanupMemorySystem();
}
