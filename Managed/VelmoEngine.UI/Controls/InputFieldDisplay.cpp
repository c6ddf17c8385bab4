// Bodies of VelmoEngine.UI.InputField's display: the label's text (masked for passwords) cut to the visible range
// that follows the caret, the caret object beside the label with its mesh of the caret or the selection, and the
// caret's blink in unscaled time. Two layouts serve: the measure generator holds the whole shown text and moves the
// visible range; the label's own generator holds the shown part and places the caret and the selection.
#include "Managed/VelmoEngine.UI/Controls/InputFieldSupport.h"

#include "Libraries/libcorvan/include/codegen/ExceptionHandling.h"
#include "Libraries/libcorvan/include/codegen/Iterators.h"

#include <cmath>

using namespace velmo_ui;
using namespace velmo_ui::input_field;
using corvan::vm::AsBase;
using corvan::vm::CodegenNullCheck;

namespace
{
// Appended to the name of the field's object, so a field called "Login" gets "Login Input Caret".
constexpr const char16_t* kCaretNameSuffix = u" Input Caret";
// Not saved with the scene, as the field makes it again.
constexpr int32_t kCaretHideFlags = 52;
constexpr int32_t kMeshHideFlags = 61;

// Switches the placeholder component on or off, not its game object, so children of that object
// are unaffected.
void ShowPlaceholder(Field* field, bool shown)
{
    if (IsAlive(field->m_Placeholder))
        VelmoEngine_Behaviour_set_enabled(reinterpret_cast<VelmoEngine_Behaviour*>(field->m_Placeholder), shown, nullptr);
}

VelmoEngine_Rect LabelRectangle(Field* field) { return VelmoEngine_RectTransform_get_rect(LabelRect(field), nullptr); }

VelmoEngine_Vector2 Size(VelmoEngine_Rect r) { return VelmoEngine_Vector2{r.m_Width, r.m_Height}; }

// The processed text as the label would show it whole: one mask character a character for a password.
std::u16string ProcessedText(Field* field)
{
    // The mask has one character for each UTF-16 unit of the text, so "ab1" gives "***". Caret and
    // selection indices into the real text therefore fit the masked text unchanged.
    std::u16string full = Units(field->m_Text);
    if (IsPassword(field))
        return std::u16string(full.size(), field->m_AsteriskChar);
    return full;
}

// Exact comparison without a tolerance: the smallest change in one component counts as a
// difference.
bool Differs(VelmoEngine_Vector3 a, VelmoEngine_Vector3 b) { return a.x != b.x || a.y != b.y || a.z != b.z; }
bool Differs(VelmoEngine_Vector2 a, VelmoEngine_Vector2 b) { return a.x != b.x || a.y != b.y; }
bool Differs(VelmoEngine_Quaternion a, VelmoEngine_Quaternion b) { return a.x != b.x || a.y != b.y || a.z != b.z || a.w != b.w; }

// A template for both the caret and the selection. Texture coordinates stay zero, which suits the
// plain white texture used by the caret's material; the position is left to the caller.
VelmoEngine_UIVertex CaretVertex(VelmoEngine_Color color)
{
    VelmoEngine_UIVertex v{};
    v.color = ToColor32(color);
    v.normal = VelmoEngine_Vector3{0.0f, 0.0f, -1.0f};
    v.tangent = VelmoEngine_Vector4{1.0f, 0.0f, 0.0f, -1.0f};
    return v;
}

void BuildCaretQuad(Field* field, VelmoEngine_UI_VertexHelper* builder, VelmoEngine_TextGenerator* g, VelmoEngine_Vector2 offset, VmClassRecord* verticesClass)
{
    // In the hidden half of the blink no quad is added, so the mesh comes out empty and the caret
    // disappears.
    if (!field->m_CaretShown)
        return;
    // The four-vertex array is made once and reused. Each vertex is overwritten whole below, so
    // nothing carries over from an earlier drawing.
    if (field->m_CaretVertices == nullptr)
        field->m_CaretVertices = corvan::vm::CodegenNewVector(verticesClass, 4);
    const TextLayout layout(g);
    // Without a line there is no height or position to draw at, and LineOfCharacter would return
    // -1.
    if (layout.LineCount() == 0)
        return;
    const float ppu = PixelsPerUnit(field);
    // The label's generator knows just the shown part, so the index is made relative to it: anchor
    // 12 with a visible start of 5 is character 7. With no selection the anchor and the focus are
    // the same place.
    const int32_t a = std::max(0, field->m_AnchorIndex - field->m_VisibleStart);
    // An index without a layout character falls back to x 0. Generator positions are in pixels,
    // hence the division by pixels per unit.
    float x = a < layout.CharacterCount() ? layout.Character(a).cursorPosition.x : 0.0f;
    x /= ppu;
    const VelmoEngine_Rect r = LabelRectangle(field);
    // Keeps the caret from starting beyond the label's right edge when the text overflows it.
    if (x > r.m_XMin + r.m_Width)
        x = r.m_XMin + r.m_Width;
    const VelmoEngine_UILineInfo& line = layout.Line(layout.LineOfCharacter(a));
    const float y = line.top / ppu;
    // Line top and height are divided as well, but the caret's width below is taken as it stands,
    // already in the label's units.
    const float h = static_cast<float>(line.height) / ppu;
    const float width = static_cast<float>(field->m_CaretWidth);
    // Corners run bottom left, bottom right, top right, top left. The line's top is its upper
    // edge, so the bottom is y minus the height.
    const VelmoEngine_Vector3 corners[4] = {{x, y - h, 0.0f}, {x + width, y - h, 0.0f}, {x + width, y, 0.0f}, {x, y, 0.0f}};
    auto* quad = static_cast<VelmoEngine_UIVertex*>(ManagedArrayElements(field->m_CaretVertices));
    for (int i = 0; i < 4; ++i)
    {
        quad[i] = CaretVertex(VelmoEngine_UI_InputField_get_caretColor(field, nullptr));
        quad[i].position = VelmoEngine_Vector3{corners[i].x + offset.x, corners[i].y + offset.y, 0.0f};
    }
    VelmoEngine_UI_VertexHelper_AddQuad(builder, field->m_CaretVertices, nullptr);
}

// One quad per line the selection touches, from its first character's left to its last one's right edge.
void BuildSelectionQuads(Field* field, VelmoEngine_UI_VertexHelper* builder, VelmoEngine_TextGenerator* g, VelmoEngine_Vector2 offset)
{
    int32_t s = std::max(0, field->m_AnchorIndex - field->m_VisibleStart);
    int32_t e = std::max(0, field->m_FocusIndex - field->m_VisibleStart);
    // The focus lies before the anchor when the selection was made backwards. Anchor 7 and focus 3
    // with a visible start of 2 give 5 and 1, swapped to 1 and 5; the step below makes the end
    // inclusive, so characters 1 to 4 are marked.
    if (s > e)
        std::swap(s, e);
    e -= 1;
    const TextLayout layout(g);
    if (layout.LineCount() == 0)
        return;
    const float ppu = PixelsPerUnit(field);
    const VelmoEngine_Rect r = LabelRectangle(field);
    const float xMax = r.m_XMin + r.m_Width;
    const VelmoEngine_UIVertex vertex = CaretVertex(field->m_SelectionColor);
    // From here line is the line being marked and last is the index at which it ends, the point
    // where its quad has to close.
    int32_t line = layout.LineOfCharacter(s);
    int32_t last = layout.LineEndIndex(line);
    for (int32_t c = s; c <= e && c < layout.CharacterCount(); ++c)
    {
        // A quad is closed at the end of a line or of the selection; the characters between are
        // just passed over. With lines starting at 0 and 5, selecting characters 2 to 7 gives one
        // quad for 2 to 4 and one for 5 to 7.
        if (c != last && c != e)
            continue;
        if (s >= layout.CharacterCount())
            break;
        // The line number is held to the last line, so counting up below cannot lead to reading
        // past the line list.
        const VelmoEngine_UILineInfo& info = layout.Line(std::min(line, layout.LineCount() - 1));
        const VelmoEngine_UICharInfo& first = layout.Character(s);
        const VelmoEngine_UICharInfo& end = layout.Character(c);
        const float startX = first.cursorPosition.x / ppu;
        const float startY = info.top / ppu;
        // The right edge is the last character's position plus its width, so that character is
        // covered too.
        float endX = (end.cursorPosition.x + end.width) / ppu;
        const float endY = startY - static_cast<float>(info.height) / ppu;
        // An end beyond the right edge, or one left of the left edge, is drawn to the right edge,
        // so the quad stays inside the label.
        if (endX > xMax || endX < r.m_XMin)
            endX = xMax;
        // Read before the corners are added: it is the index of the quad's first vertex. The
        // second line's quad starts at 4, so its triangles are 4, 5, 6 and 6, 7, 4.
        const int32_t i = VelmoEngine_UI_VertexHelper_get_currentVertCount(builder, nullptr);
        const VelmoEngine_Vector3 corners[4] = {{startX, endY, 0.0f}, {endX, endY, 0.0f}, {endX, startY, 0.0f}, {startX, startY, 0.0f}};
        for (const VelmoEngine_Vector3& corner : corners)
            VelmoEngine_UI_VertexHelper_AddVertex(builder, VelmoEngine_Vector3{corner.x + offset.x, corner.y + offset.y, 0.0f}, vertex.color,
                                                  vertex.uv0, nullptr);
        VelmoEngine_UI_VertexHelper_AddTriangle(builder, i, i + 1, i + 2, nullptr);
        VelmoEngine_UI_VertexHelper_AddTriangle(builder, i + 2, i + 3, i, nullptr);
        // The next quad begins at the character after the one that closed this one, on the
        // following line.
        s = c + 1;
        line += 1;
        last = layout.LineEndIndex(line);
    }
}

// The caret or the selection while editing, nothing otherwise. The graphics have no pixel snapping yet, so the
// offset is zero.
void FillCaretMesh(Field* field, VelmoEngine_Mesh* mesh, VmClassRecord* builderClass, VmClassRecord* verticesClass)
{
    auto* builder = corvan::vm::NewObject<VelmoEngine_UI_VertexHelper>(builderClass);
    VelmoEngine_UI_VertexHelper_ctor(builder, nullptr);
    // The builder is disposed of in the finally part, so it is given back even if layout or mesh
    // copying throws.
    corvan::vm::TryFinally(
        [&] {
            if (field->m_IsEditing && IsAlive(field->m_TextComponent))
            {
                // The layout is fetched before either shape is built, as both read character and
                // line positions from it.
                VelmoEngine_TextGenerator* g = LabelLayout(field);
                const VelmoEngine_Vector2 offset{0.0f, 0.0f};
                if (HasSelection(field))
                    BuildSelectionQuads(field, builder, g, offset);
                else
                    BuildCaretQuad(field, builder, g, offset, verticesClass);
            }
            // Copied also when the builder is empty. That is how an old caret or selection leaves
            // the mesh once editing ends or the blink hides it.
            VelmoEngine_UI_VertexHelper_CopyToMesh(builder, mesh, nullptr);
        },
        [&] { VelmoEngine_UI_VertexHelper_Dispose(builder, nullptr); });
}
} // namespace

namespace velmo_ui::input_field
{
// The label's generator laid out with the label's own text and settings: the label's rebuild earlier in the graphic
// pass has laid it out already (the generation is then found cached), unless the label was not rebuilt this frame.
VelmoEngine_TextGenerator* LabelLayout(Field* field)
{
    // The label must be alive; FillCaretMesh tests that before calling.
    VelmoEngine_UI_Text* label = field->m_TextComponent;
    VelmoEngine_TextGenerator* generator = VelmoEngine_UI_Text_get_textGenerator(label, nullptr);
    // The extents are the label's own rectangle, as they must match those of the label's rebuild
    // for the cached generation to be found.
    const VelmoEngine_TextGenerationSettings settings = VelmoEngine_UI_Text_BuildGenerationSettings(label, Size(LabelRectangle(field)), nullptr);
    VelmoEngine_TextGenerator_PopulateAndLog(generator, VelmoEngine_UI_Text_get_text_Virtual(label), settings,
                                             reinterpret_cast<VelmoEngine_Object*>(GameObjectOf(label)), nullptr);
    return generator;
}

void RefreshCaretMaterial(Field* field)
{
    if (!IsAlive(field->m_TextComponent) || !IsAlive(field->m_CaretRenderer))
        return;
    // The default canvas material goes through the label's own modification, so masks that clip
    // the label clip the caret in the same way.
    VelmoEngine_Material* material = VelmoEngine_UI_MaskableGraphic_ModifyMaterial_Virtual(AsBase<VelmoEngine_UI_MaskableGraphic>(field->m_TextComponent),
                                                                                           VelmoEngine_Canvas_GetDefaultCanvasMaterial(nullptr));
    // A white texture leaves the vertex colours as they are, so the quads show the caret or
    // selection colour itself.
    VelmoEngine_CanvasRenderer_SetMaterialWithTexture(field->m_CaretRenderer, material,
                                                      reinterpret_cast<VelmoEngine_Texture*>(VelmoEngine_Texture2D_get_whiteTexture(nullptr)), nullptr);
}

// The caret object copies the label's placement whenever any part of it differs.
void SyncCaretTransform(Field* field)
{
    if (!IsAlive(field->m_TextComponent) || !IsAlive(field->m_CaretRect))
        return;
    VelmoEngine_RectTransform* label = LabelRect(field);
    VelmoEngine_RectTransform* caret = field->m_CaretRect;
    auto* from = reinterpret_cast<VelmoEngine_Transform*>(label);
    auto* to = reinterpret_cast<VelmoEngine_Transform*>(caret);
    // Label and caret have the same parent, set when the caret is made, so local values can be
    // compared and copied directly.
    const bool moved = Differs(VelmoEngine_Transform_get_localPosition(to, nullptr), VelmoEngine_Transform_get_localPosition(from, nullptr)) ||
                       Differs(VelmoEngine_Transform_get_localRotation(to, nullptr), VelmoEngine_Transform_get_localRotation(from, nullptr)) ||
                       Differs(VelmoEngine_Transform_get_localScale(to, nullptr), VelmoEngine_Transform_get_localScale(from, nullptr)) ||
                       Differs(VelmoEngine_RectTransform_get_anchorMin(caret, nullptr), VelmoEngine_RectTransform_get_anchorMin(label, nullptr)) ||
                       Differs(VelmoEngine_RectTransform_get_anchorMax(caret, nullptr), VelmoEngine_RectTransform_get_anchorMax(label, nullptr)) ||
                       Differs(VelmoEngine_RectTransform_get_anchoredPosition(caret, nullptr), VelmoEngine_RectTransform_get_anchoredPosition(label, nullptr)) ||
                       Differs(VelmoEngine_RectTransform_get_sizeDelta(caret, nullptr), VelmoEngine_RectTransform_get_sizeDelta(label, nullptr)) ||
                       Differs(VelmoEngine_RectTransform_get_pivot(caret, nullptr), VelmoEngine_RectTransform_get_pivot(label, nullptr));
    // In the usual case nothing has moved and the call ends after reading, without a write to the
    // transform.
    if (!moved)
        return;
    // One difference is enough to copy all eight values. The anchored position comes after the
    // anchors because it is measured from them.
    VelmoEngine_Transform_set_localPosition(to, VelmoEngine_Transform_get_localPosition(from, nullptr), nullptr);
    VelmoEngine_Transform_set_localRotation(to, VelmoEngine_Transform_get_localRotation(from, nullptr), nullptr);
    VelmoEngine_Transform_set_localScale(to, VelmoEngine_Transform_get_localScale(from, nullptr), nullptr);
    VelmoEngine_RectTransform_set_anchorMin(caret, VelmoEngine_RectTransform_get_anchorMin(label, nullptr), nullptr);
    VelmoEngine_RectTransform_set_anchorMax(caret, VelmoEngine_RectTransform_get_anchorMax(label, nullptr), nullptr);
    VelmoEngine_RectTransform_set_anchoredPosition(caret, VelmoEngine_RectTransform_get_anchoredPosition(label, nullptr), nullptr);
    VelmoEngine_RectTransform_set_sizeDelta(caret, VelmoEngine_RectTransform_get_sizeDelta(label, nullptr), nullptr);
    VelmoEngine_RectTransform_set_pivot(caret, VelmoEngine_RectTransform_get_pivot(label, nullptr), nullptr);
}

int32_t TextLayout::LineOfCharacter(int32_t index) const
{
    const int32_t count = LineCount();
    for (int32_t i = 0; i + 1 < count; ++i)
        if (Line(i + 1).startIndex > index)
            return i;
    return count - 1;
}

int32_t TextLayout::LineStartIndex(int32_t line) const
{
    const int32_t count = LineCount();
    // Returns early because clamp needs an upper bound no lower than 0, which an empty layout
    // would not give.
    if (count == 0)
        return 0;
    return Line(std::clamp(line, 0, count - 1)).startIndex;
}

int32_t TextLayout::LineEndIndex(int32_t line) const
{
    line = std::max(line, 0);
    if (line + 1 < LineCount())
        return Line(line + 1).startIndex - 1;
    return VisibleCharacterCount();
}

// The caret is drawn by the graphic pass; an inactive field queues nothing (its enable refreshes the label, which marks
// the caret again).
void MarkCaretDirty(Field* field)
{
    // Only queues the work. The registry later calls RebuildForPhase, which draws the caret.
    if (IsActiveBehaviour(field))
        VelmoEngine_UI_CanvasRebuildRegistry_TryQueueGraphicRebuild(corvan::vm::AsObject(field), nullptr);
}

void RestartCaretBlink(Field* field)
{
    if (!field->m_IsEditing)
        return;
    // Showing the caret and restarting the blink's clock keeps it visible for half a period after
    // each change, so it does not vanish while someone types. A running routine reads the new
    // start time at its next step.
    field->m_CaretShown = true;
    field->m_BlinkStart = VelmoEngine_Time_get_unscaledTime(nullptr);
    VelmoEngine_UI_InputField_StartCaretBlink(field, nullptr);
}

// The visible range follows the caret: multi-line fields by whole lines within the label's height, single-line
// fields by characters within its width.
void FitVisibleRange(Field* field, int32_t caret)
{
    // Expects the measure generator to hold the whole processed text, laid out just before by
    // RefreshLabel. Both ends of the visible range are read as well as written, so the view moves
    // only as far as the caret requires.
    const TextLayout g(VelmoEngine_UI_InputField_get_measureGenerator(field, nullptr));
    if (g.LineCount() == 0)
        return;
    const VelmoEngine_Rect rect = VelmoEngine_TextGenerator_get_rectExtents(g.generator, nullptr);
    const VelmoEngine_Vector2 extents = Size(rect);
    if (IsMultiLine(field))
    {
        const int32_t lastLine = g.LineCount() - 1;
        auto bottomOf = [&](int32_t line) {
            const VelmoEngine_UILineInfo& info = g.Line(line);
            // Line tops fall as the text goes down, so the bottom is the top minus the height. The
            // last line gets its leading back, since the space below it need not fit.
            return info.top - static_cast<float>(info.height) + (line == lastLine ? info.leading : 0.0f);
        };
        const int32_t cl = g.LineOfCharacter(caret);
        float bottom = 0.0f;
        int32_t s = 0;
        // The caret has gone below the view: its line becomes the last one shown, and the loop at
        // the end of this branch adds lines above while they fit.
        if (caret > field->m_VisibleEnd)
        {
            field->m_VisibleEnd = g.LineEndIndex(cl);
            bottom = bottomOf(cl);
            s = cl;
        }
        else
        {
            // The caret has gone above the view, so its line becomes the first one shown.
            if (caret < field->m_VisibleStart)
                field->m_VisibleStart = g.LineStartIndex(cl);
            s = g.LineOfCharacter(field->m_VisibleStart);
            int32_t e = s;
            const float top = g.Line(s).top;
            bottom = bottomOf(e);
            while (e < lastLine)
            {
                bottom = bottomOf(e + 1);
                if (top - bottom > extents.y)
                    break;
                e += 1;
            }
            field->m_VisibleEnd = g.LineEndIndex(e);
        }
        while (s > 0 && g.Line(s - 1).top - bottom <= extents.y)
            s -= 1;
        field->m_VisibleStart = g.LineStartIndex(s);
        return;
    }
    const int32_t n = g.VisibleCharacterCount();
    // Indices without a layout character count as zero width instead of being read.
    auto advance = [&](int32_t i) { return i >= 0 && i < g.CharacterCount() ? g.Character(i).width : 0.0f; };
    // The text may have become shorter since the last refresh, so the old end is cut back before
    // the caret is compared with it.
    field->m_VisibleEnd = std::min(field->m_VisibleEnd, n);
    float width = 0.0f;
    // The view is anchored at the caret when the caret has passed the right end, or stands at that
    // end while text is hidden on the left. Without the second case, deleting at the end would not
    // bring the hidden text back.
    if (caret > field->m_VisibleEnd || (caret == field->m_VisibleEnd && field->m_VisibleStart > 0))
    {
        field->m_VisibleEnd = caret;
        field->m_VisibleStart = caret;
        for (int32_t i = caret - 1; i >= 0; --i)
        {
            // Walks left from the caret while the characters fit. With widths of 10, an extent of
            // 35 and the caret at 8, the start becomes 5 and the width 30.
            if (width + advance(i) > extents.x)
                break;
            width += advance(i);
            field->m_VisibleStart = i;
        }
    }
    else
    {
        if (caret < field->m_VisibleStart)
            field->m_VisibleStart = caret;
        // The start stays, or moves left to the caret, and the end is counted afresh from it by
        // the loop below, with a width of 0.
        field->m_VisibleEnd = field->m_VisibleStart;
    }
    // Shared by both cases: fills the remaining width to the right. After the leftward walk the
    // width already holds those characters, so just the space left over is used.
    while (field->m_VisibleEnd < n)
    {
        width += advance(field->m_VisibleEnd);
        if (width > extents.x)
            break;
        field->m_VisibleEnd += 1;
    }
}
} // namespace velmo_ui::input_field

// The label shows the processed text's visible part; the placeholder shows while the text is empty. Setting the
// label's text would refresh the label again through the text's listeners, hence the guard.
void VelmoEngine_UI_InputField_RefreshLabel(Field* receiver, const VmMethodRecord*)
{
    Field* field = receiver;
    // Without a font nothing can be laid out. A call that arrives while a refresh is running
    // returns at once.
    if (!HasFont(field) || field->m_InLabelRefresh)
        return;
    field->m_InLabelRefresh = true;
    // The guard is released in the finally part. If it stayed set after an exception, later
    // refreshes would all return early and the label would freeze.
    corvan::vm::TryFinally(
        [&] {
            std::u16string processed = ProcessedText(field);
            const bool empty = processed.empty();
            ShowPlaceholder(field, empty);
            // Outside editing the text shows from its beginning. With the start at 0 and the end
            // at the text's length, FitVisibleRange keeps the start and only cuts off what does
            // not fit.
            if (!field->m_IsEditing)
            {
                field->m_VisibleStart = 0;
                field->m_VisibleEnd = TextLength(field);
            }
            // Empty text needs no layout; the label is simply given the empty string and the
            // placeholder shows.
            if (!empty)
            {
                VelmoEngine_TextGenerationSettings settings =
                    VelmoEngine_UI_Text_BuildGenerationSettings(field->m_TextComponent, Size(LabelRectangle(field)), nullptr);
                // Laid out whole, also where it runs past the label, so the visible range can be measured.
                settings.allowOutOfBounds = true;
                // The masked text is laid out, not the real one, as the widths that count are
                // those of the characters the label will show.
                VelmoEngine_TextGenerator_PopulateAndLog(VelmoEngine_UI_InputField_get_measureGenerator(field, nullptr), ManagedText(processed), settings,
                                                         reinterpret_cast<VelmoEngine_Object*>(GameObjectOf(field)), nullptr);
                FitVisibleRange(field, field->m_FocusIndex);
                const int32_t length = static_cast<int32_t>(processed.size());
                // The range comes from layout counts, which need not match the string's length.
                // The clamps keep 0 <= start <= end <= length, so substr cannot throw and its
                // count cannot be negative.
                const int32_t start = std::clamp(field->m_VisibleStart, 0, length);
                const int32_t end = std::clamp(std::min(field->m_VisibleEnd, length), start, length);
                processed = processed.substr(static_cast<size_t>(start), static_cast<size_t>(end - start));
                RestartCaretBlink(field);
            }
            // The label receives only the visible part, which is why the caret code subtracts the
            // visible start from its indices.
            VelmoEngine_UI_Text_set_text_Virtual(field->m_TextComponent, ManagedText(processed));
            // Marked after the label's text has changed, as the caret's place is read from the
            // label's new layout.
            MarkCaretDirty(field);
        },
        [&] { field->m_InLabelRefresh = false; });
}

VelmoEngine_Mesh* VelmoEngine_UI_InputField_get_caretMesh(Field* receiver, const VmMethodRecord*)
{
    Field* field = CodegenNullCheck(receiver);
    // Made on first use, and again after OnDisable has destroyed the previous one.
    if (!IsAlive(field->m_CaretMesh))
    {
        auto* mesh = corvan::vm::NewObject<VelmoEngine_Mesh>(VelmoEngine_UI_InputField_get_caretMesh_Uses().Mesh);
        VelmoEngine_Mesh_ctor(mesh, nullptr);
        VelmoEngine_Object_set_hideFlags(reinterpret_cast<VelmoEngine_Object*>(mesh), static_cast<VelmoEngine_HideFlags>(kMeshHideFlags), nullptr);
        field->m_CaretMesh = mesh;
    }
    return field->m_CaretMesh;
}

VelmoEngine_TextGenerator* VelmoEngine_UI_InputField_get_measureGenerator(Field* receiver, const VmMethodRecord*)
{
    Field* field = CodegenNullCheck(receiver);
    // One generator is made on first use and kept. RefreshLabel fills it and FitVisibleRange then
    // reads the result from the same object.
    if (field->m_MeasureGenerator == nullptr)
    {
        auto* generator = corvan::vm::NewObject<VelmoEngine_TextGenerator>(VelmoEngine_UI_InputField_get_measureGenerator_Uses().TextGenerator);
        VelmoEngine_TextGenerator_ctor(generator, nullptr);
        field->m_MeasureGenerator = generator;
    }
    return field->m_MeasureGenerator;
}

// Where the platform's keyboard shows its own text box, that box is the caret: the field draws none.
void VelmoEngine_UI_InputField_BuildCaretGeometry(Field* receiver, const VmMethodRecord*)
{
    Field* field = CodegenNullCheck(receiver);
    if (!VelmoEngine_UI_InputField_get_hideMobileInput(field, nullptr))
        return;
    const auto uses = VelmoEngine_UI_InputField_BuildCaretGeometry_Uses();
    // The caret object is made at the first drawing that has a live label, and again if its
    // renderer has gone.
    if (!IsAlive(field->m_CaretRenderer) && IsAlive(field->m_TextComponent))
    {
        auto* caret = corvan::vm::NewObject<VelmoEngine_GameObject>(uses.GameObject);
        std::u16string name = Units(VelmoEngine_Object_get_name(reinterpret_cast<VelmoEngine_Object*>(TransformOf(field)), nullptr));
        name += kCaretNameSuffix;
        VelmoEngine_GameObject_ctor_Name(caret, ManagedText(name), nullptr);
        auto* rect = reinterpret_cast<VelmoEngine_RectTransform*>(VelmoEngine_GameObject_AddComponent(caret, TypeObjectOf(uses.RectTransformType), nullptr));
        auto* renderer = reinterpret_cast<VelmoEngine_CanvasRenderer*>(VelmoEngine_GameObject_AddComponent(caret, TypeObjectOf(uses.CanvasRendererType), nullptr));
        VelmoEngine_Object_set_hideFlags(reinterpret_cast<VelmoEngine_Object*>(caret), static_cast<VelmoEngine_HideFlags>(kCaretHideFlags), nullptr);
        auto* caretTransform = reinterpret_cast<VelmoEngine_Transform*>(rect);
        // The caret becomes a sibling of the label, so the label's local placement can be copied
        // to it as it is.
        VelmoEngine_Transform_SetParent_Stays(caretTransform, VelmoEngine_Transform_get_parent(TransformOf(field->m_TextComponent), nullptr), true, nullptr);
        // A canvas draws siblings in order, so as the first one the caret and the selection lie
        // behind the label's text.
        VelmoEngine_Transform_SetAsFirstSibling(caretTransform, nullptr);
        // The caret takes the field's layer, so cameras that filter by layer treat both alike.
        VelmoEngine_GameObject_set_layer(caret, VelmoEngine_GameObject_get_layer(GameObjectOf(field), nullptr), nullptr);
        // Both fields are stored before RefreshCaretMaterial, which returns without doing anything
        // while the renderer field is empty.
        field->m_CaretRect = rect;
        field->m_CaretRenderer = renderer;
        RefreshCaretMaterial(field);
        auto* element = reinterpret_cast<VelmoEngine_UI_LayoutElement*>(VelmoEngine_GameObject_AddComponent(caret, TypeObjectOf(uses.LayoutElementType), nullptr));
        // The caret shares the label's parent, so a layout group there would otherwise give it a
        // place of its own and shift the label.
        VelmoEngine_UI_LayoutElement_set_ignoredByLayout(element, true, nullptr);
    }
    // Still without a renderer when there is no live label: no caret is drawn.
    if (!IsAlive(field->m_CaretRenderer))
        return;
    // Placement first, then the mesh, which is filled before it is handed to the renderer.
    SyncCaretTransform(field);
    VelmoEngine_Mesh* mesh = VelmoEngine_UI_InputField_get_caretMesh(field, nullptr);
    FillCaretMesh(field, mesh, uses.VertexHelper, uses.UIVertex_Array);
    VelmoEngine_CanvasRenderer_SetMesh(field->m_CaretRenderer, mesh, nullptr);
}

void VelmoEngine_UI_InputField_RebuildForPhase(Field* receiver, VelmoEngine_UI_RebuildPhase phase, const VmMethodRecord*)
{
    // Only the late phase draws. Other phases are ignored, because the label has to be rebuilt
    // before its layout can place the caret.
    if (phase == VelmoEngine_UI_RebuildPhase_LateBeforeRender)
        VelmoEngine_UI_InputField_BuildCaretGeometry(receiver, nullptr);
}

// The registry's completion callbacks need no work here, as the caret is finished within its
// rebuild.
void VelmoEngine_UI_InputField_OnLayoutRebuildDone(Field*, const VmMethodRecord*) {}
void VelmoEngine_UI_InputField_OnGraphicRebuildDone(Field*, const VmMethodRecord*) {}

VelmoEngine_Transform* VelmoEngine_UI_InputField_RebuildElementTransform(Field* receiver, const VmMethodRecord*)
{
    return TransformOf(receiver);
}

// A blink already running keeps its routine; a rate of 0 or less shows a steady caret.
void VelmoEngine_UI_InputField_StartCaretBlink(Field* receiver, const VmMethodRecord*)
{
    Field* field = receiver;
    if (!field->m_IsEditing)
        return;
    // Written as a negated comparison so that a rate that is not a number also gives the steady
    // caret.
    if (!(field->m_CaretBlinkRate > 0.0f))
    {
        field->m_CaretShown = true;
        return;
    }
    // One routine at most is stored at a time. An inactive field starts none.
    if (field->m_BlinkRoutine != nullptr || !IsActiveBehaviour(field))
        return;
    auto* routine = corvan::vm::NewObject<VelmoEngine_UI_InputFieldCaretBlinkRoutine>(VelmoEngine_UI_InputField_StartCaretBlink_Uses().InputFieldCaretBlinkRoutine);
    routine->field = field;
    // Stored before the coroutine starts, so that the field already knows the routine if starting
    // it runs the first step at once.
    field->m_BlinkRoutine = routine;
    VelmoEngine_ZiviDozavadod_StartCoroutine_Auto_Internal(AsBase<VelmoEngine_ZiviDozavadod>(field), &routine->object, nullptr);
}

// m_CaretShown = true; yield null; while (editing && rate > 0) { on = (t - start) % (1 / rate) < half a period;
// a change redraws the caret; yield null; } the field forgets the routine.
bool VelmoEngine_UI_InputFieldCaretBlinkRoutine_MoveNext(VelmoEngine_UI_InputFieldCaretBlinkRoutine* receiver, const VmMethodRecord*)
{
    Field* field = CodegenNullCheck(receiver->field);
    // The first step just shows the caret and waits a frame; the blink's phase is tested from the
    // second step on.
    if (receiver->state == 0)
    {
        field->m_CaretShown = true;
        receiver->state = 1;
        return true;
    }
    // A routine that has ended is in state 2 and keeps answering false.
    if (receiver->state != 1)
        return false;
    // Editing and the rate are read again at each step, so ending the edit or setting the rate to
    // 0 stops the routine without a separate call.
    if (field->m_IsEditing && field->m_CaretBlinkRate > 0.0f)
    {
        const float period = 1.0f / field->m_CaretBlinkRate;
        // With a rate of 0.85 the period is about 1.18 seconds: 0.7 seconds after the start the
        // caret is hidden, and at 1.3 seconds, 0.12 into the next period, it is shown again.
        const bool on = std::fmod(VelmoEngine_Time_get_unscaledTime(nullptr) - field->m_BlinkStart, period) < period * 0.5f;
        if (on != field->m_CaretShown)
        {
            field->m_CaretShown = on;
            // A selection is drawn whatever the blink's phase, so a change needs no redraw while
            // one exists.
            if (!HasSelection(field))
                MarkCaretDirty(field);
        }
        return true;
    }
    receiver->state = 2;
    // The field may already hold a newer routine, started after OnDisable forgot this one.
    // Clearing it then would allow a second routine to run beside it.
    if (field->m_BlinkRoutine == receiver)
        field->m_BlinkRoutine = nullptr;
    return false;
}

// A null current value makes the coroutine wait for the next frame, so the blink is tested once a
// frame.
CorvanObject* VelmoEngine_UI_InputFieldCaretBlinkRoutine_get_Current(VelmoEngine_UI_InputFieldCaretBlinkRoutine*, const VmMethodRecord*) { return nullptr; }
void VelmoEngine_UI_InputFieldCaretBlinkRoutine_Reset(VelmoEngine_UI_InputFieldCaretBlinkRoutine*, const VmMethodRecord*) { corvan::vm::RaiseIteratorResetNotSupported(); }
