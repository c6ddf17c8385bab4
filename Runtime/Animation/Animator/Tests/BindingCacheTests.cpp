// The binding cache's refusals: an object whose type the registry never numbered has no place among the native
// tables, and binding it says so instead of reading past the list.
#include "Runtime/Animation/Animator/BindingCache.h"
#include "Runtime/BaseClasses/Tests/ObjectTestSupport.h"
#include "Runtime/Foundation/Threads/Tests/LogCapture.h"

#include <gtest/gtest.h>

TEST(BindingCacheTest, AnObjectOfAnUnnumberedTypeGetsNoTableAndAnError)
{
    EnsureNativeClassesRegistered();
    // The factory record is not registered: its runtime type index stays undefined.
    TestObject::s_NextType = TestObjectFactory();
    auto* object = static_cast<TestObject*>(Object::Produce(TestObjectFactory(), 0, kMemBaseObject, ObjectCreationMode::Register));
    TestObject::s_NextType = nullptr;
    ASSERT_NE(object, nullptr);
    BindingCache cache;
    {
        LogCapture log;
        EXPECT_EQ(cache.TableOf(*object), nullptr);
        const std::vector<CapturedLogEntry> lines = log.Lines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].message, "Animated properties of TestObject cannot be bound: the type has no runtime type index.");
        EXPECT_EQ(lines[0].mode, kLogModeError);
    }
    EXPECT_EQ(cache.NativeTablesBuilt(), 0u);
    DeleteObjectNow(object);
}
