#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/Tests/ObjectTestSupport.h"
#include <gtest/gtest.h>
#include <string>

namespace
{
class TestNamedAsset : public NamedObject
{
public:
    TestNamedAsset(MemoryLabel label) : NamedObject(label, ObjectCreationMode::Register) {}
};
}  // namespace

TEST(NamedObject, StartsUnnamedAndKeepsItsTextWhenRenamedToTheSameName)
{
    EnsureNativeClassesRegistered();
    TestNamedAsset asset(kMemResource);
    EXPECT_STREQ(asset.GetObjectName(), "");
    EXPECT_EQ(asset.GetTypeRecord(), FindTypeByName("NamedObject"));

    const char* longName = "a name too long for the inline buffer";
    asset.SetObjectName(longName);
    EXPECT_STREQ(asset.GetObjectName(), longName);
    EXPECT_EQ(asset.GetName().get_memory_label(), kMemResource);
    const char* stored = asset.GetObjectName();
    asset.SetObjectName(std::string(longName).c_str());
    EXPECT_EQ(asset.GetObjectName(), stored);

    asset.SetObjectName("abc");
    EXPECT_STREQ(asset.GetObjectName(), "abc");
    asset.SetObjectName(nullptr);
    EXPECT_STREQ(asset.GetObjectName(), "");
}

TEST(NamedObject, BaseObjectsHaveNoName)
{
    EnsureNativeClassesRegistered();
    TestObject object(kMemBaseObject, ObjectCreationMode::Register);
    object.SetObjectName("ignored");
    EXPECT_STREQ(object.GetObjectName(), "");
}
