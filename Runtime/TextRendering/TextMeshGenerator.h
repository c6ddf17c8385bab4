// TextMeshGenerator: lays a UTF-16 string out into one quad per code unit (markup characters and
// spaces get empty ones), with per-material triangle lists, line breaking and word wrap, alignment,
// vertical placement from the font's metrics, per-character cursors and per-line records.
// Layout space: x to the right, y downwards; callers flip y.
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Math/Vector3.h"
#include "Runtime/Foundation/Utilities/Utf16StringBuffer.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"
#include "Runtime/TextRendering/CharacterInfo.h"
#include "Runtime/TextRendering/RichText.h"
#include "Runtime/UI/UIVertex.h"

class Font;

// At most this many characters per layout: 16-bit indices over four vertices each.
constexpr int32_t kMaxTextMeshCharacters = 16382;
constexpr int32_t kMaxTextMaterials = 8;

enum TextAlignment : int32_t
{
    kTextAlignLeft = 0,
    kTextAlignCenter = 1,
    kTextAlignRight = 2,
};

struct TextMeshSettings
{
    ColorRGBA32 color{255, 255, 255, 255};
    int32_t fontSize = 0;
    float width = 0.0f;
    float height = 0.0f;
    bool richText = false;
    int32_t fontStyle = 0;
    float scaleFactor = 1.0f;
    float lineSpacing = 1.0f;
    float sizeRatio = 1.0f;
    float pixelUnit = 1.0f;
    int32_t alignment = kTextAlignLeft;
    int32_t tabSize = 4;
    bool pixelCorrect = false;
    bool generateOutOfBounds = false;
    bool alignByGeometry = false;
};

class TextMeshGenerator
{
public:
    // vertices: the caller's array; its size on entry bounds the characters laid out (it is grown to
    // one quad per character and the end quad when smaller).
    TextMeshGenerator(const uint16_t* text, int32_t length, Font& font, const TextMeshSettings& settings, dynamic_array<UIVertex>& vertices);

    void Prepare();
    // Lays out characters 0..limit; true when all were placed, no word was broken and no line went
    // below the height. errors collects the font's lookup bits (kFontLookup...).
    bool Generate(uint32_t& errors);

    // x, y, width, height in layout space.
    void GetGeneratedRect(float rect[4]) const;
    static Vector3f ComputeAnchorOffset(int32_t anchor, float width, float height, const float rect[4], float pivotX, float pivotY, bool round);

    int32_t GetCharacterLimit() const { return m_Limit; }
    // Vertices written from the start of the array.
    size_t GetVertexCount() const { return m_WritePos; }
    int32_t GetMaterialCount() const { return m_MaterialCount; }
    const dynamic_array<uint16_t>& GetIndices(int32_t material) const { return m_Indices[material]; }
    const dynamic_array<Vector2f>& GetCursorPositions() const { return m_Cursors; }
    const dynamic_array<float>& GetAdvances() const { return m_Advances; }
    const dynamic_array<UILineInfo>& GetLines() const { return m_Lines; }
    const RichTextTagList& GetTags() const { return m_Tags; }
    int32_t GetEffectiveSize() const { return m_EffectiveSize; }

private:
    float Snap(float v) const;
    float ScaledToSize(float metric, float size) const;
    const TextFormatState& Format() const { return m_Format.Top(); }
    UIVertex* Quad(int32_t i) { return m_Vertices.data() + size_t(i) * 4; }
    void WriteEmptyQuad(int32_t i, float x0, float x1);
    void AddIndices(int32_t i);
    bool ApplyTags(int32_t& i);
    bool Glyph(int32_t i, uint16_t c, uint32_t& errors);
    void Space(int32_t i, uint32_t& errors);
    bool Tab(int32_t i);
    bool Newline(int32_t i);
    bool Wrap(int32_t i);
    void AlignLine(int32_t first, int32_t last, int32_t moveLast);
    bool FinishLine(int32_t first, int32_t end);
    void Move(int32_t first, int32_t last, float dx, float dy);

    Utf16StringBuffer m_Text;
    Font& m_Font;
    TextMeshSettings m_Settings;
    dynamic_array<UIVertex>& m_Vertices;
    int32_t m_EffectiveSize = 0;
    TextFormatStack m_Format;
    RichTextTagList m_Tags;
    size_t m_NextTag = 0;
    dynamic_array<uint16_t> m_Indices[kMaxTextMaterials];
    int32_t m_MaterialCount = 1;
    int32_t m_Limit = 0;
    float m_SpaceAdvance = 0.0f;
    int64_t m_TabWidth = 4;

    float m_PenX = 0.0f, m_PenY = 0.0f, m_PenZ = 0.0f;
    int32_t m_Previous = -1;
    int32_t m_LineStart = 0, m_WordStart = 0, m_LastWordEnd = 0;
    float m_WordStartX = 0.0f, m_LineWidth = 0.0f, m_WordWidth = 0.0f, m_Widest = 0.0f;
    int32_t m_WhitespaceRun = 0;
    float m_MinY = 0.0f, m_MaxY = 0.0f, m_PreviousDescent = 0.0f;
    int32_t m_Current = 0;

    dynamic_array<Vector2f> m_Cursors;
    dynamic_array<float> m_Advances;
    dynamic_array<float> m_Sizes;
    dynamic_array<UILineInfo> m_Lines;
    size_t m_WritePos = 0;
    bool m_Fits = true;
};
