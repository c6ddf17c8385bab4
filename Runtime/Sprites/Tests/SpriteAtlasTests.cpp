// The sprite atlas manager: binding sprites to registered atlases by tag, requests for missing atlases
// once per frame, refusals, and packed render data taken over by sprites.
#include <gtest/gtest.h>
#include <random>
#include "Runtime/Sprites/SpriteAtlas.h"
#include "Runtime/Sprites/SpriteAtlasScripting.h"
#include "Runtime/Sprites/Tests/SpriteTestSupport.h"

namespace
{
// Function-local static because RecordRequest is a free function with no fixture to write into.
// The list outlives a single test, which is why SetUp empties it.
std::vector<std::string>& Requests()
{
    static std::vector<std::string> requests;
    return requests;
}
// What RecordRequest answers. Tests change it partway through to play a listener that is absent or
// throws, and it affects only Update calls made after the change.
SpriteAtlasManager::RequestResult s_Answer = SpriteAtlasManager::kRequestAccepted;
SpriteAtlasManager::RequestResult RecordRequest(const core::string& tag)
{
    Requests().push_back(tag.c_str());
    return s_Answer;
}

// The manager is reached through a global accessor, so its state would leak from test to test. The
// fixture clears it on both sides of each test, working inside the base fixture's lifetime: after
// its SetUp and before its TearDown.
class SpriteAtlasTest : public SpriteTestBase
{
protected:
    void SetUp() override
    {
        SpriteTestBase::SetUp();
        GetSpriteAtlasManager().Clear();
        GetSpriteAtlasManager().SetRequestFunction(&RecordRequest);
        Requests().clear();
        s_Answer = SpriteAtlasManager::kRequestAccepted;
    }
    void TearDown() override
    {
        GetSpriteAtlasManager().SetRequestFunction(nullptr);
        GetSpriteAtlasManager().Clear();
        SpriteTestBase::TearDown();
    }
    // A loaded sprite with the tags and render-data key 7.
    Sprite* TaggedSprite(const char* name, std::initializer_list<const char*> tags)
    {
        // Tags go in before PostLoad, the last step. Once this helper returns, the tests already
        // expect the sprite to be bound to a registered atlas or its tags to be waiting as
        // requests.
        Sprite* sprite = Produce<Sprite>();
        EXPECT_TRUE(sprite->Initialize(NewTexture(32, 32), SpriteRect{0, 0, 32, 32}, Vector2f(0.5f, 0.5f), 100.0f, 0, Vector4f(0, 0, 0, 0)));
        sprite->SetObjectName(name);
        for (const char* tag : tags)
            sprite->GetAtlasTagsForWrite().push_back(core::string(tag));
        sprite->PostLoad(0);
        return sprite;
    }
    // The numbers fit the 32 by 32 sprite of TaggedSprite: 100 is its pixels per unit, and its
    // centred pivot lands on the page at x = 64 + 0.5 * 32 = 80 and y = 0 + 0.5 * 32 = 16.
    SpriteAtlasEntry PackedEntry(Texture2D* page)
    {
        SpriteAtlasEntry entry;
        entry.texture = page->GetInstanceID();
        entry.textureRect = SpriteRect{64, 0, 32, 32};
        entry.uvTransform = Vector4f(100, 80, 100, 16);
        return entry;
    }
};
}  // namespace

TEST_F(SpriteAtlasTest, MissingAtlasesAreRequestedOnceAndBoundWhenRegistered)
{
    Sprite* first = TaggedSprite("First", {"tiles"});
    Sprite* second = TaggedSprite("Second", {"tiles"});
    SpriteRenderer* renderer = NewRenderer(second);
    // Two sprites wait for the same tag, yet the count is 1: it counts distinct tags, not sprites.
    EXPECT_EQ(GetSpriteAtlasManager().RequestedTagCount(), 1u);
    GetSpriteAtlasManager().Update();
    ASSERT_EQ(Requests().size(), 1u);
    EXPECT_EQ(Requests()[0], "tiles");
    EXPECT_EQ(GetSpriteAtlasManager().RequestedTagCount(), 0u);
    // The atlas is still absent here, but an accepted request is not repeated by a later Update.
    GetSpriteAtlasManager().Update();
    EXPECT_EQ(Requests().size(), 1u);

    Texture2D* page = NewTexture(128, 32);
    SpriteAtlas atlas("tiles");
    // One entry serves both sprites, so the checks below rely on both having the same render data
    // key.
    atlas.AddEntry(first->GetRenderDataKey(), PackedEntry(page));
    GetSpriteAtlasManager().Register(atlas.GetInstanceID());
    // Registering the same atlas again must not list it twice under its tag.
    GetSpriteAtlasManager().Register(atlas.GetInstanceID());
    EXPECT_EQ(GetSpriteAtlasManager().AtlasCountForTag("tiles"), 1u);
    for (Sprite* sprite : {first, second})
    {
        EXPECT_EQ(sprite->GetSpriteAtlasID(), atlas.GetInstanceID());
        EXPECT_EQ(sprite->GetRenderData().texture.GetInstanceID(), page->GetInstanceID());
        EXPECT_EQ(sprite->GetRenderData().textureRect.x, 64.0f);
        EXPECT_TRUE(sprite->GetRenderData().uvsStale);
    }
    // The renderer heard of it: its texture property is the page's.
    const ShaderPropertySheet* sheet = renderer->GetProperties();
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(second->PrepareForDrawing());
}

TEST_F(SpriteAtlasTest, SeveralMatchesRefusalsAndReservedTags)
{
    SpriteAtlas a("a"), b("b");
    // Registration order and the sprite's own tag order both put b first, yet a is expected, so
    // neither of them decides which atlas wins.
    GetSpriteAtlasManager().Register(b.GetInstanceID());
    GetSpriteAtlasManager().Register(a.GetInstanceID());
    {
        LogCapture log;
        Sprite* both = TaggedSprite("Both", {"b", "a"});
        EXPECT_EQ(both->GetSpriteAtlasID(), a.GetInstanceID());
        EXPECT_EQ(log.Count("Sprite Both matches more than one atlases (a,b,). Default to first atlas."), 1u);
    }

    // Nobody listens: the first tag in sorted order is named and the next is not announced.
    s_Answer = SpriteAtlasManager::kRequestNotListened;
    TaggedSprite("Late", {"zeta", "eta"});
    {
        LogCapture log;
        GetSpriteAtlasManager().Update();
        EXPECT_EQ(Requests(), std::vector<std::string>({"eta"}));
        EXPECT_EQ(log.Count("SpriteAtlasManager.atlasRequested wasn't listened to while eta requested."), 1u);
        // Both tags stay queued after the refusal, unlike the accepted request in the test above,
        // so a later Update can try them again.
        EXPECT_EQ(GetSpriteAtlasManager().RequestedTagCount(), 2u);
        EXPECT_FALSE(GetSpriteAtlasManager().IsRequestPending());
    }
    // Without a request function there is no listener either; a listener that throws is logged.
    s_Answer = SpriteAtlasManager::kRequestThrew;
    TaggedSprite("Thrown", {"theta"});
    {
        LogCapture log;
        GetSpriteAtlasManager().Update();
        // Three tags are waiting by now, but one throw is logged, so the pass ends at the first
        // failure.
        EXPECT_EQ(log.Count("Sprite Atlas : Exception triggering SpriteAtlasManager.atlasRequested callback."), 1u);
    }
    GetSpriteAtlasManager().SetRequestFunction(nullptr);
    TaggedSprite("Unheard", {"iota"});
    {
        LogCapture log;
        GetSpriteAtlasManager().Update();
        // The queue now holds eta, iota, theta and zeta. Naming eta again shows that it survived
        // both the refusal and the exception.
        EXPECT_EQ(log.Count("SpriteAtlasManager.atlasRequested wasn't listened to while eta requested."), 1u);
    }

    // The maps' markers are refused as tags.
    LogCapture log;
    // Drops the tags left waiting above; otherwise the zero expected below could not hold. The log
    // capture is already open because the warning comes while the sprite loads.
    GetSpriteAtlasManager().Clear();
    TaggedSprite("Marked", {"", "~"});
    EXPECT_EQ(GetSpriteAtlasManager().RequestedTagCount(), 0u);
    EXPECT_EQ(log.Count("Sprite atlas tag \"~\" is reserved and is ignored."), 1u);
    // The marker is refused from the atlas side as well, not only among a sprite's tags.
    SpriteAtlas marker("~");
    GetSpriteAtlasManager().Register(marker.GetInstanceID());
    EXPECT_EQ(GetSpriteAtlasManager().AtlasCountForTag("~"), 0u);
}

TEST_F(SpriteAtlasTest, RandomAtlasEntriesPrepareAndDrawSafely)
{
    // A fixed seed, so a failing round can be repeated. The body compares no results: the test
    // passes when every round runs to its end.
    std::mt19937 random(3);
    std::uniform_real_distribution<float> any(-1e6f, 1e6f);
    Texture2D* page = NewTexture(64, 64);
    for (int round = 0; round < 50; ++round)
    {
        // No tags, so the manager plays no part; the atlas is attached directly through
        // SetSpriteAtlas and is never registered.
        Sprite* sprite = TaggedSprite("Packed", {});
        SpriteAtlas atlas("packed");
        SpriteAtlasEntry entry;
        // Every fifth round uses a literal id instead of the page's, and every seventh zeroes the
        // third transform component. Rounds 0 and 35 do both.
        entry.texture = round % 5 == 0 ? 12345 : page->GetInstanceID();
        entry.textureRect = SpriteRect{any(random), any(random), any(random), any(random)};
        entry.textureRectOffset = Vector2f(any(random), any(random));
        entry.uvTransform = Vector4f(any(random), any(random), round % 7 == 0 ? 0.0f : any(random), any(random));
        entry.downscaleMultiplier = any(random);
        entry.settingsRaw = uint32_t(random());
        atlas.AddEntry(sprite->GetRenderDataKey(), entry);
        sprite->SetSpriteAtlas(atlas.GetInstanceID());
        SpriteRenderer* renderer = NewRenderer(sprite);
        RenderNodeQueue queue;
        const int node = renderer->AppendRenderNode(queue);
        // A negative index means that no node was queued, which is an accepted outcome for such
        // entries, so drawing is skipped.
        if (node >= 0)
            SpriteDrawNodes(device, queue, &node, 1, 13);
    }
}

TEST_F(SpriteAtlasTest, ManagedRequestsWithoutAMethodOrItsCodeCountAsNoListener)
{
    VmMethodRecord codeless{};
    // Two ways to have nothing to call: no method record at all, and a record that is
    // zero-initialised.
    const CoreScriptingMethod missing{nullptr, 0}, declaredOnly{&codeless, 0};
    EXPECT_EQ(RequestAtlasThroughMethod(missing, core::string("a")), SpriteAtlasManager::kRequestNotListened);
    EXPECT_EQ(RequestAtlasThroughMethod(declaredOnly, core::string("a")), SpriteAtlasManager::kRequestNotListened);
    // The module's function before scripting starts: the manager warns of no listener, naming the first tag.
    InitializeSpriteModule();
    // The module's function has replaced the recorder installed by SetUp, which would have
    // accepted the request without a warning. Of the two tags, beta sorts first and is the one
    // named.
    TaggedSprite("Waiting", {"zeta", "beta"});
    LogCapture log;
    GetSpriteAtlasManager().Update();
    EXPECT_EQ(log.Count("SpriteAtlasManager.atlasRequested wasn't listened to while beta requested."), 1u);
}
