#include <gtest/gtest.h>
#include <cstring>
#include "Runtime/BaseClasses/InstanceIdMap.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Player/BuiltinResourceManager.h"
#include "Runtime/Player/PlayerStartupHooks.h"
#include "Runtime/Player/Tests/PlayerTestSupport.h"

namespace
{
// An object that reports the class the test chose when making it.
class BuiltinStandIn : public Object
{
public:
    // The class is taken from the static when the object is constructed, so s_NextType must be set
    // before Produce; changing it later leaves objects already made as they were.
    BuiltinStandIn(MemoryLabel label, ObjectCreationMode mode) : Object(label, mode), m_Type(s_NextType) {}
    const TypeRecord* GetTypeRecord() const override { return m_Type; }
    static inline const TypeRecord* s_NextType = nullptr;

private:
    const TypeRecord* m_Type;
};

const TypeRecord* StandInFactory()
{
    static const TypeRecord record = [] {
        TypeRecord r;
        r.factory = &ProduceNativeObject<BuiltinStandIn>;
        r.className = "BuiltinStandIn";
        return r;
    }();
    return &record;
}

const std::string kMessageFor(const char* name)
{
    return std::string("The resource ") + name + " could not be loaded from the resource file!";
}

class BuiltinResourcesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsurePlayerTypesRegistered();
        PlayerStartupHooks hooks = {};
        hooks.instanceIDForFileObject = [](const char* path, int64_t localID) {
            // Another path gives 0. Local ID 17, for instance, becomes 34, the ID the list test
            // expects for the error shader.
            return strcmp(path, "Library/velmo default resources") == 0 ? static_cast<int32_t>(localID * 2) : 0;
        };
        SetPlayerStartupHooks(&hooks);
        builtins.Reset();
    }
    void TearDown() override
    {
        builtins.UnloadBuiltinResources();
        builtins.Reset();
        SetPlayerStartupHooks(nullptr);
    }
    // The object of a built-in row, made in memory under its identifier.
    Object* Place(int32_t localID, const char* className)
    {
        BuiltinStandIn::s_NextType = FindTypeByName(className);
        // The ID must follow the same doubling as the hook: font 10102 is placed under 20204, and
        // under another ID the manager's lookup would miss it.
        return Object::Produce(StandInFactory(), localID * 2, kMemDefault, ObjectCreationMode::Register);
    }
    BuiltinResourceManager builtins;
};

TEST_F(BuiltinResourcesTest, ListIsSortedByNameThenClass)
{
    builtins.BuildBuiltinResourceList();
    const dynamic_array<BuiltinResourceEntry>& entries = builtins.GetEntries();
    ASSERT_EQ(entries.size(), 57u);
    for (size_t i = 1; i < entries.size(); ++i)
    {
        // The order is strict: equal names are allowed only with a rising class ID, so a repeated
        // pair of name and class fails as well.
        const int order = strcmp(entries[i - 1].name, entries[i].name);
        EXPECT_TRUE(order < 0 || (order == 0 && entries[i - 1].type->classID < entries[i].type->classID)) << entries[i].name;
    }
    EXPECT_EQ(builtins.FindBuiltinInstanceId(FindTypeByName("Shader"), "Internal-ErrorShader.shader"), 34);
    EXPECT_EQ(builtins.GetResourceFilePath(), core::string("Library/velmo default resources"));
}

TEST_F(BuiltinResourcesTest, ArialGivesOneObjectPerClassAndNoneAsShader)
{
    builtins.BuildBuiltinResourceList();
    Object* material = Place(10100, "Material");
    Object* font = Place(10102, "Font");
    Object* texture = Place(10103, "Texture2D");
    EXPECT_EQ(builtins.LoadBuiltinByPath(FindTypeByName("Material"), "Arial.ttf"), material);
    EXPECT_EQ(builtins.LoadBuiltinByPath(FindTypeByName("Font"), "Arial.ttf"), font);
    EXPECT_EQ(builtins.LoadBuiltinByPath(FindTypeByName("Texture2D"), "Arial.ttf"), texture);

    LogCapture log;
    EXPECT_EQ(builtins.LoadBuiltinByPath(FindTypeByName("Shader"), "Arial.ttf"), nullptr);
    EXPECT_EQ(log.Count(kMessageFor("Arial.ttf")), 1u);
    // The key holds the exact class: the Texture base class finds no entry.
    EXPECT_EQ(builtins.LoadBuiltinByPath(FindTypeByName("Texture"), "Arial.ttf"), nullptr);
    // The count runs over the whole capture, so the second failed load raises it from 1 to 2.
    EXPECT_EQ(log.Count(kMessageFor("Arial.ttf")), 2u);
}

TEST_F(BuiltinResourcesTest, BeforeTheListOnlySoftPsdIsLookedUp)
{
    LogCapture log;
    EXPECT_EQ(builtins.LoadBuiltinByPath(FindTypeByName("Font"), "Arial.ttf"), nullptr);
    EXPECT_EQ(builtins.LoadBuiltinByPath(FindTypeByName("Texture2D"), "Soft.psd"), nullptr);
    // Comparing the whole list also proves that the font lookup before it failed without a
    // message.
    EXPECT_EQ(log.Messages(), std::vector<std::string>{kMessageFor("Soft.psd")});
}

TEST_F(BuiltinResourcesTest, UnloadDeletesOnlyLoadedObjects)
{
    builtins.BuildBuiltinResourceList();
    Object* mesh = Place(10202, "Mesh");
    // The ID is read before the unload, since the mesh pointer must not be used once the object is
    // deleted.
    const int32_t id = mesh->GetInstanceID();
    builtins.UnloadBuiltinResources();
    EXPECT_EQ(FindTypeByName("Mesh") != nullptr, true);
    EXPECT_TRUE(builtins.GetEntries().empty());
    EXPECT_EQ(GetInstanceIdMap()->Find(id), nullptr);
}
}
