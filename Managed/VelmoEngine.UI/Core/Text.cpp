// Bodies of the UI text: its settings over the font data record, the generation settings it builds for the engine's
// text generator, and the mesh: the generator's glyph quads scaled from generator pixels to canvas units.
#include "Managed/VelmoEngine.UI/UISupport.h"

#include "Libraries/libcorvan/include/codegen/Arrays.h"
#include "Libraries/libcorvan/include/codegen/ExceptionHandling.h"

#include <cmath>

using namespace velmo_ui;

namespace
{
using Text = VelmoEngine_UI_Text;

// The built-in font's resource name (the content builder's built-in "Arial").
constexpr const char* kBuiltinFontName = "Arial.ttf";
// Stands in for a length of 0 when the generator is made before any text is set.
constexpr int32_t kDefaultGeneratorCapacity = 50;

// Checks both the text and its font data, so the accessors below need no null test of their own.
VelmoEngine_UI_FontData* DataOf(Text* text)
{
    return corvan::vm::CodegenNullCheck(corvan::vm::CodegenNullCheck(text)->m_FontData);
}

// The result may be null or destroyed; test it with IsAlive before asking the font anything.
VelmoEngine_Font* FontOf(Text* text)
{
    return DataOf(text)->m_Font;
}

// Makes no liveness test, so callers check IsAlive first and rely on short-circuit evaluation.
bool IsDynamic(VelmoEngine_Font* font)
{
    return VelmoEngine_Font_get_dynamic(font, nullptr);
}

VelmoEngine_UI_Graphic* AsGraphic(Text* text)
{
    return corvan::vm::AsBase<VelmoEngine_UI_Graphic>(text);
}

// What a font property's change marks. Graphics have no layout mark yet: the vertices are what changes for now.
void MarkChanged(Text* text)
{
    VelmoEngine_UI_Graphic_MarkVerticesDirty_Virtual(AsGraphic(text));
}

// The member pointer lets one body serve the integer, boolean, float and enum settings. Setting
// size 14 over 14 does nothing; 20 over 14 is stored and marked. Values are stored as given,
// without a range check.
template <typename T>
void SetSetting(Text* text, T VelmoEngine_UI_FontData::*field, T value)
{
    VelmoEngine_UI_FontData* data = DataOf(text);
    if (data->*field == value)
        return;
    data->*field = value;
    MarkChanged(text);
}

VelmoEngine_Rect RectOf(Text* text)
{
    return VelmoEngine_RectTransform_get_rect(VelmoEngine_UI_Graphic_get_rectTransform(AsGraphic(text), nullptr), nullptr);
}

// The rectangle lies around the pivot: its minimum corner is minus the pivot times its size. The rect transform's
// managed side has no pivot getter yet, so the pivot is read back from the rectangle (the centre for an empty one).
VelmoEngine_Vector2 PivotOf(const VelmoEngine_Rect& r)
{
    // A minimum of -50 with a width of 200 gives 50 / 200 = 0.25. The tests keep a zero or
    // non-finite size out of the division, where it would put NaN or infinity into the pivot
    // handed to the generator.
    auto axis = [](float min, float size) { return size != 0.0f && std::isfinite(size) && std::isfinite(min) ? -min / size : 0.5f; };
    return VelmoEngine_Vector2{axis(r.m_XMin, r.m_Width), axis(r.m_YMin, r.m_Height)};
}

// Null counts as empty, which the text setter and the generator's starting capacity both rely on.
int32_t LengthOf(ManagedStringHeader* text)
{
    return text != nullptr ? text->length : 0;
}

// Generator pixels per canvas unit for dividing: a canvas scale of 0 or no number would make every vertex NaN.
float DivisorOf(Text* text)
{
    // Meant for dividing only: the generation settings receive the unguarded scale. Zero,
    // negative, infinite and NaN scales all become 1 here.
    const float ppu = VelmoEngine_UI_Text_get_pixelsPerUnit(text, nullptr);
    return ppu > 0.0f && std::isfinite(ppu) ? ppu : 1.0f;
}

// Four vertices and the two triangles of a quad: bottom-left, top-left, top-right, bottom-right.
void AddQuad(VelmoEngine_UI_VertexHelper* vh, const VelmoEngine_UIVertex* quad)
{
    // Read before the vertices are added, so the triangles point at this quad: with 8 vertices
    // present they are 8, 9, 10 and 10, 11, 8.
    const int32_t start = VelmoEngine_UI_VertexHelper_get_currentVertCount(vh, nullptr);
    for (int32_t i = 0; i < 4; ++i)
        VelmoEngine_UI_VertexHelper_AddVertex(vh, quad[i].position, quad[i].color, quad[i].uv0, nullptr);
    VelmoEngine_UI_VertexHelper_AddTriangle(vh, start, start + 1, start + 2, nullptr);
    VelmoEngine_UI_VertexHelper_AddTriangle(vh, start + 2, start + 3, start, nullptr);
}
}  // namespace

// The fields are filled before the base constructor runs, so anything it calls on this object
// already finds font data and a text. The four-vertex array is made once and reused as scratch
// space by every mesh build.
void VelmoEngine_UI_Text_ctor(Text* receiver, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_UI_Text_ctor_Uses();
    corvan::vm::CodegenNullCheck(receiver)->m_FontData = VelmoEngine_UI_FontData_CreateDefault(nullptr);
    receiver->m_Text = corvan::vm::NewStringFromUtf8("");
    receiver->m_QuadVerts = corvan::vm::CodegenNewVector(uses.UIVertex_Array, 4);
    VelmoEngine_UI_MaskableGraphic_ctor(corvan::vm::AsBase<VelmoEngine_UI_MaskableGraphic>(receiver), nullptr);
}

// Made on first use with room for the current text; the capacity is only a starting size.
VelmoEngine_TextGenerator* VelmoEngine_UI_Text_get_textGenerator(Text* receiver, const VmMethodRecord*)
{
    if (corvan::vm::CodegenNullCheck(receiver)->m_TextGenerator == nullptr)
    {
        auto* generator = corvan::vm::NewObject<VelmoEngine_TextGenerator>(VelmoEngine_UI_Text_get_textGenerator_Uses().TextGenerator);
        const int32_t length = LengthOf(receiver->m_Text);
        // A text of 12 characters starts with room for 12, an empty or null one with room for 50.
        VelmoEngine_TextGenerator_ctor_Capacity(generator, length != 0 ? length : kDefaultGeneratorCapacity, nullptr);
        receiver->m_TextGenerator = generator;
    }
    return receiver->m_TextGenerator;
}

// Measuring has a generator of its own, so asking for a preferred size does not overwrite the
// results the mesh is built from.
VelmoEngine_TextGenerator* VelmoEngine_UI_Text_get_layoutTextGenerator(Text* receiver, const VmMethodRecord*)
{
    if (corvan::vm::CodegenNullCheck(receiver)->m_LayoutTextGenerator == nullptr)
    {
        auto* generator = corvan::vm::NewObject<VelmoEngine_TextGenerator>(VelmoEngine_UI_Text_get_layoutTextGenerator_Uses().TextGenerator);
        VelmoEngine_TextGenerator_ctor(generator, nullptr);
        receiver->m_LayoutTextGenerator = generator;
    }
    return receiver->m_LayoutTextGenerator;
}

VelmoEngine_Font* VelmoEngine_UI_Text_get_font(Text* receiver, const VmMethodRecord*)
{
    return FontOf(receiver);
}

// Re-registered under the new font whether or not the text is enabled.
void VelmoEngine_UI_Text_set_font(Text* receiver, VelmoEngine_Font* value, const VmMethodRecord*)
{
    if (SameObject(FontOf(receiver), value))
        return;
    // The watch is given only the text, not a font, so the order matters: unregister while the old
    // font is still in the data, then register once the new one is. Swapped, the text could stay
    // listed under the old font.
    VelmoEngine_UI_FontRebuildWatch_UnwatchText(receiver, nullptr);
    DataOf(receiver)->m_Font = value;
    VelmoEngine_UI_FontRebuildWatch_WatchText(receiver, nullptr);
    // Everything is marked, not just the vertices, because the main texture comes from the font as
    // well.
    VelmoEngine_UI_Graphic_MarkAllDirty_Virtual(AsGraphic(receiver));
}

ManagedStringHeader* VelmoEngine_UI_Text_get_text(Text* receiver, const VmMethodRecord*)
{
    return corvan::vm::CodegenNullCheck(receiver)->m_Text;
}

// Emptying a text changes only its vertices; another text changes its size too.
void VelmoEngine_UI_Text_set_text(Text* receiver, ManagedStringHeader* value, const VmMethodRecord*)
{
    // Null and the empty string are treated alike: over a non-empty text, either one stores an
    // empty string, so null never reaches the field through this setter.
    if (LengthOf(value) == 0)
    {
        if (LengthOf(corvan::vm::CodegenNullCheck(receiver)->m_Text) == 0)
            return;
        receiver->m_Text = corvan::vm::NewStringFromUtf8("");
        VelmoEngine_UI_Graphic_MarkVerticesDirty_Virtual(AsGraphic(receiver));
        return;
    }
    // Compares contents, not references. An equal string in another object causes no rebuild, and
    // the old object stays in place.
    if (System_String_Equals_String_String(value, corvan::vm::CodegenNullCheck(receiver)->m_Text, nullptr))
        return;
    receiver->m_Text = value;
    MarkChanged(receiver);
}

int32_t VelmoEngine_UI_Text_get_fontSize(Text* receiver, const VmMethodRecord*) { return DataOf(receiver)->m_FontSize; }
// Zero and negative sizes are stored too; get_pixelsPerUnit handles a size below 1 itself.
void VelmoEngine_UI_Text_set_fontSize(Text* receiver, int32_t value, const VmMethodRecord*) { SetSetting(receiver, &VelmoEngine_UI_FontData::m_FontSize, value); }
VelmoEngine_FontStyle VelmoEngine_UI_Text_get_fontStyle(Text* receiver, const VmMethodRecord*) { return DataOf(receiver)->m_FontStyle; }
void VelmoEngine_UI_Text_set_fontStyle(Text* receiver, VelmoEngine_FontStyle value, const VmMethodRecord*)
{
    SetSetting(receiver, &VelmoEngine_UI_FontData::m_FontStyle, value);
}
bool VelmoEngine_UI_Text_get_richText(Text* receiver, const VmMethodRecord*) { return DataOf(receiver)->m_RichText; }
void VelmoEngine_UI_Text_set_richText(Text* receiver, bool value, const VmMethodRecord*) { SetSetting(receiver, &VelmoEngine_UI_FontData::m_RichText, value); }
bool VelmoEngine_UI_Text_get_autoFitSize(Text* receiver, const VmMethodRecord*) { return DataOf(receiver)->m_AutoFitSize; }
void VelmoEngine_UI_Text_set_autoFitSize(Text* receiver, bool value, const VmMethodRecord*)
{
    SetSetting(receiver, &VelmoEngine_UI_FontData::m_AutoFitSize, value);
}
int32_t VelmoEngine_UI_Text_get_autoFitMinSize(Text* receiver, const VmMethodRecord*) { return DataOf(receiver)->m_AutoFitMinSize; }
// Stored on its own, without comparing it with the maximum, so the two bounds can be set in either
// order.
void VelmoEngine_UI_Text_set_autoFitMinSize(Text* receiver, int32_t value, const VmMethodRecord*)
{
    SetSetting(receiver, &VelmoEngine_UI_FontData::m_AutoFitMinSize, value);
}
int32_t VelmoEngine_UI_Text_get_autoFitMaxSize(Text* receiver, const VmMethodRecord*) { return DataOf(receiver)->m_AutoFitMaxSize; }
void VelmoEngine_UI_Text_set_autoFitMaxSize(Text* receiver, int32_t value, const VmMethodRecord*)
{
    SetSetting(receiver, &VelmoEngine_UI_FontData::m_AutoFitMaxSize, value);
}
VelmoEngine_TextAnchor VelmoEngine_UI_Text_get_alignment(Text* receiver, const VmMethodRecord*) { return DataOf(receiver)->m_Alignment; }
void VelmoEngine_UI_Text_set_alignment(Text* receiver, VelmoEngine_TextAnchor value, const VmMethodRecord*)
{
    SetSetting(receiver, &VelmoEngine_UI_FontData::m_Alignment, value);
}
bool VelmoEngine_UI_Text_get_alignToGlyphBounds(Text* receiver, const VmMethodRecord*) { return DataOf(receiver)->m_AlignToGlyphBounds; }
// Where the glyphs sit changes, never how much room the text asks for.
void VelmoEngine_UI_Text_set_alignToGlyphBounds(Text* receiver, bool value, const VmMethodRecord*)
{
    // Written out instead of using SetSetting. Both mark the same thing today, but a layout mark
    // added to MarkChanged must not reach this setter.
    VelmoEngine_UI_FontData* data = DataOf(receiver);
    if (data->m_AlignToGlyphBounds == value)
        return;
    data->m_AlignToGlyphBounds = value;
    VelmoEngine_UI_Graphic_MarkVerticesDirty_Virtual(AsGraphic(receiver));
}
VelmoEngine_UI_HorizontalTextWrap VelmoEngine_UI_Text_get_horizontalWrap(Text* receiver, const VmMethodRecord*) { return DataOf(receiver)->m_HorizontalWrap; }
void VelmoEngine_UI_Text_set_horizontalWrap(Text* receiver, VelmoEngine_UI_HorizontalTextWrap value, const VmMethodRecord*)
{
    SetSetting(receiver, &VelmoEngine_UI_FontData::m_HorizontalWrap, value);
}
VelmoEngine_UI_VerticalTextWrap VelmoEngine_UI_Text_get_verticalWrap(Text* receiver, const VmMethodRecord*) { return DataOf(receiver)->m_VerticalWrap; }
void VelmoEngine_UI_Text_set_verticalWrap(Text* receiver, VelmoEngine_UI_VerticalTextWrap value, const VmMethodRecord*)
{
    SetSetting(receiver, &VelmoEngine_UI_FontData::m_VerticalWrap, value);
}
float VelmoEngine_UI_Text_get_lineSpacing(Text* receiver, const VmMethodRecord*) { return DataOf(receiver)->m_LineSpacing; }
// The comparison is exact, so even a tiny difference counts as a change and marks the vertices.
void VelmoEngine_UI_Text_set_lineSpacing(Text* receiver, float value, const VmMethodRecord*)
{
    SetSetting(receiver, &VelmoEngine_UI_FontData::m_LineSpacing, value);
}

// Generator pixels per canvas unit: the canvas's scale for a dynamic font (its glyphs are rendered at the drawn size),
// a bitmap font's own size over the asked one.
float VelmoEngine_UI_Text_get_pixelsPerUnit(Text* receiver, const VmMethodRecord*)
{
    VelmoEngine_Canvas* canvas = VelmoEngine_UI_Graphic_get_canvas(AsGraphic(receiver), nullptr);
    // Without a canvas there is no scale to apply, so one pixel equals one unit.
    if (!IsAlive(canvas))
        return 1.0f;
    VelmoEngine_Font* font = FontOf(receiver);
    // A missing font takes the canvas scale as well, and testing for it first keeps IsDynamic from
    // being called on it.
    if (!IsAlive(font) || IsDynamic(font))
        return VelmoEngine_Canvas_get_scaleFactor(canvas, nullptr);
    const int32_t asked = DataOf(receiver)->m_FontSize;
    const int32_t own = VelmoEngine_Font_get_fontSize(font, nullptr);
    // Keeps a zero size out of the division below and a negative one from flipping the glyphs.
    if (asked < 1 || own < 1)
        return 1.0f;
    // An own size of 32 with 16 asked gives 2, so a glyph 32 pixels wide is drawn 16 units wide.
    // The casts matter: in integers 16 / 32 would be 0 instead of 0.5.
    return float(own) / float(asked);
}

// The font's atlas when its material has one; else the text's own material's texture; else the graphic's.
VelmoEngine_Texture* VelmoEngine_UI_Text_get_mainTexture(Text* receiver, const VmMethodRecord*)
{
    VelmoEngine_Font* font = FontOf(receiver);
    if (IsAlive(font))
    {
        VelmoEngine_Material* material = VelmoEngine_Font_get_material(font, nullptr);
        if (IsAlive(material))
        {
            VelmoEngine_Texture* texture = VelmoEngine_Material_get_mainTexture(material, nullptr);
            if (IsAlive(texture))
                return texture;
        }
    }
    // Also reached when the font is alive but its material or texture is not. This texture is
    // returned unchecked, so the result may be null.
    if (IsAlive(receiver->m_Material))
        return VelmoEngine_Material_get_mainTexture(receiver->m_Material, nullptr);
    return VelmoEngine_UI_Graphic_get_mainTexture(AsGraphic(receiver), nullptr);
}

void VelmoEngine_UI_Text_RebuildForPhase(Text* receiver, VelmoEngine_UI_RebuildPhase phase, const VmMethodRecord*)
{
    // Without a font there is no mesh to build, so the pending vertex work is dropped before the
    // base handles the phase. Nothing is lost for later: set_font marks everything dirty when a
    // font arrives.
    if (phase == VelmoEngine_UI_RebuildPhase_BeforeRender && !IsAlive(FontOf(receiver)))
        receiver->m_VerticesDirty = false;
    VelmoEngine_UI_Graphic_RebuildForPhase(AsGraphic(receiver), phase, nullptr);
}

void VelmoEngine_UI_Text_OnEnable(Text* receiver, const VmMethodRecord*)
{
    VelmoEngine_UI_MaskableGraphic_OnEnable(corvan::vm::AsBase<VelmoEngine_UI_MaskableGraphic>(receiver), nullptr);
    // The generator may hold results from before the text was disabled, when font rebuilds could
    // go unheard. Invalidating it forces a fresh layout against the current atlas.
    VelmoEngine_TextGenerator_Invalidate(VelmoEngine_UI_Text_get_textGenerator(receiver, nullptr), nullptr);
    VelmoEngine_UI_FontRebuildWatch_WatchText(receiver, nullptr);
}

void VelmoEngine_UI_Text_OnDisable(Text* receiver, const VmMethodRecord*)
{
    // Runs in the reverse order of OnEnable: the text leaves the watch first, so no rebuild notice
    // reaches it while the base is shutting it down.
    VelmoEngine_UI_FontRebuildWatch_UnwatchText(receiver, nullptr);
    VelmoEngine_UI_MaskableGraphic_OnDisable(corvan::vm::AsBase<VelmoEngine_UI_MaskableGraphic>(receiver), nullptr);
}

void VelmoEngine_UI_Text_OnDestroy(Text* receiver, const VmMethodRecord*)
{
    // OnDisable alone is not enough, because set_font registers a disabled text too. Without this
    // call the watch could keep a destroyed text listed.
    VelmoEngine_UI_FontRebuildWatch_UnwatchText(receiver, nullptr);
    VelmoEngine_EventSystems_UIBehaviourBase_OnDestroy(corvan::vm::AsBase<VelmoEngine_EventSystems_UIBehaviourBase>(receiver), nullptr);
}

// A rebuild its own generation caused is ignored; during the rebuild pass the mesh is made at once (a mark would
// be refused then), otherwise it is marked for the next pass.
void VelmoEngine_UI_Text_OnFontTextureRebuilt(Text* receiver, const VmMethodRecord*)
{
    auto* behaviour = corvan::vm::AsBase<VelmoEngine_EventSystems_UIBehaviourBase>(receiver);
    if (VelmoEngine_EventSystems_UIBehaviourBase_IsDestroyed_Virtual(behaviour) || receiver->m_SuppressFontRebuild)
        return;
    // Done before the active test, so an inactive text also drops its outdated glyph coordinates
    // and lays out afresh when it is next drawn.
    VelmoEngine_TextGenerator_Invalidate(VelmoEngine_UI_Text_get_textGenerator(receiver, nullptr), nullptr);
    if (!VelmoEngine_EventSystems_UIBehaviourBase_IsActive_Virtual(behaviour))
        return;
    if (VelmoEngine_UI_CanvasRebuildRegistry_IsRebuildingGraphics(nullptr))
    {
        // The mesh build would return at once without a font, so it is not started.
        if (IsAlive(FontOf(receiver)))
            VelmoEngine_UI_Graphic_GenerateMesh(AsGraphic(receiver), nullptr);
    }
    else
        VelmoEngine_UI_Graphic_MarkAllDirty_Virtual(AsGraphic(receiver));
}

void VelmoEngine_UI_Text_AssignBuiltinFont(Text* receiver, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_UI_Text_AssignBuiltinFont_Uses();
    VelmoEngine_Object* font = VelmoEngine_Resources_GetBuiltinResource(TypeObjectOf(uses.FontType), corvan::vm::NewStringFromUtf8(kBuiltinFontName), nullptr);
    // Goes through the setter, so the watch registration and the dirty marks follow; if the
    // built-in font is already set, nothing happens.
    VelmoEngine_UI_Text_set_font(receiver, reinterpret_cast<VelmoEngine_Font*>(font), nullptr);
}

// Sizes and fitting bounds reach a dynamic font only; a bitmap font is laid out at its own size (0).
VelmoEngine_TextGenerationSettings VelmoEngine_UI_Text_BuildGenerationSettings(Text* receiver, VelmoEngine_Vector2 extents, const VmMethodRecord*)
{
    const VelmoEngine_UI_FontData* data = DataOf(receiver);
    // Zeroed first, so a field not assigned below, such as the sizes for a bitmap or missing font,
    // reaches the generator as 0.
    VelmoEngine_TextGenerationSettings s{};
    s.extents = extents;
    s.font = data->m_Font;
    // Read through the virtual getter, so a derived class that overrides the colour is respected.
    s.color = VelmoEngine_UI_Graphic_get_color_Virtual(AsGraphic(receiver));
    s.scaleFactor = VelmoEngine_UI_Text_get_pixelsPerUnit(receiver, nullptr);
    // Gives the generator the same origin as the rectangle, so glyph positions come out relative
    // to the pivot and need only scaling, not shifting, in OnPopulateMesh.
    s.pivot = PivotOf(RectOf(receiver));
    // Liveness comes first because a destroyed or null font must not be asked whether it is
    // dynamic.
    if (IsAlive(data->m_Font) && IsDynamic(data->m_Font))
    {
        s.fontSize = data->m_FontSize;
        s.bestFitMinSize = data->m_AutoFitMinSize;
        s.bestFitMaxSize = data->m_AutoFitMaxSize;
    }
    s.anchor = data->m_Alignment;
    s.alignToGeometry = data->m_AlignToGlyphBounds;
    s.richText = data->m_RichText;
    s.lineSpacing = data->m_LineSpacing;
    s.fontStyle = data->m_FontStyle;
    s.bestFit = data->m_AutoFitSize;
    s.boundsFromText = false;
    s.horizontalMode = data->m_HorizontalWrap;
    s.verticalMode = data->m_VerticalWrap;
    return s;
}

VelmoEngine_Vector2 VelmoEngine_UI_Text_AnchorPivot(VelmoEngine_TextAnchor anchor, const VmMethodRecord*)
{
    // Anything outside 0 to 8 gives (0, 0) instead of reading past the tables; a negative anchor
    // would also give a negative remainder.
    if (anchor < 0 || anchor > 8)
        return VelmoEngine_Vector2{0.0f, 0.0f};
    const float columns[3] = {0.0f, 0.5f, 1.0f};
    const float rows[3] = {1.0f, 0.5f, 0.0f};
    // Anchors run left to right, then top to bottom. For anchor 5, 5 % 3 = 2 picks column 1.0 and
    // 5 / 3 = 1 picks row 0.5: the middle of the right edge.
    return VelmoEngine_Vector2{columns[anchor % 3], rows[anchor / 3]};
}

// The generator's quads but the last (its end-of-text quad), from generator pixels to canvas units. Fewer than four
// vertices draw nothing; a generation that raises still clears the suppression.
void VelmoEngine_UI_Text_OnPopulateMesh(Text* receiver, VelmoEngine_UI_VertexHelper* vh, const VmMethodRecord*)
{
    // Returns before the helper is touched, so whatever it already holds stays there.
    if (!IsAlive(FontOf(receiver)))
        return;
    // Generating can add glyphs and so rebuild the font texture, which calls back into
    // OnFontTextureRebuilt. The flag must be up before that, or the callback would invalidate the
    // generator in the middle of its work.
    receiver->m_SuppressFontRebuild = true;
    corvan::vm::TryFinally(
        [&] {
            const VelmoEngine_Rect r = RectOf(receiver);
            const VelmoEngine_TextGenerationSettings settings =
                VelmoEngine_UI_Text_BuildGenerationSettings(receiver, VelmoEngine_Vector2{r.m_Width, r.m_Height}, nullptr);
            VelmoEngine_TextGenerator* generator = VelmoEngine_UI_Text_get_textGenerator(receiver, nullptr);
            VelmoEngine_TextGenerator_PopulateAndLog(generator, receiver->m_Text, settings,
                                                     reinterpret_cast<VelmoEngine_Object*>(GameObjectOf(receiver)), nullptr);
            auto* verts = VelmoEngine_TextGenerator_get_vertexList(generator, nullptr);
            // Cleared before the count is tested, so a text that yields no glyphs leaves an empty
            // mesh and not the previous one.
            VelmoEngine_UI_VertexHelper_Clear(vh, nullptr);
            // The list's own count is used, since its backing array can be longer and hold unused
            // elements at the end.
            const int32_t count = verts->_size;
            // Leaves only this lambda; the second one still runs and lowers the flag.
            if (count < 4)
                return;
            const auto* source = static_cast<const VelmoEngine_UIVertex*>(ManagedArrayElements(verts->_items));
            auto* quad = static_cast<VelmoEngine_UIVertex*>(ManagedArrayElements(receiver->m_QuadVerts));
            const float unitsPerPixel = 1.0f / DivisorOf(receiver);
            // With 12 vertices i runs from 0 to 7, giving two quads and dropping the last four.
            // With exactly 4 the loop does not run at all.
            for (int32_t i = 0; i < count - 4; ++i)
            {
                const int32_t q = i & 3;
                // Works on a copy. Scaling the generator's own vertices in place would shrink them
                // again each time its results were reused.
                quad[q] = source[i];
                quad[q].position.x *= unitsPerPixel;
                quad[q].position.y *= unitsPerPixel;
                quad[q].position.z *= unitsPerPixel;
                // A quad is sent only when its fourth corner is filled. With 10 vertices i stops
                // at 5, so one quad is added and the two spare corners are ignored.
                if (q == 3)
                    AddQuad(vh, quad);
            }
        },
        [&] { receiver->m_SuppressFontRebuild = false; });
}

// Nothing is computed ahead of time in either direction: the preferred sizes below are measured
// each time they are read.
void VelmoEngine_UI_Text_ComputeHorizontalSizes(Text*, const VmMethodRecord*) {}
void VelmoEngine_UI_Text_ComputeVerticalSizes(Text*, const VmMethodRecord*) {}
float VelmoEngine_UI_Text_get_minWidth(Text*, const VmMethodRecord*) { return 0.0f; }
float VelmoEngine_UI_Text_get_minHeight(Text*, const VmMethodRecord*) { return 0.0f; }
float VelmoEngine_UI_Text_get_flexibleWidth(Text*, const VmMethodRecord*) { return -1.0f; }
float VelmoEngine_UI_Text_get_flexibleHeight(Text*, const VmMethodRecord*) { return -1.0f; }
int32_t VelmoEngine_UI_Text_get_sizePriority(Text*, const VmMethodRecord*) { return 0; }

// The widest explicit line, in canvas units.
float VelmoEngine_UI_Text_get_preferredWidth(Text* receiver, const VmMethodRecord*)
{
    // The extents are zero, so the current width of the rectangle does not limit the measurement.
    const VelmoEngine_TextGenerationSettings settings = VelmoEngine_UI_Text_BuildGenerationSettings(receiver, VelmoEngine_Vector2{0.0f, 0.0f}, nullptr);
    // The generator measures in its own pixels, so 120 at a scale of 2 becomes 60 units. The
    // guarded divisor keeps a zero scale from giving infinity.
    return VelmoEngine_TextGenerator_MeasureWidth(VelmoEngine_UI_Text_get_layoutTextGenerator(receiver, nullptr), receiver->m_Text, settings, nullptr) /
           DivisorOf(receiver);
}

// The height of the text wrapped at the rectangle's width, in canvas units.
float VelmoEngine_UI_Text_get_preferredHeight(Text* receiver, const VmMethodRecord*)
{
    // The height depends on the current width, so a layout has to settle the width before it reads
    // this value. A narrower rectangle can wrap into more lines and ask for more height.
    const float width = RectOf(receiver).m_Width;
    const VelmoEngine_TextGenerationSettings settings = VelmoEngine_UI_Text_BuildGenerationSettings(receiver, VelmoEngine_Vector2{width, 0.0f}, nullptr);
    // Uses the measuring generator too, so reading the height leaves the drawn mesh's generator as
    // it was.
    return VelmoEngine_TextGenerator_MeasureHeight(VelmoEngine_UI_Text_get_layoutTextGenerator(receiver, nullptr), receiver->m_Text, settings, nullptr) /
           DivisorOf(receiver);
}
