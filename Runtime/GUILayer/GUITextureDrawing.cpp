/*
 * Builds GUI quads and nine-slices and draws them through the device's dynamic vertex buffer. A
 * draw picks its material, checks the pass, snaps the rect to screen pixels, builds vertices and
 * indices on the stack, hands the material its properties and then copies the geometry into a new
 * chunk for each pass. The matrix, its inverse and the pixel scale are process-wide state that
 * later calls read, so they must be set before the draws they are meant for. The two materials and
 * the vertex format are made on first use and kept.
 */
#include "Runtime/GUILayer/GUITextureDrawing.h"
#include <algorithm>
#include <cmath>
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceChoice.h"
#include "Runtime/GfxDevice/MeshData/MeshTopology.h"
#include "Runtime/GfxDevice/ShaderData/CachedShaderPropertyId.h"
#include "Runtime/GfxDevice/ShaderData/PassShaderState.h"
#include "Runtime/GfxDevice/VertexFormat.h"
#include "Runtime/Graphics/Texture/Texture.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"

namespace
{
// Position, colour and one UV set: 24 bytes a vertex.
constexpr uint32_t kGUIVertexChannels = 13;
constexpr uint32_t kGUIVertexStride = sizeof(GUITextureVertex);
// The vertices are copied into the chunk as they lie in memory, so padding or a new field would
// put them out of step with the stride and channel mask.
static_assert(kGUIVertexStride == 24, "the GUI vertex is position, colour, uv");

Matrix4x4f g_Matrix;
Matrix4x4f g_InverseMatrix;
bool g_MatrixIsIdentity = true;
float g_PixelScale = 1.0f;

int32_t g_TextureMaterial = 0;
int32_t g_RoundedRectMaterial = 0;
StaticVertexFormat g_Format;

CachedShaderPropertyId s_MainTex("_MainTex");
CachedShaderPropertyId s_Rect("_Rect");
CachedShaderPropertyId s_BorderWidth("_BorderWidth");
CachedShaderPropertyId s_CornerRadius("_CornerRadius");
CachedShaderPropertyId s_PixelScale("_PixelScale");

// Returns the material remembered in `id`, making a new one if the id is 0 or no longer resolves.
// Keeping an id instead of a pointer is what lets a destroyed material be noticed and replaced. If
// neither the named shader nor the error shader exists, it returns null and leaves the id at 0, so
// the next call tries again.
Material* MaterialFor(int32_t& id, const char* shaderName, const char* materialName)
{
    if (id != 0)
        if (Object* existing = PPtrBase::Resolve(id))
            return static_cast<Material*>(existing);
    Shader* shader = FindShaderByName(shaderName);
    if (shader == nullptr)
        shader = GetErrorShader();
    Material* material = shader != nullptr ? Material::NewForShader(shader, 61) : nullptr;
    if (material != nullptr)
        material->SetObjectName(materialName);
    id = material != nullptr ? material->GetInstanceID() : 0;
    return material;
}

// Halves go up for negative values too: -1.5 becomes -1, where std::round would give -2. The grid
// thus keeps the same rounding on both sides of zero.
float Round(float v) { return std::floor(v + 0.5f); }

// One coordinate of an inner grid line, snapped as a point on the rect's top edge or left edge would be.
float SnapX(float x, float y) { return SnapPointToGUIPixels(Vector2f(x, y)).x; }
float SnapY(float x, float y) { return SnapPointToGUIPixels(Vector2f(x, y)).y; }

bool IsPowerOfTwo(int32_t v) { return v > 0 && (v & (v - 1)) == 0; }

// "_MainTex"'s scale: a non-power-of-two 2D texture stored in a larger block samples only its image.
Vector2f MainTexScale(const Texture& texture)
{
    const int32_t dataWidth = texture.GetDataWidth();
    const int32_t dataHeight = texture.GetDataHeight();
    const int32_t gpuWidth = texture.GetGPUWidth();
    const int32_t gpuHeight = texture.GetGPUHeight();
    // Without padding around the image, or for a texture these tests leave out, the whole 0..1
    // range is sampled. The tests on the GPU sizes also keep a zero or negative size out of the
    // divisions below.
    if (texture.GetDimension() != 2 || (IsPowerOfTwo(dataWidth) && IsPowerOfTwo(dataHeight)) ||
        (gpuWidth <= dataWidth && gpuHeight <= dataHeight) || texture.GetUsageMode() == 6 || gpuWidth <= 0 || gpuHeight <= 0)
        return Vector2f(1.0f, 1.0f);
    int32_t limit = texture.HasMipMap() ? std::max(0, Texture::GetMasterTextureLimit()) : 0;
    // The cap keeps the shifts below the width of a 32-bit int.
    limit = std::min(limit, 30);
    // Image and storage sizes are shifted by the same number of levels, each ending at 1 or more.
    // A 100-wide image in a 128-wide texture with one level dropped gives 50 / 64 = 0.78125.
    const float image = static_cast<float>(std::max(1, dataWidth >> limit));
    const float imageH = static_cast<float>(std::max(1, dataHeight >> limit));
    const float data = static_cast<float>(std::max(1, gpuWidth >> limit));
    const float dataH = static_cast<float>(std::max(1, gpuHeight >> limit));
    return Vector2f(image / data, imageH / dataH);
}
}  // namespace

// The caller must pass a true inverse: it is not checked, and a wrong one would displace the
// points snapped through it. The identity test is done once here so that snapping can skip both
// multiplications.
void SetGUITextureMatrix(const Matrix4x4f& matrix, const Matrix4x4f& inverse)
{
    g_Matrix = matrix;
    g_InverseMatrix = inverse;
    g_MatrixIsIdentity = MatricesNearlyEqual(matrix, Matrix4x4f::identity, 0.0f);
}

void SetGUITexturePixelScale(float scale) { g_PixelScale = scale; }

Vector2f SnapPointToGUIPixels(const Vector2f& point)
{
    if (g_MatrixIsIdentity)
        return Vector2f(Round(point.x), Round(point.y));
    // The point is rounded on the screen and carried back, so under a scale of 4 it can land on
    // quarter units: 3.3 goes to 13.2, rounds to 13 and returns as 3.25.
    const Vector3f screen = g_Matrix.MultiplyPoint3(Vector3f(point.x, point.y, 0.0f));
    const Vector3f back = g_InverseMatrix.MultiplyPoint3(Vector3f(Round(screen.x), Round(screen.y), 0.0f));
    return Vector2f(back.x, back.y);
}

GuiRect SnapRectToGUIPixels(const GuiRect& rect)
{
    // The corners are snapped, not the size, so rects that share an edge still meet. With x 0.4
    // and width 10.2 the edges land on 0 and 11, giving width 11 although 10.2 alone would round
    // to 10.
    const Vector2f a = SnapPointToGUIPixels(Vector2f(rect.x, rect.y));
    const Vector2f b = SnapPointToGUIPixels(Vector2f(rect.x + rect.width, rect.y + rect.height));
    return GuiRect{a.x, a.y, b.x - a.x, b.y - a.y};
}

// Writes a grid of vertices row by row from the bottom edge up, because v grows upwards while y
// grows downwards. The caller provides the arrays, with room for 16 vertices and 54 indices if
// there are borders. The returned vertex count tells it which of the two shapes was built.
int BuildGUITextureGeometry(const GuiRect& r, const GuiRect& uv, const GUITextureBorders& borders, float texelU,
                            float texelV, float borderScale, const ColorRGBA32& color, GUITextureVertex* vertices,
                            uint16_t* indices)
{
    const float u0 = uv.x, u3 = uv.x + uv.width;
    const float v0 = uv.y, v3 = uv.y + uv.height;
    const float left = r.x, right = r.x + r.width, top = r.y, bottom = r.y + r.height;
    if (!borders.Any())
    {
        const float xs[2] = {left, right}, us[2] = {u0, u3};
        const float ys[2] = {bottom, top}, vs[2] = {v0, v3};
        for (int row = 0; row < 2; ++row)
            for (int column = 0; column < 2; ++column)
                vertices[row * 2 + column] = GUITextureVertex{xs[column], ys[row], 0.0f, color, us[column], vs[row]};
        static const uint16_t kQuad[6] = {0, 2, 1, 1, 2, 3};
        std::copy(kQuad, kQuad + 6, indices);
        return 4;
    }
    // The outer edges are used as given, since the rect arrives snapped; only the inner lines are
    // snapped here.
    const float xs[4] = {left, SnapX(left + borders.left, top), SnapX(right - borders.right, top), right};
    const float ys[4] = {bottom, SnapY(left, bottom - borders.bottom), SnapY(left, top + borders.top), top};
    // borderScale changes only these UV insets, not the positions above. A 6-texel border on a
    // 64-wide texture at scale 1 ends 6 / 64 = 0.09375 in from the edge.
    const float us[4] = {u0, u0 + borders.left * texelU * borderScale, u3 - borders.right * texelU * borderScale, u3};
    const float vs[4] = {v0, v0 + borders.bottom * texelV * borderScale, v3 - borders.top * texelV * borderScale, v3};
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            vertices[row * 4 + column] = GUITextureVertex{xs[column], ys[row], 0.0f, color, us[column], vs[row]};
    int n = 0;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
        {
            // `a` is the cell's lower left vertex, a + 1 its right neighbour and a + 4 the one
            // above. The middle cell has a = 5 and gives the triangles 5, 9, 6 and 6, 9, 10.
            const uint16_t a = static_cast<uint16_t>(row * 4 + column);
            const uint16_t quad[6] = {a, static_cast<uint16_t>(a + 4), static_cast<uint16_t>(a + 1),
                                      static_cast<uint16_t>(a + 1), static_cast<uint16_t>(a + 4),
                                      static_cast<uint16_t>(a + 5)};
            std::copy(quad, quad + 6, indices + n);
            n += 6;
        }
    return 16;
}

void DrawGUITexture(const GuiRect& screenRect, Texture* texture, const GuiRect& sourceRect, const GUITextureBorders& borders,
                    const ColorRGBA32& color, float borderScale, float borderWidth, float cornerRadius, Material* material,
                    int pass)
{
    Material* textureMaterial = MaterialFor(g_TextureMaterial, "Hidden/Internal-GUITexture", "GUITexture");
    MaterialFor(g_RoundedRectMaterial, "Hidden/Internal-GUIRoundedRect", "GUIRoundedRect");
    if (texture == nullptr)
    {
        VELMO_LOG_ERROR("DrawGUITexture: texture is null");
        return;
    }
    if (material == nullptr)
        material = textureMaterial;
    // Unlike a null texture or a bad pass number, these cases end the draw without a message.
    if (material == nullptr || !HasGfxDevice() || gPassShaderState == nullptr)
        return;
    const int passCount = material->PassCount();
    // Only the upper end is refused, because a negative pass asks for all of them.
    if (pass >= passCount)
    {
        ReportLogMessageFormat(kLogModeError, __FILE__, __LINE__,
                               "Invalid pass number (%d) for Graphics.DrawTexture. Material=%s, npasses=%d", pass,
                               material->GetObjectName(), passCount);
        return;
    }

    float texelU = 1.0f, texelV = 1.0f;
    texture->GetTexelSize(texelU, texelV);
    // The image's size times the size of one texel brings sourceRect into the units of the border
    // insets. Where a texel is 1 / width, the factor is 1.
    const float scaleU = static_cast<float>(texture->GetDataWidth()) * texelU;
    const float scaleV = static_cast<float>(texture->GetDataHeight()) * texelV;
    const GuiRect uv{sourceRect.x * scaleU, sourceRect.y * scaleV, sourceRect.width * scaleU, sourceRect.height * scaleV};
    const GuiRect snapped = SnapRectToGUIPixels(screenRect);
    GUITextureVertex vertices[16];
    // Room for the larger shape: nine quads of six indices.
    uint16_t indices[54];
    const int vertexCount =
        BuildGUITextureGeometry(snapped, uv, borders, texelU, texelV, borderScale, color, vertices, indices);
    const int indexCount = vertexCount == 4 ? 6 : 54;

    material->AssignTexture(s_MainTex, texture);
    const Vector2f st = MainTexScale(*texture);
    material->AssignTextureScaleOffset(s_MainTex, st, Vector2f(0.0f, 0.0f));
    // The material gets the rect as the caller gave it, while the vertices use the snapped one.
    material->AssignVector(s_Rect, Vector4f(screenRect.x, screenRect.y, screenRect.width, screenRect.height));
    material->AssignFloat(s_BorderWidth, std::max(borderWidth, 0.0f));
    // The int cast drops the radius's fraction, and each half side is rounded with halves going
    // up. A 30 x 7 rect with radius 9.8 gives min(4, 15, 9) = 4.
    const float radius = std::min({std::floor(screenRect.height / 2.0f + 0.5f), std::floor(screenRect.width / 2.0f + 0.5f),
                                   static_cast<float>(static_cast<int32_t>(cornerRadius))});
    material->AssignFloat(s_CornerRadius, radius);
    material->AssignFloat(s_PixelScale, g_PixelScale);

    if (g_Format.channelMask == 0)
        StaticVertexFormat::Register(g_Format, kGUIVertexChannels);
    if (g_Format.format == nullptr)
        g_Format.format = VertexFormatCache::Instance().FindOrCreate(BuildChannelLayout(g_Format.channelMask));
    GfxDevice& device = GetGfxDevice();
    // Keeps a world matrix left by an earlier draw from moving the vertices.
    device.SetWorldMatrix(Matrix4x4f::identity);
    DynamicVBO& vbo = GfxDevice::DynamicVertexBuffers(device);
    const int first = pass < 0 ? 0 : pass;
    // With three passes, -1 runs 0 to 2 and 1 runs just itself. With none, -1 leaves the range
    // empty.
    const int last = pass < 0 ? passCount - 1 : pass;
    for (int p = first; p <= last; ++p)
    {
        const int channels = material->PreparePass(p, *gPassShaderState);
        // This must be tested before the cast below, where -1 would become a mask with every bit
        // set. The remaining passes still run.
        if (channels == -1)
            continue;
        DynamicVBOChunkHandle chunk;
        if (!vbo.GetChunk(kGUIVertexStride, static_cast<uint32_t>(vertexCount), static_cast<uint32_t>(indexCount),
                          kPrimitiveTriangles, chunk))
            continue;
        // The chunk is filled, released with the counts written, and then drawn; each pass copies
        // the geometry afresh.
        std::copy(vertices, vertices + vertexCount, static_cast<GUITextureVertex*>(chunk.vertexData));
        std::copy(indices, indices + indexCount, chunk.indexData);
        vbo.ReleaseChunk(chunk, static_cast<uint32_t>(vertexCount), static_cast<uint32_t>(indexCount));
        const DynamicVBOChunkRange range{static_cast<int32_t>(kGUIVertexStride), 0, vertexCount, 0, indexCount};
        // Joining both masks makes the declaration cover channels the shader wants but these
        // vertices do not carry.
        const uint32_t required = static_cast<uint32_t>(channels) | kGUIVertexChannels;
        vbo.DrawChunk(chunk, required, kGUIVertexChannels, g_Format.format->GetDeclaration(required, nullptr, true), &range, 1);
    }
}

void DrawGUITextureFull(const GuiRect& screenRect, Texture* texture, const ColorRGBA32& color, Material* material, int pass)
{
    DrawGUITexture(screenRect, texture, GuiRect{0, 0, 1, 1}, GUITextureBorders{}, color, 1.0f, 0.0f, 0.0f, material, pass);
}

void DrawGUITextureWithBorders(const GuiRect& screenRect, Texture* texture, const GUITextureBorders& borders,
                               const ColorRGBA32& color, Material* material, float borderScale, int pass)
{
    DrawGUITexture(screenRect, texture, GuiRect{0, 0, 1, 1}, borders, color, borderScale, 0.0f, 0.0f, material, pass);
}
