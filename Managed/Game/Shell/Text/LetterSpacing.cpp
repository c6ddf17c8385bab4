// Bodies of Game.LetterSpacing. The lines come from the text generator's line records: line i runs from its first
// character up to the one before line i + 1's first (the break is dropped), the last to the end of the text. The
// glyph count steps past each line's characters and its break, so an empty line keeps the following lines' characters
// on their own quads. Nothing is allocated: the lines are index ranges, the vertices moved in place.
#include "Managed/Game/Shell/Windows/WindowSupport.h"

#include "Libraries/libcorvan/include/codegen/Arrays.h"
#include "Libraries/libcorvan/vm/ManagedString.h"

#include <algorithm>

using namespace corvan::vm;
using namespace game::windows;

namespace
{
using LineList = System_Collections_Generic_List_1_VelmoEngine_UILineInfo;
using VertexList = System_Collections_Generic_List_1_VelmoEngine_UIVertex;

// Spacing is held in hundredths of the font size, so the same value keeps its proportion when the
// text is resized.
constexpr float kHundredths = 100.0f;

// Moves the `stride` positions of each character sideways; `position(i)` is the i-th vertex's position, `count` how
// many there are.
template <typename Position>
void SpaceGlyphs(const LineList* lines, int32_t textLength, float letterOffset, float factor, int32_t stride, int32_t count, Position position)
{
    // Without line records, or with a stride of zero or less, the vertices stay as they are; a
    // negative stride would address vertices before the start of the array.
    if (lines == nullptr || stride <= 0)
        return;
    const auto* records = static_cast<const VelmoEngine_UILineInfo*>(ManagedArrayElements(lines->_items));
    // The list's backing array is usually longer than the list, so its size bounds the walk; the
    // array's length is a second limit for the direct reads below.
    const int32_t lineCount = std::min<int32_t>(lines->_size, static_cast<int32_t>(ArrayLength(lines->_items)));
    // Counts character places over the whole text, breaks included; multiplied by the stride it
    // gives a character's first vertex.
    int32_t glyph = 0;
    for (int32_t line = 0; line < lineCount; ++line)
    {
        // The records may describe a text of another length, so each start is forced into the
        // text; that also keeps the lower bound of the next clamp from passing its upper one.
        const int32_t start = std::clamp(records[line].startIndex, 0, textLength);
        // For "ab", a break and "cd" the starts are 0 and 3: the first line ends at 3 - 1 = 2, the
        // second at the text's length, 5, and both have two characters.
        const int32_t end = line + 1 < lineCount ? std::clamp(records[line + 1].startIndex - 1, start, textLength) : textLength;
        const int32_t n = std::max(end - start, 0);
        if (n == 0)
        {
            // An empty line has no character to move, but its break still takes one place.
            glyph += 1;
            continue;
        }
        // The line grows by n - 1 gaps, and the factor says how much of that growth goes to the
        // left. Five characters with an offset of 3 and a factor of 0.5 give 6, so they move by
        // -6, -3, 0, 3 and 6 and the line stays centred.
        const float lineOffset = factor * letterOffset * static_cast<float>(n - 1);
        for (int32_t c = 0; c < n; ++c)
        {
            // Widened before the multiplication, so a long text cannot overflow the vertex index.
            const int64_t first = static_cast<int64_t>(glyph + c) * stride;
            // A mesh may hold fewer characters than the text. With 8 vertices and a stride of 4
            // the third character would need 8 to 11, so the whole pass ends here: later
            // characters lie further on still.
            if (first + stride > count)
                return;
            const float dx = letterOffset * static_cast<float>(c) - lineOffset;
            // Every vertex of a character gets the same shift, so the glyph moves without being
            // stretched.
            for (int32_t v = 0; v < stride; ++v)
                position(static_cast<int32_t>(first + v)).x += dx;
        }
        // After "ab" the count goes from 0 to 3, so the next line's first character starts at
        // vertex 12 with a stride of 4.
        glyph += n + 1;
    }
}

// The distance added per gap: a spacing of 10 at font size 30 gives 10 * 30 / 100 = 3. A negative
// spacing draws the letters together.
float LetterOffset(Game_LetterSpacing* effect, VelmoEngine_UI_Text* text)
{
    return effect->m_spacing * static_cast<float>(VelmoEngine_UI_Text_get_fontSize(text, nullptr)) / kHundredths;
}

int32_t TextLength(VelmoEngine_UI_Text* text)
{
    ManagedStringHeader* s = VelmoEngine_UI_Text_get_text_Virtual(text);
    return s == nullptr ? 0 : StringLength(s);
}

bool Active(Game_LetterSpacing* effect) { return VelmoEngine_Behaviour_get_isActiveAndEnabled(AsBase<VelmoEngine_Behaviour>(effect), nullptr); }

LineList* LinesOf(VelmoEngine_UI_Text* text) { return VelmoEngine_TextGenerator_get_lineList(VelmoEngine_UI_Text_get_textGenerator(text, nullptr), nullptr); }

float FactorOf(VelmoEngine_UI_Text* text) { return Game_LetterSpacing_AlignmentFactor(VelmoEngine_UI_Text_get_alignment(text, nullptr), nullptr); }
} // namespace

float Game_LetterSpacing_get_spacing(Game_LetterSpacing* receiver, const VmMethodRecord*) { return CodegenNullCheck(receiver)->m_spacing; }

void Game_LetterSpacing_set_spacing(Game_LetterSpacing* receiver, float value, const VmMethodRecord*)
{
    // Setting the same value again returns before any rebuild is asked for.
    if (CodegenNullCheck(receiver)->m_spacing == value)
        return;
    // Stored before the text is looked up, so the value is kept even when there is no text to
    // refresh yet.
    receiver->m_spacing = value;
    VelmoEngine_UI_Text* text = Game_LetterSpacing_get_text(receiver, nullptr);
    if (!IsAlive(text))
        return;
    VelmoEngine_UI_Graphic_MarkVerticesDirty_Virtual(text);
    // The preferred width depends on the spacing too, so marking the vertices alone would leave
    // the layout at the old width.
    VelmoEngine_UI_LayoutRebuild_MarkForRebuild(VelmoEngine_UI_Graphic_get_rectTransform(AsBase<VelmoEngine_UI_Graphic>(text), nullptr), nullptr);
}

VelmoEngine_UI_Text* Game_LetterSpacing_get_text(Game_LetterSpacing* receiver, const VmMethodRecord*)
{
    System_Type* type = game::framework::TypeObjectOf(Game_LetterSpacing_get_text_Uses().TextType);
    auto* text = reinterpret_cast<VelmoEngine_UI_Text*>(VelmoEngine_Component_GetComponentOfType(AsBase<VelmoEngine_Component>(CodegenNullCheck(receiver)), type, nullptr));
    // A destroyed component becomes a plain null, which lets the callers compare with nullptr
    // alone.
    return IsAlive(text) ? text : nullptr;
}

// The helper's quads in place: four vertices per character.
void Game_LetterSpacing_ModifyMesh(Game_LetterSpacing* receiver, VelmoEngine_UI_VertexHelper* vh, const VmMethodRecord*)
{
    if (!Active(receiver) || vh == nullptr || vh->m_Positions == nullptr)
        return;
    VelmoEngine_UI_Text* text = Game_LetterSpacing_get_text(receiver, nullptr);
    if (text == nullptr)
        return;
    auto* positions = static_cast<VelmoEngine_Vector3*>(ManagedArrayElements(vh->m_Positions));
    // The array can have room for more vertices than the helper has in use; only those in use are
    // moved.
    const int32_t count = std::min<int32_t>(vh->m_VertexCount, static_cast<int32_t>(ArrayLength(vh->m_Positions)));
    SpaceGlyphs(LinesOf(text), TextLength(text), LetterOffset(receiver, text), FactorOf(text), 4, count,
                [positions](int32_t i) -> VelmoEngine_Vector3& { return positions[i]; });
}

// The counterpart of ModifyMesh for a vertex list with six vertices per character, two triangles
// instead of a shared quad.
void Game_LetterSpacing_ApplySpacing(Game_LetterSpacing* receiver, VertexList* verts, const VmMethodRecord*)
{
    if (!Active(receiver))
        return;
    VelmoEngine_UI_Text* text = Game_LetterSpacing_get_text(receiver, nullptr);
    if (text == nullptr)
        return;
    Game_LetterSpacing_SpaceLines(verts, LinesOf(text), TextLength(text), LetterOffset(receiver, text), FactorOf(text), 6, nullptr);
}

void Game_LetterSpacing_SpaceLines(VertexList* verts, LineList* lines, int32_t textLength, float letterOffset, float factor, int32_t stride,
                                   const VmMethodRecord*)
{
    if (verts == nullptr || verts->_items == nullptr)
        return;
    auto* vertices = static_cast<VelmoEngine_UIVertex*>(ManagedArrayElements(verts->_items));
    const int32_t count = std::min<int32_t>(verts->_size, static_cast<int32_t>(ArrayLength(verts->_items)));
    // A negative length becomes zero, because the clamps in SpaceGlyphs need an upper bound that
    // is not below zero.
    SpaceGlyphs(lines, std::max(textLength, 0), letterOffset, factor, stride, count,
                [vertices](int32_t i) -> VelmoEngine_Vector3& { return vertices[i].position; });
}

// The nine anchors, upper row first, left to right: the column gives 0, 0.5 or 1.
float Game_LetterSpacing_AlignmentFactor(int32_t alignment, const VmMethodRecord*)
{
    // An unknown alignment counts as left-aligned; a negative one would also give a negative
    // remainder and read before the table.
    if (alignment < 0 || alignment > 8)
        return 0.0f;
    constexpr float kColumns[3] = {0.0f, 0.5f, 1.0f};
    // Alignment 5 is the middle row's right column: 5 % 3 = 2 gives 1, and the line's last
    // character keeps its place.
    return kColumns[alignment % 3];
}

void Game_LetterSpacing_ComputeHorizontalSizes(Game_LetterSpacing*, const VmMethodRecord*) {}
void Game_LetterSpacing_ComputeVerticalSizes(Game_LetterSpacing*, const VmMethodRecord*) {}

// Each getter passes on the text's own value, or None without a text. The preferred width is not
// made here because it adds the spacing.
#define GAME_LETTER_SPACING_TEXT_SIZE(Member, Type, None)                                                                         \
    Type Game_LetterSpacing_get_##Member(Game_LetterSpacing* receiver, const VmMethodRecord*)                                      \
    {                                                                                                                              \
        VelmoEngine_UI_Text* text = Game_LetterSpacing_get_text(receiver, nullptr);                                               \
        return text == nullptr ? None : VelmoEngine_UI_Text_get_##Member##_Virtual(text);                                          \
    }
GAME_LETTER_SPACING_TEXT_SIZE(minWidth, float, 0.0f)
GAME_LETTER_SPACING_TEXT_SIZE(flexibleWidth, float, -1.0f)
GAME_LETTER_SPACING_TEXT_SIZE(minHeight, float, 0.0f)
GAME_LETTER_SPACING_TEXT_SIZE(preferredHeight, float, 0.0f)
GAME_LETTER_SPACING_TEXT_SIZE(flexibleHeight, float, -1.0f)
GAME_LETTER_SPACING_TEXT_SIZE(sizePriority, int32_t, 0)
#undef GAME_LETTER_SPACING_TEXT_SIZE

// The text's own width and the spacing after every character but the last; an empty text adds nothing (one
// character fewer than none would narrow it).
float Game_LetterSpacing_get_preferredWidth(Game_LetterSpacing* receiver, const VmMethodRecord*)
{
    VelmoEngine_UI_Text* text = Game_LetterSpacing_get_text(receiver, nullptr);
    if (text == nullptr)
        return 0.0f;
    const float own = VelmoEngine_UI_Text_get_preferredWidth_Virtual(text);
    // Five characters have four gaps: an own width of 100 and an offset of 3 give 112.
    return own + LetterOffset(receiver, text) * static_cast<float>(std::max(TextLength(text) - 1, 0));
}
