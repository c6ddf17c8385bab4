// The preload closure's load order over files the persistent manager really knows: script assets first, then file by
// file, each file's objects by local identifier, whatever order the ids were listed in.
#include <gtest/gtest.h>
#include <vector>
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/SceneManager/AssetBundleManager.h"
#include "Runtime/SceneManager/Tests/SceneTestSupport.h"

namespace
{
// A stored script asset of the list's MonoScript class (ClassID 115).
class TestScriptAsset : public NamedObject
{
    VELMO_NATIVE_CLASS(TestScriptAsset)
public:
    TestScriptAsset(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode) {}
    VELMO_DECLARE_OBJECT_TRANSFERS
};
template<class TransferFunction>
void TestScriptAsset::Transfer(TransferFunction& transfer)
{
    NamedObject::Transfer(transfer);
}
VELMO_IMPLEMENT_OBJECT_TRANSFERS(TestScriptAsset)
VELMO_DEFINE_NATIVE_CLASS(TestScriptAsset, 115, &ProduceNativeObject<TestScriptAsset>, nullptr, nullptr, nullptr)

class PreloadClosureOrderTest : public SceneTest
{
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        AssetBundleManagerInstance().Clear();
    }
    void TearDown() override
    {
        AssetBundleManagerInstance().Clear();
        SceneTest::TearDown();
    }
};
}  // namespace

TEST_F(PreloadClosureOrderTest, ScriptsComeFirstThenEachFileByLocalIdentifier)
{
    struct Stored
    {
        const char* file;
        int64_t local;
        bool script;
    };
    // "a.assets" is named to the persistent manager first, so its file index is the lower one.
    const Stored stored[] = {{"a.assets", 7, false}, {"a.assets", 9, true}, {"a.assets", 2, false},
                             {"b.assets", 3, true},  {"b.assets", 1, false}, {"a.assets", 4, true}};
    BuildSetWriter writer;
    std::vector<Object*> written;
    for (const Stored& entry : stored)
    {
        Object* object = entry.script ? static_cast<Object*>(Object::Produce(TestScriptAsset::GetTypeRecordStatic(), 0, kMemBaseObject,
                                                                             ObjectCreationMode::Register))
                                      : LinkRecord::Make(int32_t(entry.local));
        writer.Add(entry.file, *object, entry.local);
        written.push_back(object);
    }
    ASSERT_TRUE(WriteSet(writer, {"a.assets", "b.assets"}));
    for (Object* object : written)
        DeleteObjectNow(object);
    auto id = [&](const char* file, int64_t local) { return manager->InstanceIdForFileObject(file, local); };
    const int32_t a2 = id("a.assets", 2), a4 = id("a.assets", 4), a7 = id("a.assets", 7), a9 = id("a.assets", 9);
    const int32_t b1 = id("b.assets", 1), b3 = id("b.assets", 3);

    struct Case
    {
        bool scriptsOnly;
        std::vector<int32_t> expected;
    };
    const Case cases[] = {
        {false, {a4, a9, b3, a2, a7, b1}},
        {true, {a4, a9, b3}},
    };
    for (const Case& c : cases)
    {
        dynamic_array<int32_t> ids;
        for (int32_t listed : {b1, a9, a2, b3, a7, a4})
            ids.push_back(listed);
        AssetBundleManagerInstance().CollectPreloadClosure(nullptr, dynamic_array<core::string>(), ids, c.scriptsOnly);
        EXPECT_EQ(std::vector<int32_t>(ids.begin(), ids.end()), c.expected) << "scripts only " << c.scriptsOnly;
    }
}
