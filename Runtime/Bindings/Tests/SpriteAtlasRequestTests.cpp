// Atlas requests through the engine assembly's SpriteAtlasManager.RequestAtlas, as the sprite module makes them:
// no subscriber counts as no listener, a subscriber gets the tag and one registration delegate kept across
// requests, and a subscriber's exception is logged and reported as thrown.
#include "Runtime/Scripting/Tests/ScriptingTestRuntime.h"

#include "VelmoEngine.gen.h"
#include "BindingsTests.gen.h"

#include "Libraries/libcorvan/vm/ManagedString.h"
#include "Runtime/Sprites/SpriteAtlasScripting.h"

namespace
{
class SpriteAtlasRequestTest : public ScriptingRuntimeTest
{
protected:
    void SetUp() override
    {
        ScriptingRuntimeTest::SetUp();
        BindingsTests_AtlasListeners_Reset(nullptr);
    }
    void TearDown() override { BindingsTests_AtlasListeners_Reset(nullptr); }

    static std::string RecordedTags()
    {
        ManagedStringHeader* tags = BindingsTests_AtlasListeners_Tags(nullptr);
        return tags != nullptr ? corvan::vm::StringToUtf8(tags) : std::string();
    }
};
}  // namespace

TEST_F(SpriteAtlasRequestTest, ASubscriberGetsTheTagAndOneRegistrationDelegate)
{
    EXPECT_EQ(RequestAtlasFromManagedCode(core::string("packed")), SpriteAtlasManager::kRequestNotListened);

    BindingsTests_AtlasListeners_Subscribe(false, nullptr);
    EXPECT_EQ(RequestAtlasFromManagedCode(core::string("packed")), SpriteAtlasManager::kRequestAccepted);
    EXPECT_EQ(RecordedTags(), "packed");
    VelmoEngine_U2D_SpriteAtlasManager_RegisterAtlas* first = BindingsTests_AtlasListeners_Registration(nullptr);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(RequestAtlasFromManagedCode(core::string("ui")), SpriteAtlasManager::kRequestAccepted);
    EXPECT_EQ(RecordedTags(), "packedui");
    EXPECT_EQ(BindingsTests_AtlasListeners_Registration(nullptr), first);
}

// Even while managed exceptions end the process, a subscriber's exception only ends the request: the engine's
// events to script subscribers log what a script raises and go on.
TEST_F(SpriteAtlasRequestTest, AnExceptionFromASubscriberIsLoggedAndReportedAsThrown)
{
    BindingsTests_AtlasListeners_Subscribe(false, nullptr);
    BindingsTests_AtlasListeners_Subscribe(true, nullptr);
    CapturedLog log;
    EXPECT_EQ(RequestAtlasFromManagedCode(core::string("packed")), SpriteAtlasManager::kRequestThrew);
    // The subscriber before the throwing one was called.
    EXPECT_EQ(RecordedTags(), "packed");
    ASSERT_EQ(log.entries.size(), 1u);
    EXPECT_EQ(log.entries[0].type, LogType_Exception);
    EXPECT_NE(log.entries[0].message.find("System.InvalidOperationException: no atlas"), std::string::npos) << log.entries[0].message;
}
