/*
 * Lays text out for a request and leaves the finished vertices, character records and lines in the
 * generator. Populate scales the sizes and the box, runs a TextMeshGenerator over the UTF-16 text,
 * and with best fit repeats that pass in a binary search over sizes. After the last pass it shifts
 * the result to the anchor and turns y upwards.
 */
#include "Runtime/TextRendering/NativeTextGenerator.h"
#include <algorithm>
#include <cfloat>
#include <cmath>
#include "Runtime/Foundation/Utilities/Utf16StringBuffer.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/TextRendering/TextMeshGenerator.h"

namespace
{
int32_t ScaledSize(int32_t value, float scale)
{
    const double scaled = std::floor(double(value) * double(scale));
    // NaN, for instance from 0 times infinity, becomes 0. The clamp comes before the cast because
    // converting an out-of-range double to int32_t is undefined.
    if (!(scaled == scaled))
        return 0;
    return int32_t(std::clamp(scaled, -2147483648.0, double(kMaxFontGlyphSize)));
}
}  // namespace

bool NativeTextGenerator::Populate(const core::string& text, Font* font, const TextGenerationRequest& request, uint32_t& errors)
{
    errors = 0;
    valid = false;
    if (font == nullptr)
    {
        errors = kTextGenerationNoFont;
        return false;
    }
    // Anchors 0 to 8 run row by row through three columns, so 5 gives column 2 and right
    // alignment. An anchor outside that range aligns left.
    const int32_t column = request.anchor >= 0 && request.anchor <= 8 ? request.anchor % 3 : 0;
    const int32_t alignment = column == 1 ? kTextAlignCenter : column == 2 ? kTextAlignRight : kTextAlignLeft;
    const float W = request.width * request.scaleFactor + 0.0001f, H = request.height * request.scaleFactor + 0.0001f;
    const float layoutHeight = request.verticalOverflow == kTextWrapModeOverflow ? FLT_MAX : H;
    const float layoutWidth = request.horizontalOverflow == kTextWrapModeOverflow ? FLT_MAX : W;
    // With both axes overflowing there is no box to fit into, so the size search is skipped.
    const bool bestFit =
        request.bestFit && (request.verticalOverflow != kTextWrapModeOverflow || request.horizontalOverflow != kTextWrapModeOverflow);
    int32_t fontSize = request.fontSize;
    if (fontSize == 0 && font->IsDynamic())
        fontSize = font->GetFontSize();
    int32_t F = ScaledSize(fontSize, request.scaleFactor);
    int32_t lo = ScaledSize(request.minSize, request.scaleFactor);
    int32_t hi = ScaledSize(std::max(request.minSize, request.maxSize), request.scaleFactor);
    if (bestFit)
        F = F < lo ? lo : F > hi ? hi : F;
    const Utf16StringBuffer units = Utf16StringBuffer::FromUtf8(text.c_str());
    int32_t G = F;
    for (;;)
    {
        // UTF-8 never takes fewer bytes than UTF-16 takes units, so four vertices a byte leave
        // room for a quad per unit, plus one spare quad.
        vertices.resize_initialized(text.size() * 4 + 4, UIVertex());
        TextMeshSettings settings;
        settings.color = request.color;
        settings.fontSize = F;
        settings.width = layoutWidth;
        settings.height = layoutHeight;
        settings.richText = request.richText;
        settings.fontStyle = request.fontStyle;
        settings.scaleFactor = request.scaleFactor;
        settings.lineSpacing = request.lineSpacing;
        settings.pixelUnit = 1.0f;
        // F stays the starting size while G is the size on trial: F 14 and G 27 give 27/14. The
        // test for 0 avoids a division by zero.
        settings.sizeRatio = F != 0 ? float(G) / float(F) : 1.0f;
        settings.alignment = alignment;
        settings.tabSize = 4;
        settings.pixelCorrect = true;
        settings.generateOutOfBounds = request.generateOutOfBounds;
        settings.alignByGeometry = request.alignByGeometry;
        TextMeshGenerator generator(units.GetData(), int32_t(units.GetLength()), *font, settings, vertices);
        generator.Prepare();
        uint32_t layoutErrors = 0;
        const bool fits = generator.Generate(layoutErrors);
        errors |= layoutErrors;
        if (bestFit && lo < hi)
        {
            if (fits)
                lo = G;
            else
                hi = G - 1;
            // Rounding up makes G exceed lo while lo < hi, so a size that fits always narrows the
            // range. From lo 14 and hi 40 the next trial is 27; if that fails, hi is 26 and the
            // next is 20. Once the bounds meet, one more pass lays out the size found.
            G = (lo + hi + 1) / 2;
            continue;
        }
        laidOutSize = G;
        float rect[4];
        generator.GetGeneratedRect(rect);
        extentsWidth = request.horizontalOverflow == kTextWrapModeOverflow && request.updateBounds ? rect[2] : W;
        extentsHeight = request.verticalOverflow == kTextWrapModeOverflow && request.updateBounds ? rect[3] : H;
        const Vector3f offset =
            TextMeshGenerator::ComputeAnchorOffset(request.anchor, extentsWidth, extentsHeight, rect, request.pivotX, request.pivotY, true);
        for (UIVertex& vertex : vertices)
        {
            vertex.position.x += offset.x;
            // The offset is in the layout's y-down space, so it is added before the sign changes:
            // y 10 with offset 4 ends at -14.
            vertex.position.y = -(vertex.position.y + offset.y);
            vertex.position.z += offset.z;
        }
        const dynamic_array<Vector2f>& cursors = generator.GetCursorPositions();
        const dynamic_array<float>& advances = generator.GetAdvances();
        characters.resize_uninitialized(cursors.size());
        for (size_t i = 0; i < cursors.size(); ++i)
        {
            characters[i].cursorPos = Vector2f(cursors[i].x + offset.x, -(cursors[i].y + offset.y));
            characters[i].charWidth = i < advances.size() ? advances[i] : 0.0f;
        }
        lines = generator.GetLines();
        for (UILineInfo& line : lines)
            line.topY = -(line.topY + offset.y);
        vertices.resize_uninitialized(std::min(vertices.size(), generator.GetVertexCount()));
        valid = true;
        return true;
    }
}
