// The text mesh cache: hits, expiry after 5 unused frames, the override warning, anchors, cursor
// queries; and the module's wiring.
#include "Runtime/Foundation/Utilities/EngineCallbacks.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshMessages.h"
#include "Runtime/Player/EngineEventHooks.h"
#include "Runtime/Player/GUIContentLayout.h"
#include "Runtime/Player/LoadedObjects.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/TextRendering/TextFrameClock.h"
#include "Runtime/TextRendering/TextRenderingModule.h"
#include "Runtime/TextRendering/Tests/FontTestSupport.h"

namespace
{
// Widens one char to one UTF-16 unit, which is right for ASCII only: a multi-byte UTF-8 sequence
// would come out as several wrong units.
std::u16string ToU16(const char* ascii)
{
    std::u16string text;
    for (const char* c = ascii; *c != 0; ++c)
        text.push_back(char16_t(*c));
    return text;
}

// Gives a test a static font and an empty cache to start from. The cache and the frame override
// are process-wide, so what one test leaves behind would show in the entry counts of the next.
class TextMeshCacheTest : public FontTestBase
{
protected:
    void SetUp() override
    {
        FontTestBase::SetUp();
        CreateMeshIDGenerator();
        font = NewStaticFont();
    }
    void TearDown() override
    {
        // Entries own their meshes, so the cache is emptied before the base fixture is torn down
        // and before the mesh ID generator, made after the base set-up, is destroyed.
        ClearTextMeshCache();
        ClearTextFrameCountOverride();
        FontTestBase::TearDown();
        DestroyMeshIDGenerator();
    }
    CachedTextMesh* Get(const std::u16string& text, const TextMeshRequest& request, Font* which = nullptr)
    {
        return GetOrCreateCachedTextMesh(reinterpret_cast<const uint16_t*>(text.data()), int32_t(text.size()), which ? which : font, request);
    }
    Font* font = nullptr;
};
}  // namespace

TEST_F(TextMeshCacheTest, AnEntryLivesFiveUnusedFramesAndGoesAfterSix)
{
    TextMeshRequest request;
    CachedTextMesh* entry = Get(ToU16("Level 1"), request);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(Get(ToU16("Level 1"), request), entry);
    EXPECT_EQ(GetTextMeshCacheSize(), 1u);
    // The entry carries the frame it was last asked for, 0 here: 5 − 0 is not above 5 and keeps
    // it, 6 − 0 is and drops it.
    ExpireTextMeshCacheAt(5);
    EXPECT_EQ(GetTextMeshCacheSize(), 1u);
    ExpireTextMeshCacheAt(6);
    EXPECT_EQ(GetTextMeshCacheSize(), 0u);
    // The old pointer is dangling by now, so the test asks for a non-null result and not for a
    // different address: the allocator could hand out the same one again.
    EXPECT_NE(Get(ToU16("Level 1"), request), nullptr);
    EXPECT_EQ(GetTextMeshCacheSize(), 1u);
}

TEST_F(TextMeshCacheTest, TheFrameHookExpiresByTheFrameCount)
{
    TextMeshRequest request;
    OverrideTextFrameCount(100);
    CachedTextMesh* used = Get(ToU16("used"), request);
    Get(ToU16("unused"), request);
    for (int32_t frame = 101; frame <= 106; ++frame)
    {
        OverrideTextFrameCount(frame);
        // Asking before expiring stamps the entry with the current frame, so its age is 0 whenever
        // the hook looks at it.
        EXPECT_EQ(Get(ToU16("used"), request), used);
        ExpireTextMeshCache();
    }
    // "unused" was last asked for in frame 100: alive through 105, gone in 106.
    EXPECT_EQ(GetTextMeshCacheSize(), 1u);
    EXPECT_EQ(Get(ToU16("used"), request), used);
}

TEST_F(TextMeshCacheTest, TheMeshHoldsTheLaidOutText)
{
    TextMeshRequest request;
    CachedTextMesh* entry = Get(ToU16("ab"), request);
    ASSERT_NE(entry->mesh, nullptr);
    // Two characters and the closing quad give (2 + 1) × 4 = 12 vertices. The indices are 2 × 6 =
    // 12, since the closing quad is not drawn; the three cursors are one before each character and
    // one at the end.
    EXPECT_EQ(entry->mesh->GetVertexCount(), 12u);
    dynamic_array<int32_t> indices(kMemTempAlloc);
    entry->mesh->GetIndices(indices, 0);
    EXPECT_EQ(indices.size(), 12u);
    EXPECT_EQ(entry->rect[2], 20.0f);
    EXPECT_EQ(entry->cursors.size(), 3u);
}

TEST_F(TextMeshCacheTest, AnyAnchorMatchesAndAlignmentThreeFollowsTheAnchor)
{
    TextMeshRequest request;
    // Alignment 3 is resolved before the entry is searched for or stored: 5 % 3 = 2, the right
    // column.
    request.anchor = 5;
    request.alignment = 3;
    CachedTextMesh* entry = Get(ToU16("x"), request);
    EXPECT_EQ(entry->alignment, 2);
    // Anchor 9 skips the comparison of anchor and alignment, so this request finds the entry made
    // with anchor 5. The other settings must still agree.
    TextMeshRequest any;
    any.anchor = 9;
    EXPECT_EQ(Get(ToU16("x"), any), entry);
    TextMeshRequest other;
    other.color = ColorRGBA32(255, 0, 0, 255);
    EXPECT_NE(Get(ToU16("x"), other), entry);
}

TEST_F(TextMeshCacheTest, OverridesOnAStaticFontWarnOnce)
{
    LogCapture log;
    TextMeshRequest request;
    // For a static font the size becomes 0 before the lookup. The second request therefore matches
    // the stored entry and returns before the warning, which is reached on a miss only.
    request.fontSize = 20;
    CachedTextMesh* entry = Get(ToU16("x"), request);
    EXPECT_EQ(Get(ToU16("x"), request), entry);
    int warnings = 0;
    for (const CapturedLogEntry& e : log.Take())
        warnings += e.message == "Font size and style overrides are only supported for dynamic fonts.";
    EXPECT_EQ(warnings, 1);
    EXPECT_EQ(entry->fontSize, 0);
}

TEST_F(TextMeshCacheTest, CursorsAndPointsInARectangle)
{
    TextMeshRequest request;
    CachedTextMesh* entry = Get(ToU16("ab\ncd"), request);
    const float rect[4] = {0, 0, 100, 100};
    EXPECT_EQ(entry->GetCursorPosition(rect, -3).x, entry->GetCursorPosition(rect, 0).x);
    EXPECT_EQ(entry->GetCursorPosition(rect, 99).x, entry->cursors[5].x);
    EXPECT_EQ(entry->GetCursorPosition(rect, 99).y, entry->cursors[5].y);
    // Above the first line: 0; right of the first line: its newline.
    EXPECT_EQ(entry->GetCharacterIndexAtPosition(rect, Vector2f(3, -20)), 0);
    // Cursor 2 is the last on its line, so its right neighbour counts as lying at x 10000 and a
    // point far to the right still lands on it.
    EXPECT_EQ(entry->GetCharacterIndexAtPosition(rect, Vector2f(90, 5)), 2);
    // On the second line the cursors stand 10 apart at x 0, 10 and 20: x 12 lies between the
    // midpoints 5 and 15, which picks index 4.
    EXPECT_EQ(entry->GetCharacterIndexAtPosition(rect, Vector2f(12, 16)), 4);
    // The lower right anchor puts the text's corner at (−width, height) of the text rectangle.
    entry->anchor = 8;
    // Column 2 gives x = 0 + (−w) and row 2 gives y = 0 + 2h − h = h. TextMesh::Apply passes a box
    // of this same shape.
    const float own[4] = {0, 0, -entry->rect[2], 2 * entry->rect[3]};
    EXPECT_EQ(entry->GetAnchorPoint(own).x, -entry->rect[2]);
    EXPECT_EQ(entry->GetAnchorPoint(own).y, entry->rect[3]);
}

TEST_F(TextMeshCacheTest, ARebuiltFontTextureEmptiesTheCacheThroughTheModule)
{
    EngineEventHooks hooks;
    RegisterTextRenderingModule(hooks);
    hooks.initialize.Invoke();
    ASSERT_NE(GetTextRenderingModule(), nullptr);
    EXPECT_EQ(GetPlayerLoopSlots().FontCacheTrimHook, &ExpireTextMeshCache);
    TextMeshRequest request;
    const uint16_t xy[] = {'x', 'y'};
    GetTextRenderingModule()->GetOrCreateCachedTextMesh(xy, 2, font, request);
    EXPECT_EQ(GetTextMeshCacheSize(), 1u);
    NotifyFontTextureRebuilt();
    EXPECT_EQ(GetTextMeshCacheSize(), 0u);
    hooks.cleanup.Invoke();
    EXPECT_EQ(GetTextRenderingModule(), nullptr);
    EXPECT_EQ(GetPlayerLoopSlots().FontCacheTrimHook, nullptr);
}

// At shutdown every object is destroyed before the modules stop: the cache's meshes must go with the
// first of it, or the module's stop destroys (and frees) each mesh a second time.
TEST_F(TextMeshCacheTest, TheCacheLetsGoOfItsMeshesBeforeEveryObjectIsDestroyed)
{
    EngineEventHooks hooks;
    RegisterTextRenderingModule(hooks);
    hooks.initialize.Invoke();
    TextMeshRequest request;
    const uint16_t xy[] = {'x', 'y'};
    CachedTextMesh* entry = GetTextRenderingModule()->GetOrCreateCachedTextMesh(xy, 2, font, request);
    ASSERT_NE(entry, nullptr);
    ASSERT_NE(entry->mesh, nullptr);
    // The ID is taken first because the entry is freed with the cache, after which entry->mesh can
    // no longer be read.
    const int32_t mesh = entry->mesh->GetInstanceID();
    GetEngineCallbacks().destroyObjectsBegin.Invoke();
    EXPECT_EQ(GetTextMeshCacheSize(), 0u);
    EXPECT_EQ(FindLoadedObject(mesh), nullptr);
    hooks.cleanup.Invoke();
    EXPECT_EQ(GetTextRenderingModule(), nullptr);
    // A stopped module no longer empties the cache when objects are destroyed.
    Get(ToU16("after"), request);
    // The entry was made by the free function, which needs no module, and it survives this event
    // because cleanup took the module's callback away.
    GetEngineCallbacks().destroyObjectsBegin.Invoke();
    EXPECT_EQ(GetTextMeshCacheSize(), 1u);
}

TEST_F(TextMeshCacheTest, TheModuleLaysOutAGUIContentsTextBesideItsImage)
{
    const uint16_t label[] = {'P', 'l', 'a', 'y'};
    GUIContentRecord content;
    content.text = label;
    content.textLength = 4;
    content.hasImage = true;
    content.imageWidth = 64.0f;
    content.imageHeight = 64.0f;
    const float rect[4] = {10.0f, 20.0f, 200.0f, 32.0f};
    EXPECT_EQ(LayoutContentText(rect, content, font, kGUIContentLayoutWithImage, kGUIContentImageLeft), nullptr) << "no module, no layout";

    EngineEventHooks hooks;
    RegisterTextRenderingModule(hooks);
    hooks.initialize.Invoke();
    auto* laidOut = static_cast<CachedTextMesh*>(LayoutContentText(rect, content, font, kGUIContentLayoutWithImage, kGUIContentImageLeft));
    ASSERT_NE(laidOut, nullptr);
    // The image scales to the rect's height (s = 0.5): 32 pixels of the 200 go to it.
    EXPECT_FLOAT_EQ(laidOut->wrapWidth, 168.0f);
    // Anchor 3 is row 1, column 0: the text is centred vertically and starts at the left edge of
    // its box.
    EXPECT_EQ(laidOut->anchor, 3);
    EXPECT_TRUE(laidOut->richText);
    EXPECT_FLOAT_EQ(laidOut->tabSize, 16.0f);
    EXPECT_FLOAT_EQ(laidOut->lineSpacing, 1.0f);
    EXPECT_EQ(laidOut->text.GetLength(), 4u);
    EXPECT_EQ(LayoutContentText(rect, content, font, kGUIContentLayoutWithImage, kGUIContentImageOnly), nullptr);
    hooks.cleanup.Invoke();
    EXPECT_EQ(LayoutContentText(rect, content, font, kGUIContentLayoutWithImage, kGUIContentImageLeft), nullptr);
}
