// Letter spacing over a real UI text with a static font made in memory: the text builds its quads (one per character,
// line breaks included), the effect moves them by line and alignment; an empty line, a mesh cut short, and the
// preferred width with the added space.
#include "Managed/Game/Tests/GameSceneTestSupport.h"

#include "Runtime/BaseClasses/Transform/RectTransform.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/TextRendering/Bindings/TextBindings.h"
#include "Runtime/TextRendering/Tests/StaticTestFont.h"
#include "Runtime/UI/Bindings/CanvasBindings.h"

#include "Libraries/libcorvan/include/codegen/Arrays.h"

#include <vector>

namespace game_scene_tests
{
namespace
{
// Measures the effect by difference: Make builds a label, Populate lets the text fill a vertex
// helper, and the tests compare positions before and after the effect has run on them. The text
// and effect pointers are shared fixture state that Make sets, so Make must come before Populate,
// Moves or a direct call on the effect. Two tests go below the mesh call and hand the effect the
// text generator's own lists, which they fetch after Populate has run the text. The expected
// shifts follow from font size x spacing / 100 per character.
const bool kLetterSpacingTextBindingsInstalled = InstallTextBindings();
const bool kLetterSpacingCanvasBindingsInstalled = InstallCanvasBindings();

using SpacedText = VelmoEngine_UI_Text;
// Make casts these to the engine's TextAnchor. They stand for shares of a line's growth that go to
// the left: none, half and all of it.
constexpr int32_t kUpperLeft = 0;
constexpr int32_t kUpperCentre = 1;
constexpr int32_t kUpperRight = 2;

class LetterSpacingTest : public GameSceneTest
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(StartGameScriptingRuntime()); }
    void SetUp() override
    {
        // The flags are filled during static initialisation by the install calls above. A false
        // one ends SetUp here, and GoogleTest then skips the test body, so no test runs without
        // the text and canvas bindings.
        ASSERT_TRUE(kLetterSpacingTextBindingsInstalled && kLetterSpacingCanvasBindingsInstalled);
        GameSceneTest::SetUp();
    }
    // An active text of font size 40 in the static font (every glyph a box) with the effect beside it.
    void Make(const char* content, int32_t alignment, float spacing)
    {
        GameObject* go = GameSceneTest::Make<GameObject>();
        go->SetObjectName("Label");
        auto* rect = GameSceneTest::Make<UI::RectTransform>();
        go->AttachComponentQuiet(rect);
        // The expected moves need "abcde" to stay on one line within this width, because a wrapped
        // character would start again from a shift of 0.
        rect->SetSizeDelta(Vector2f(400, 200));
        nodes.push_back(go->GetInstanceID());
        text = Managed<SpacedText>(Attach(*go, "Text", "VelmoEngine.UI"));
        effect = Managed<Game_LetterSpacing>(Attach(*go, "LetterSpacing", "Game"));
        // Both components are attached before activation; the font, size, alignment, string and
        // spacing are set afterwards, on the active object.
        go->Activate();
        Font* font = GameSceneTest::Make<Font>();
        MakeStaticTestFont(*font);
        VelmoEngine_UI_Text_set_font(text, reinterpret_cast<VelmoEngine_Font*>(ScriptingWrapperForObject(font)), nullptr);
        VelmoEngine_UI_Text_set_fontSize(text, 40, nullptr);
        VelmoEngine_UI_Text_set_alignment(text, static_cast<VelmoEngine_TextAnchor>(alignment), nullptr);
        VelmoEngine_UI_Text_set_text(text, corvan::vm::NewStringFromUtf8(content), nullptr);
        Game_LetterSpacing_set_spacing(effect, spacing, nullptr);
    }
    // Gives the mesh as the text alone builds it, in a new helper on each call. The effect is not
    // applied here, so a caller can take the unmoved positions first and then run ModifyMesh
    // itself. The constructor is called by hand after the allocation and must run before
    // OnPopulateMesh fills the helper.
    VelmoEngine_UI_VertexHelper* Populate()
    {
        auto* vh = reinterpret_cast<VelmoEngine_UI_VertexHelper*>(ScriptingObjectNew(FindClassInAssembly("VelmoEngine.UI.dll", "VelmoEngine.UI", "VertexHelper")));
        VelmoEngine_UI_VertexHelper_ctor(vh, nullptr);
        VelmoEngine_UI_Text_OnPopulateMesh(text, vh, nullptr);
        return vh;
    }
    // The left edge of each quad of the helper.
    static std::vector<float> Lefts(VelmoEngine_UI_VertexHelper* vh)
    {
        // The array is looked up on each call, so a reading taken after the effect uses whatever
        // array the helper holds by then.
        const auto* positions = static_cast<const VelmoEngine_Vector3*>(ManagedArrayElements(vh->m_Positions));
        std::vector<float> lefts;
        // Only whole quads count: with 14 vertices q takes 0, 4 and 8, and 12 fails because 12 + 3
        // is not below 14. Taking the least x of the four corners makes the result independent of
        // the corner order.
        for (int32_t q = 0; q + 3 < vh->m_VertexCount; q += 4)
            lefts.push_back(std::min(std::min(positions[q].x, positions[q + 1].x), std::min(positions[q + 2].x, positions[q + 3].x)));
        return lefts;
    }
    // How far the effect moved each quad.
    std::vector<float> Moves()
    {
        VelmoEngine_UI_VertexHelper* vh = Populate();
        // The edges are copied out as plain floats, so they keep their old values when ModifyMesh
        // changes the helper.
        const std::vector<float> before = Lefts(vh);
        Game_LetterSpacing_ModifyMesh(effect, vh, nullptr);
        const std::vector<float> after = Lefts(vh);
        std::vector<float> moves;
        for (size_t i = 0; i < before.size(); ++i)
            moves.push_back(after[i] - before[i]);
        return moves;
    }

    // Null until Make runs. A test that calls Make again, as the alignment cases do, works on the
    // newest label only.
    SpacedText* text = nullptr;
    Game_LetterSpacing* effect = nullptr;
};

::testing::AssertionResult SameMoves(const std::vector<float>& got, const std::vector<float>& want)
{
    // The sizes are compared first so that one counter can index both vectors in the loop below.
    if (got.size() != want.size())
        return ::testing::AssertionFailure() << got.size() << " quads, not " << want.size();
    for (size_t i = 0; i < got.size(); ++i)
        if (std::fabs(got[i] - want[i]) > 1e-3f)
            return ::testing::AssertionFailure() << "quad " << i << " moved " << got[i] << ", not " << want[i];
    return ::testing::AssertionSuccess();
}

TEST_F(LetterSpacingTest, EachLineGrowsTheWayItsTextIsAligned)
{
    struct Case
    {
        int32_t alignment;
        float spacing;
        // One shift per quad. Five characters have four gaps, so the line grows by 4 x 4 = 16
        // units; centred, half of that goes left and character i moves 4i - 8, from -8 to 8.
        // Spacing -5 gives 40 x -5 / 100 = -2 per character.
        std::vector<float> moves;
    };
    // Font size 40, spacing 10: 4 units more per character.
    for (const Case& c : {Case{kUpperLeft, 10.0f, {0, 4, 8, 12, 16}}, Case{kUpperCentre, 10.0f, {-8, -4, 0, 4, 8}},
                          Case{kUpperRight, 10.0f, {-16, -12, -8, -4, 0}}, Case{kUpperCentre, 0.0f, {0, 0, 0, 0, 0}},
                          Case{kUpperLeft, -5.0f, {0, -2, -4, -6, -8}}})
    {
        Make("abcde", c.alignment, c.spacing);
        EXPECT_TRUE(SameMoves(Moves(), c.moves)) << "alignment " << c.alignment << ", spacing " << c.spacing;
    }
}

TEST_F(LetterSpacingTest, AnEmptyMiddleLineKeepsTheFollowingCharactersOnTheirOwnQuads)
{
    // Seven characters give seven quads. A break owns a quad but is not shifted: quad 2 stays at
    // 0, where a visible third character would move by 8. If the breaks were not counted, the
    // shifts of d and e would land on earlier quads.
    Make("ab\n\ncde", kUpperLeft, 10.0f);
    // a, b, the first break, the empty line's break, then c, d, e from the start again.
    EXPECT_TRUE(SameMoves(Moves(), {0, 4, 0, 0, 0, 4, 8}));
}

TEST_F(LetterSpacingTest, AMeshWithFewerQuadsThanCharactersMovesWhatItHasAndStops)
{
    Make("abcde", kUpperLeft, 10.0f);
    VelmoEngine_UI_VertexHelper* vh = Populate();
    const std::vector<float> before = Lefts(vh);
    vh->m_VertexCount = 4 * 3 + 2;  // three quads and half of the fourth
    Game_LetterSpacing_ModifyMesh(effect, vh, nullptr);
    // Only the count was lowered, so the vertices of quads 3 and 4 are still in the array. Putting
    // it back lets Lefts read all five quads and show that the last two did not move.
    vh->m_VertexCount = 4 * 5;
    const std::vector<float> after = Lefts(vh);
    ASSERT_EQ(after.size(), 5u);
    EXPECT_FLOAT_EQ(after[1] - before[1], 4.0f);
    EXPECT_FLOAT_EQ(after[2] - before[2], 8.0f);
    EXPECT_FLOAT_EQ(after[3], before[3]) << "the cut quad is left whole";
    EXPECT_FLOAT_EQ(after[4], before[4]);
}

// The generator's own vertex list read as a triangle stream (six vertices a character): whole characters only.
TEST_F(LetterSpacingTest, ATriangleStreamMovesSixVerticesACharacterAndStopsAtItsEnd)
{
    Make("abcde", kUpperLeft, 10.0f);
    // The returned helper is not needed; the call is made so that the generator's lists describe
    // this text.
    Populate();
    System_Collections_Generic_List_1_VelmoEngine_UIVertex* stream =
        VelmoEngine_TextGenerator_get_vertexList(VelmoEngine_UI_Text_get_textGenerator(text, nullptr), nullptr);
    const int32_t count = stream->_size;
    // Six quads of four vertices make 24, which read six at a time is only four characters. The
    // fifth of "abcde" would need vertices 24 to 29, so the effect has to stop first, and i / 6
    // below runs from 0 to 3.
    ASSERT_EQ(count, 24) << "five glyph quads and the end quad";
    const auto* vertices = static_cast<const VelmoEngine_UIVertex*>(ManagedArrayElements(stream->_items));
    std::vector<float> before;
    for (int32_t i = 0; i < count; ++i)
        before.push_back(vertices[i].position.x);
    // The check below reads through the pointer taken before this call, so it relies on the effect
    // writing into the same array.
    Game_LetterSpacing_ApplySpacing(effect, stream, nullptr);
    for (int32_t i = 0; i < count; ++i)
        EXPECT_FLOAT_EQ(vertices[i].position.x - before[i], 4.0f * static_cast<float>(i / 6)) << i;
}

TEST_F(LetterSpacingTest, ThePreferredWidthCountsEveryCharacterAndLineBreakButTheLast)
{
    Make("ab\ncd", kUpperLeft, 0.0f);
    const float plain = Game_LetterSpacing_get_preferredWidth(effect, nullptr);
    EXPECT_FLOAT_EQ(plain, VelmoEngine_UI_Text_get_preferredWidth(text, nullptr));
    Game_LetterSpacing_set_spacing(effect, 10.0f, nullptr);
    // "ab\ncd" has five characters with the break, and all but the last add 4 units: 4 x 4 = 16.
    EXPECT_FLOAT_EQ(Game_LetterSpacing_get_preferredWidth(effect, nullptr), plain + 4.0f * 4.0f);
    // The spacing is still 10 here, so counting "all but the last" of no characters would give -1
    // and make the width 4 units too small.
    VelmoEngine_UI_Text_set_text(text, corvan::vm::NewStringFromUtf8(""), nullptr);
    EXPECT_FLOAT_EQ(Game_LetterSpacing_get_preferredWidth(effect, nullptr), VelmoEngine_UI_Text_get_preferredWidth(text, nullptr))
        << "an empty text gets no space taken off";
}

TEST_F(LetterSpacingTest, LineRecordsOutsideTheTextMoveNothingOutsideTheMesh)
{
    Make("abc", kUpperLeft, 10.0f);
    Populate();
    VelmoEngine_TextGenerator* generator = VelmoEngine_UI_Text_get_textGenerator(text, nullptr);
    System_Collections_Generic_List_1_VelmoEngine_UILineInfo* lines = VelmoEngine_TextGenerator_get_lineList(generator, nullptr);
    ASSERT_GE(lines->_size, 1);
    auto* records = static_cast<VelmoEngine_UILineInfo*>(ManagedArrayElements(lines->_items));
    // One start before the text, one just past the last of its three characters, and one far
    // beyond it.
    for (const int32_t start : {-7, 3, 1000})
    {
        // This overwrites the generator's own first line record, which is why at least one line is
        // asserted above.
        records[0].startIndex = start;
        System_Collections_Generic_List_1_VelmoEngine_UIVertex* stream = VelmoEngine_TextGenerator_get_vertexList(generator, nullptr);
        // The 3 is the length of "abc", 4.0 the shift per character, 0.0 the factor for left
        // alignment and 4 the vertices of a quad.
        Game_LetterSpacing_SpaceLines(stream, lines, 3, 4.0f, 0.0f, 4, nullptr);  // no crash, nothing past the list
    }
    EXPECT_FLOAT_EQ(Game_LetterSpacing_AlignmentFactor(9, nullptr), 0.0f) << "an anchor outside the nine counts as left";
    // Anchors run in rows of three, so 7 = 2 x 3 + 1 lies in the centre column like anchor 1 and
    // gets the same half.
    EXPECT_FLOAT_EQ(Game_LetterSpacing_AlignmentFactor(7, nullptr), 0.5f);
}
} // namespace
} // namespace game_scene_tests
