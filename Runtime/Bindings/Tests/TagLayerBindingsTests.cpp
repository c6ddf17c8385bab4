// Tags and layers of game objects and components through the registered calls.
#include "Runtime/Scripting/Tests/ScriptingObjectModelTest.h"

#include "VelmoEngine.gen.h"

#include "Runtime/Bindings/Tests/ManagedCallTesting.h"
#include "Runtime/BaseClasses/ComponentAddition.h"
#include "Runtime/BaseClasses/GameManagerTable.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/BaseClasses/TagManager.h"

namespace
{
// Each test gets one game object, held both as the native object and as its managed counterpart,
// so a value set through one side can be checked on the other.
class TagLayerBindingsTest : public ScriptingObjectModelTest
{
protected:
    void SetUp() override
    {
        ScriptingObjectModelTest::SetUp();
        manager = MakeManager();
        tags = Make<TagManager>();
        // The tests compare GetTag with this number: setting "Coin" by name must store 20000 on
        // the native object.
        tags->RegisterTag(20000, core::string("Coin"));
        SetGameManagerInSlot(kTagManagerSlot, tags);
        gameObject = CreateGameObjectFromScript("Tagged");
        managed = Managed<VelmoEngine_GameObject>(gameObject);
    }
    void TearDown() override
    {
        // The game object goes before the tag manager and the manager made ahead of it, the
        // reverse of SetUp.
        DestroyGameObjectHierarchy(*gameObject);
        DeleteObjectNow(tags);
        DeleteObjectNow(manager);
    }

    ManagedStringHeader* Text(const char* text) { return reinterpret_cast<ManagedStringHeader*>(ScriptingStringFromUtf8(text)); }
    // Goes through the managed getter, which turns the stored number back into a name, whereas
    // GetTag shows the bare number.
    std::string TagText() { return ManagedStringRefToUtf8(reinterpret_cast<ScriptingStringPtr>(VelmoEngine_GameObject_get_tag(managed, nullptr))).c_str(); }

    MonoManager* manager = nullptr;
    TagManager* tags = nullptr;
    GameObject* gameObject = nullptr;
    VelmoEngine_GameObject* managed = nullptr;
};

TEST_F(TagLayerBindingsTest, TagsByNameAndTheirErrors)
{
    EXPECT_EQ(TagText(), "Untagged");
    VelmoEngine_GameObject_set_tag(managed, Text("Coin"), nullptr);
    EXPECT_EQ(gameObject->GetTag(), 20000);
    EXPECT_EQ(TagText(), "Coin");
    EXPECT_TRUE(VelmoEngine_GameObject_CompareTag(managed, Text("Coin"), nullptr));

    // Capture starts after the valid calls, so the three entries counted below come from setting
    // "Gem", comparing with "Gem" and setting null.
    CapturedLog log;
    VelmoEngine_GameObject_set_tag(managed, Text("Gem"), nullptr);
    // A refused name leaves the earlier tag in place.
    EXPECT_EQ(gameObject->GetTag(), 20000);
    EXPECT_FALSE(VelmoEngine_GameObject_CompareTag(managed, Text("Gem"), nullptr));
    VelmoEngine_GameObject_set_tag(managed, nullptr, nullptr);
    ASSERT_EQ(log.entries.size(), 3u);
    EXPECT_EQ(log.entries[0].message, "Tag: Gem is not defined.");
    EXPECT_EQ(log.entries[0].instanceID, gameObject->GetInstanceID());
    EXPECT_EQ(log.entries[2].message, "Tag: tag name is null or empty.");

    // A number no name stands for.
    gameObject->SetTag(12345);
    // An unknown name is only logged, but reading back a number without a name raises.
    EXPECT_EQ(Raised([&] { VelmoEngine_GameObject_get_tag(managed, nullptr); }),
              "VelmoException: GameObject has undefined tag!");

    // A component answers for its game object; a detached one raises.
    gameObject->SetTag(0);
    VelmoEngine_Component* transform = reinterpret_cast<VelmoEngine_Component*>(VelmoEngine_GameObject_get_transform(managed, nullptr));
    // Tag 0 is the number that reads as "Untagged".
    EXPECT_TRUE(VelmoEngine_Component_CompareTag(transform, Text("Untagged"), nullptr));
    VelmoEngine_Component_set_tag(transform, Text("Coin"), nullptr);
    EXPECT_EQ(gameObject->GetTag(), 20000);
}

TEST_F(TagLayerBindingsTest, LayersOutsideTheRangeAreRefused)
{
    // A valid layer is stored first, so that a refused value can be seen to leave 5 unchanged.
    VelmoEngine_GameObject_set_layer(managed, 5, nullptr);
    EXPECT_EQ(VelmoEngine_GameObject_get_layer(managed, nullptr), 5);
    CapturedLog log;
    // These are the nearest values outside 0 to 31 on either side, and each logs one entry without
    // raising.
    for (int32_t layer : {32, -1})
        VelmoEngine_GameObject_set_layer(managed, layer, nullptr);
    EXPECT_EQ(VelmoEngine_GameObject_get_layer(managed, nullptr), 5);
    ASSERT_EQ(log.entries.size(), 2u);
    EXPECT_EQ(log.entries[0].message, "A game object can only be in one layer. The layer needs to be in the range [0...31]");
}
} // namespace
