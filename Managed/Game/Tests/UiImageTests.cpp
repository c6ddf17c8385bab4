// The image graphic's meshes and settings, and the canvas scaler, over real game objects: rect transforms, sprites
// cut from textures made in code, and the meshes read back from the vertex builder the graphic fills.
#include "Managed/Game/Tests/UiTestSupport.h"

#include "Libraries/libcorvan/gc/GarbageCollector.h"
#include "Libraries/libcorvan/include/codegen/Arrays.h"
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/BaseClasses/Transform/RectTransform.h"
#include "Runtime/Graphics/Mesh/Bindings/MeshBindings.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Texture/BuiltinWhiteTexture.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Sprites/Sprite.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasRenderer.h"

#include <cmath>
#include <random>

namespace game_scene_tests
{
namespace
{
// One corner as the tests compare it: its position in the rectangle's local units and its texture
// coordinate. Depth is left out because the expected meshes are flat.
struct Vertex
{
    float x, y, u, v;
};
// A plain copy of a filled vertex builder, so two meshes, such as the simple and the sliced one,
// can be held side by side and compared.
struct MeshRead
{
    std::vector<Vertex> vertices;
    std::vector<int32_t> indices;
};

// What the three screen calls answer. A density of 0 stands for an unknown one: the physical size
// test expects the scaler to work with 96 then.
struct FakeScreen
{
    int32_t width = 800, height = 600;
    float dpi = 0.0f;
};
// The registered screen functions take no argument to carry a fixture, so they and the tests meet
// in this one static value.
FakeScreen& Screen()
{
    static FakeScreen s_Screen;
    return s_Screen;
}
int32_t ScreenWidth() { return Screen().width; }
int32_t ScreenHeight() { return Screen().height; }
float ScreenDpi() { return Screen().dpi; }

// Builds an image in three steps the tests combine: a node with a rectangle, the graphic attached
// to it, and a sprite set afterwards. Populate then runs the graphic's mesh code directly, with no
// canvas or frame involved, so a test sees the effect of a setting as soon as it has made it.
class UiImageTest : public GameSceneTest
{
protected:
    static void SetUpTestSuite()
    {
        // The rebuild's work mesh is filled through the mesh calls.
        ASSERT_TRUE(InstallMeshBindings());
        ASSERT_TRUE(StartUiTestRuntime());
        // One registration serves the whole suite: the functions read Screen() at each call, so a
        // test can change the size between two frames and the scaler sees it.
        EmbedApiAddInternalCall("VelmoEngine.Screen::get_width()", corvan::vm::InternalCallOf<&ScreenWidth>());
        EmbedApiAddInternalCall("VelmoEngine.Screen::get_height()", corvan::vm::InternalCallOf<&ScreenHeight>());
        EmbedApiAddInternalCall("VelmoEngine.Screen::get_dpi()", corvan::vm::InternalCallOf<&ScreenDpi>());
    }
    void SetUp() override
    {
        GameSceneTest::SetUp();
        // The static outlives a test, and the scaler test leaves it at 1600 x 300; without this
        // reset the next test would start from that size.
        Screen() = FakeScreen{};
    }

    // A UI element of the given size, placed by its lower-left corner (pivot 0, 0) unless a pivot is given.
    GameObject* RectNode(const char* name, float width, float height, Vector2f pivot = Vector2f(0.0f, 0.0f))
    {
        // The node is returned inactive. Callers attach their components first and call Activate
        // themselves, so enabling runs on a complete object.
        GameObject* go = Make<GameObject>();
        go->SetObjectName(name);
        auto* rect = Make<UI::RectTransform>();
        go->AttachComponentQuiet(rect);
        // With both anchors at one point the size delta is the rectangle's size itself, whatever
        // the parent's size. With the pivot at (0, 0) the local rectangle then runs from (0, 0) to
        // (width, height), which is why most expected coordinates start at 0.
        rect->SetAnchorMin(Vector2f(0.5f, 0.5f));
        rect->SetAnchorMax(Vector2f(0.5f, 0.5f));
        rect->SetPivot(pivot);
        rect->SetSizeDelta(Vector2f(width, height));
        nodes.push_back(go->GetInstanceID());
        lastRect = rect;
        return go;
    }
    // Returns the managed object, while lastRect and lastBehaviour keep the native transform and
    // behaviour for tests that resize the node. A second call replaces both.
    VelmoEngine_UI_ImageGraphic* Image(float width, float height, Vector2f pivot = Vector2f(0.0f, 0.0f))
    {
        GameObject* go = RectNode("Image", width, height, pivot);
        ZiviDozavadod* image = Attach(*go, "ImageGraphic", "VelmoEngine.UI");
        go->Activate();
        lastBehaviour = image;
        return Managed<VelmoEngine_UI_ImageGraphic>(image);
    }
    // A sprite over the whole of a new texture, 100 pixels per unit (one pixel a canvas unit without a canvas).
    VelmoEngine_Sprite* NewSprite(int width, int height, Vector4f border = Vector4f(0, 0, 0, 0), float pixelsPerUnit = 100.0f, bool repeat = true)
    {
        // The texture's contents are not set here; the tests that use this sprite look at geometry
        // and texture coordinates only. A test that needs texels writes its own texture.
        Texture2D* texture = Make<Texture2D>();
        texture->InitTexture(width, height, kTexFormatRGBA32, 0, 1, -1, 0);
        // 0 repeats and 1 clamps. The choice decides how a tiled image is built: one quad with
        // coordinates past 1, or a separate quad for each tile.
        texture->AssignWrapMode(repeat ? 0 : 1);
        made.push_back(texture->GetInstanceID());
        Sprite* sprite = Make<Sprite>();
        // A non-fatal check, because the fatal ones return without a value and so do not compile
        // in a function that returns one.
        EXPECT_TRUE(sprite->Initialize(texture, SpriteRect{0, 0, float(width), float(height)}, Vector2f(0.5f, 0.5f), pixelsPerUnit, 0, border));
        sprite->PostLoad(0);
        made.push_back(sprite->GetInstanceID());
        return reinterpret_cast<VelmoEngine_Sprite*>(ScriptingWrapperForObject(sprite));
    }
    // Uses a new vertex builder for each call, so no vertex of an earlier mesh can be counted in a
    // later one.
    static MeshRead Populate(VelmoEngine_UI_ImageGraphic* image)
    {
        auto* vh = corvan::vm::NewObject<VelmoEngine_UI_VertexHelper>(ClassIn("VelmoEngine.UI", "VelmoEngine.UI", "VertexHelper"));
        VelmoEngine_UI_VertexHelper_ctor(vh, nullptr);
        VelmoEngine_UI_ImageGraphic_OnPopulateMesh(image, vh, nullptr);
        MeshRead read;
        // The builder's counts bound both loops, not the lengths of its arrays: the arrays may
        // have grown beyond what is filled, and the rest would be read as vertices.
        for (int32_t i = 0; i < vh->m_VertexCount; ++i)
        {
            const auto p = corvan::vm::LoadArrayElement<VelmoEngine_Vector3>(vh->m_Positions, i);
            const auto uv = corvan::vm::LoadArrayElement<VelmoEngine_Vector2>(vh->m_Uv0, i);
            read.vertices.push_back({p.x, p.y, uv.x, uv.y});
        }
        for (int32_t i = 0; i < vh->m_IndexCount; ++i)
            read.indices.push_back(corvan::vm::LoadArrayElement<int32_t>(vh->m_Indices, i));
        return read;
    }

    // Set by RectNode, and so by everything that creates a node through it; it points to the
    // newest node's transform.
    UI::RectTransform* lastRect = nullptr;
    // The component attached last by Image or Scaler. The scaler test needs it to disable the
    // component from the native side.
    ZiviDozavadod* lastBehaviour = nullptr;
};

// Checks corner 0, the lower left, against corner 2, the upper right; corners 1 and 3 are not
// looked at. Quads are counted in fours, so quad 4 begins at vertex 16.
void ExpectQuad(const MeshRead& mesh, size_t quad, float x0, float y0, float x1, float y1)
{
    // Guards the pointer below from running past the vertices. A failure leaves only this helper,
    // and the calling test goes on to its next line.
    ASSERT_GE(mesh.vertices.size(), quad * 4 + 4);
    const Vertex* v = &mesh.vertices[quad * 4];
    EXPECT_NEAR(v[0].x, x0, 1e-3f);
    EXPECT_NEAR(v[0].y, y0, 1e-3f);
    EXPECT_NEAR(v[2].x, x1, 1e-3f);
    EXPECT_NEAR(v[2].y, y1, 1e-3f);
}

TEST_F(UiImageTest, WithoutASpriteTheImageDrawsThePlainQuad)
{
    VelmoEngine_UI_ImageGraphic* image = Image(40, 20);
    const MeshRead mesh = Populate(image);
    ASSERT_EQ(mesh.vertices.size(), 4u);
    ExpectQuad(mesh, 0, 0, 0, 40, 20);
    // Two triangles that share the diagonal from vertex 0 to vertex 2.
    EXPECT_EQ(mesh.indices, (std::vector<int32_t>{0, 1, 2, 2, 3, 0}));
}

// The 8 pixel borders cut the width at 0, 8, 92 and 100 and the height at 0, 8, 42 and 50. Cells
// are written column by column from the left, each from the bottom up, so a cell's quad is column
// * 3 + row: the centre is 1 * 3 + 1 = 4 and the top right corner 2 * 3 + 2 = 8.
TEST_F(UiImageTest, SlicedCellsGoInColumnsAndTheCentreCanBeLeftOut)
{
    VelmoEngine_UI_ImageGraphic* image = Image(100, 50);
    VelmoEngine_UI_ImageGraphic_set_sprite(image, NewSprite(32, 32, Vector4f(8, 8, 8, 8)), nullptr);
    VelmoEngine_UI_ImageGraphic_set_drawMode(image, VelmoEngine_UI_ImageDrawMode_Sliced, nullptr);
    MeshRead mesh = Populate(image);
    // Nine cells of four vertices and six indices each.
    EXPECT_EQ(mesh.vertices.size(), 36u);
    EXPECT_EQ(mesh.indices.size(), 54u);
    ExpectQuad(mesh, 0, 0, 0, 8, 8);   // bottom-left corner
    ExpectQuad(mesh, 1, 0, 8, 8, 42);  // left edge
    ExpectQuad(mesh, 4, 8, 8, 92, 42); // centre
    ExpectQuad(mesh, 8, 92, 42, 100, 50);
    // Vertices 16 and 18 are the centre cell's opposite corners. Its texture range runs between
    // the borders: 8 / 32 = 0.25 to 24 / 32 = 0.75.
    EXPECT_NEAR(mesh.vertices[16].u, 0.25f, 1e-4f);
    EXPECT_NEAR(mesh.vertices[18].u, 0.75f, 1e-4f);

    VelmoEngine_UI_ImageGraphic_set_drawCenter(image, false, nullptr);
    mesh = Populate(image);
    // Eight cells remain. The cells after the centre move down by one, so quad 4 is now the top of
    // the middle column.
    EXPECT_EQ(mesh.vertices.size(), 32u);
    EXPECT_EQ(mesh.indices.size(), 48u);
    ExpectQuad(mesh, 4, 8, 42, 92, 50); // the middle column holds its bottom and top cells only
}

TEST_F(UiImageTest, BordersWiderThanTheRectangleShrinkUntilTheyMeet)
{
    VelmoEngine_UI_ImageGraphic* image = Image(15, 50);
    VelmoEngine_UI_ImageGraphic_set_sprite(image, NewSprite(32, 32, Vector4f(10, 10, 10, 10)), nullptr);
    VelmoEngine_UI_ImageGraphic_set_drawMode(image, VelmoEngine_UI_ImageDrawMode_Sliced, nullptr);
    const MeshRead mesh = Populate(image);
    ExpectQuad(mesh, 4, 7.5f, 10, 7.5f, 40); // the centre column has no width, never a negative one
}

TEST_F(UiImageTest, ZeroBordersSliceAsTheSimpleQuad)
{
    VelmoEngine_UI_ImageGraphic* image = Image(64, 32);
    VelmoEngine_UI_ImageGraphic_set_sprite(image, NewSprite(16, 16), nullptr);
    const MeshRead simple = Populate(image);
    VelmoEngine_UI_ImageGraphic_set_drawMode(image, VelmoEngine_UI_ImageDrawMode_Sliced, nullptr);
    const MeshRead sliced = Populate(image);
    // Four vertices rather than 36: without borders no cells are cut at all. The exact comparisons
    // below hold because nothing is recomputed through a different formula with its own rounding.
    ASSERT_EQ(sliced.vertices.size(), 4u);
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(sliced.vertices[i].x, simple.vertices[i].x);
        EXPECT_EQ(sliced.vertices[i].y, simple.vertices[i].y);
        EXPECT_EQ(sliced.vertices[i].u, simple.vertices[i].u);
    }
    ExpectQuad(sliced, 0, 0, 0, 64, 32);
}

// A centred pivot puts the rectangle at -100 to 100 on both axes. The 2 : 1 sprite keeps the full
// width of 200 and takes half of it as height, and the loss is shared equally above and below the
// pivot, giving -50 to 50.
TEST_F(UiImageTest, KeepingTheAspectShrinksAboutThePivot)
{
    VelmoEngine_UI_ImageGraphic* image = Image(200, 200, Vector2f(0.5f, 0.5f));
    VelmoEngine_UI_ImageGraphic_set_sprite(image, NewSprite(100, 50), nullptr);
    VelmoEngine_UI_ImageGraphic_set_keepAspect(image, true, nullptr);
    ExpectQuad(Populate(image), 0, -100, -50, 100, 50);
}

TEST_F(UiImageTest, ARepeatingTextureTilesInOneQuadAndAClampedOneInCutTiles)
{
    VelmoEngine_UI_ImageGraphic* image = Image(28, 16);
    VelmoEngine_UI_ImageGraphic_set_sprite(image, NewSprite(8, 8), nullptr);
    VelmoEngine_UI_ImageGraphic_set_drawMode(image, VelmoEngine_UI_ImageDrawMode_Tiled, nullptr);
    MeshRead mesh = Populate(image);
    ASSERT_EQ(mesh.vertices.size(), 4u);
    // 28 / 8 = 3.5 repeats across and 16 / 8 = 2 up; the sampler does the tiling, so the
    // coordinates go past 1.
    EXPECT_NEAR(mesh.vertices[2].u, 3.5f, 1e-4f);
    EXPECT_NEAR(mesh.vertices[2].v, 2.0f, 1e-4f);

    VelmoEngine_UI_ImageGraphic_set_sprite(image, NewSprite(8, 8, Vector4f(0, 0, 0, 0), 100.0f, false), nullptr);
    mesh = Populate(image);
    // Clamping rules out coordinates past 1, so 4 columns by 2 rows of quads are built, 8 * 4 = 32
    // vertices.
    ASSERT_EQ(mesh.vertices.size(), 32u);
    // Tiles run along a row first, unlike the sliced cells: quad 3 is the last of the bottom row.
    // Only 4 of its 8 units fit, so its texture coordinate also stops at 4 / 8 = 0.5; stretching
    // the whole tile into the gap would give 1.
    ExpectQuad(mesh, 3, 24, 0, 28, 8);
    EXPECT_NEAR(mesh.vertices[3 * 4 + 2].u, 0.5f, 1e-4f);
}

TEST_F(UiImageTest, TooManyTilesAreEnlargedToFitTheVertexBudget)
{
    // Must exist before the mesh is built, since the warning is logged while it is.
    CapturedLog log;
    VelmoEngine_UI_ImageGraphic* image = Image(1000, 1000);
    // 8 pixels at 800 per unit: a tile of one canvas unit, 4,000,000 vertices' worth.
    VelmoEngine_UI_ImageGraphic_set_sprite(image, NewSprite(8, 8, Vector4f(0, 0, 0, 0), 800.0f, false), nullptr);
    VelmoEngine_UI_ImageGraphic_set_drawMode(image, VelmoEngine_UI_ImageDrawMode_Tiled, nullptr);
    const MeshRead mesh = Populate(image);
    // The limit of 65000 vertices leaves room for 16250 quads. 127 * 127 * 4 = 64516 fits, while
    // 128 * 128 * 4 = 65536 would not. The tiles are enlarged to cover the rectangle; none of it
    // is left empty.
    EXPECT_EQ(mesh.vertices.size(), size_t(127 * 127 * 4));
    EXPECT_NE(FindLogged(log, "Too many tiles on image Image"), nullptr);
    ExpectQuad(mesh, 0, 0, 0, 1000.0f / 127.0f, 1000.0f / 127.0f);

    // Four times as wide: the many tiles go along the width, and the mesh still fits.
    lastRect->SetSizeDelta(Vector2f(4000, 1000));
    const MeshRead wide = Populate(image);
    // The 16250 quads are divided by the rectangle's proportions to keep the tiles nearly square:
    // the root of 16250 * 4 is 254.9 and of 16250 / 4 is 63.7, both rounded down. That makes 64008
    // vertices, with tiles of about 15.7 by 15.9 units.
    EXPECT_EQ(wide.vertices.size(), size_t(254 * 63 * 4));
    ExpectQuad(wide, 0, 0, 0, 4000.0f / 254.0f, 1000.0f / 63.0f);
}

TEST_F(UiImageTest, LinearAndRadialFills)
{
    VelmoEngine_UI_ImageGraphic* image = Image(100, 100);
    VelmoEngine_UI_ImageGraphic_set_sprite(image, NewSprite(16, 16), nullptr);
    VelmoEngine_UI_ImageGraphic_set_drawMode(image, VelmoEngine_UI_ImageDrawMode_Filled, nullptr);
    VelmoEngine_UI_ImageGraphic_set_fillKind(image, VelmoEngine_UI_ImageFillKind_Horizontal, nullptr);
    // For a horizontal fill, start 1 is the right edge, so a quarter covers 75 to 100. The texture
    // is cut by the same share, from 0.75 to 1, and not squeezed into the strip.
    VelmoEngine_UI_ImageGraphic_set_fillStart(image, 1, nullptr);
    VelmoEngine_UI_ImageGraphic_set_fillFraction(image, 0.25f, nullptr);
    MeshRead mesh = Populate(image);
    ExpectQuad(mesh, 0, 75, 0, 100, 100);
    EXPECT_NEAR(mesh.vertices[0].u, 0.75f, 1e-5f);
    EXPECT_NEAR(mesh.vertices[2].u, 1.0f, 1e-5f);

    // A quarter of a quarter turn from the left edge, clockwise about the bottom-left corner.
    VelmoEngine_UI_ImageGraphic_set_fillKind(image, VelmoEngine_UI_ImageFillKind_Radial90, nullptr);
    // A start position has a different meaning in each kind of fill, so changing the kind puts it
    // back to 0; the 1 set above must not carry over.
    EXPECT_EQ(VelmoEngine_UI_ImageGraphic_get_fillStart(image, nullptr), 0);
    mesh = Populate(image);
    ASSERT_EQ(mesh.vertices.size(), 4u);
    // A quarter of 90 degrees is 22.5 degrees, and the ray meets the top edge at 100 * tan(22.5) =
    // 41.42. The filled part is a triangle, kept as a quad by letting its last two corners fall
    // together.
    const float expected[4][2] = {{0, 0}, {0, 100}, {41.42f, 100}, {41.42f, 100}};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_NEAR(mesh.vertices[size_t(i)].x, expected[i][0], 0.01f) << i;
        EXPECT_NEAR(mesh.vertices[size_t(i)].y, expected[i][1], 0.01f) << i;
    }

    VelmoEngine_UI_ImageGraphic_set_fillKind(image, VelmoEngine_UI_ImageFillKind_Radial360, nullptr);
    VelmoEngine_UI_ImageGraphic_set_fillFraction(image, 0.3f, nullptr);
    mesh = Populate(image);
    // Each quadrant holds 0.25 of a full turn, so 0.3 fills one quadrant and a fifth of the next:
    // two quads. The two untouched quadrants add no vertices.
    EXPECT_EQ(mesh.vertices.size(), 8u);
    EXPECT_EQ(mesh.indices.size(), 12u);

    // A fraction this close to 0 counts as empty and gives no vertices, rather than slivers with
    // almost no area.
    VelmoEngine_UI_ImageGraphic_set_fillFraction(image, 0.0005f, nullptr);
    EXPECT_TRUE(Populate(image).vertices.empty());
}

TEST_F(UiImageTest, SettersClampAndStoredValuesAreRepaired)
{
    VelmoEngine_UI_ImageGraphic* image = Image(10, 10);
    VelmoEngine_UI_ImageGraphic_set_fillFraction(image, 1.7f, nullptr);
    EXPECT_EQ(image->m_FillFraction, 1.0f);
    VelmoEngine_UI_ImageGraphic_set_fillFraction(image, -3.0f, nullptr);
    EXPECT_EQ(image->m_FillFraction, 0.0f);
    // NaN fails both comparisons of an ordinary clamp and would pass through it into the geometry,
    // so it needs its own check here.
    VelmoEngine_UI_ImageGraphic_set_fillFraction(image, std::nanf(""), nullptr);
    EXPECT_EQ(image->m_FillFraction, 0.0f);

    // Setting the kind the image already has must not reset the start. Only a real change does
    // that, as the fill test above shows.
    VelmoEngine_UI_ImageGraphic_set_fillStart(image, 3, nullptr);
    VelmoEngine_UI_ImageGraphic_set_fillKind(image, VelmoEngine_UI_ImageFillKind_Radial360, nullptr); // the default: unchanged
    EXPECT_EQ(image->m_FillStart, 3);

    // As read from a file: a linear fill starting at corner 3 and a fraction past the end.
    image->m_FillKind = VelmoEngine_UI_ImageFillKind_Vertical;
    // Written straight to the fields, because the setters would already have corrected the values
    // and left nothing to repair.
    image->m_FillStart = 3;
    image->m_FillFraction = 5.0f;
    VelmoEngine_UI_ImageGraphic_OnAfterDeserialize(image, nullptr);
    // A linear fill has two ends, so 3 is out of range and becomes 0, not the nearest valid value
    // 1.
    EXPECT_EQ(image->m_FillStart, 0);
    EXPECT_EQ(image->m_FillFraction, 1.0f);
    // The range depends on the kind: a half-turn fill can start at any of four sides, so the same
    // 3 is valid here and must survive loading.
    image->m_FillKind = VelmoEngine_UI_ImageFillKind_Radial180;
    image->m_FillStart = 3;
    VelmoEngine_UI_ImageGraphic_OnAfterDeserialize(image, nullptr);
    EXPECT_EQ(image->m_FillStart, 3);
}

TEST_F(UiImageTest, ASlicedImagePrefersItsBordersAndASimpleOneItsSprite)
{
    VelmoEngine_UI_ImageGraphic* image = Image(10, 10);
    EXPECT_EQ(VelmoEngine_UI_ImageGraphic_get_preferredWidth(image, nullptr), 0.0f);
    // The border holds left, bottom, right and top in that order. Sliced, the image prefers the
    // size at which only the borders show: 6 + 10 = 16 wide and 4 + 2 = 6 high.
    VelmoEngine_UI_ImageGraphic_set_sprite(image, NewSprite(64, 32, Vector4f(6, 4, 10, 2)), nullptr);
    EXPECT_EQ(VelmoEngine_UI_ImageGraphic_get_preferredWidth(image, nullptr), 64.0f);
    EXPECT_EQ(VelmoEngine_UI_ImageGraphic_get_preferredHeight(image, nullptr), 32.0f);
    VelmoEngine_UI_ImageGraphic_set_drawMode(image, VelmoEngine_UI_ImageDrawMode_Sliced, nullptr);
    EXPECT_EQ(VelmoEngine_UI_ImageGraphic_get_preferredWidth(image, nullptr), 16.0f);
    EXPECT_EQ(VelmoEngine_UI_ImageGraphic_get_preferredHeight(image, nullptr), 6.0f);
    EXPECT_EQ(VelmoEngine_UI_ImageGraphic_get_flexibleWidth(image, nullptr), -1.0f);
}

// Random rectangles, borders, fill settings and modes, huge and degenerate ones among them: every vertex finite,
// never more than the mesh limit.
TEST_F(UiImageTest, RandomGeometryGivesFiniteBoundedMeshes)
{
    CapturedLog log;
    // A fixed seed, so that a round number in a failure message leads back to the same input.
    std::mt19937 random(20261218u);
    const float sizes[] = {0.0f, 0.001f, 1.0f, 37.5f, 640.0f, 1.0e6f, 3.0e9f};
    // Start runs from -1 to 4 and the fraction from -0.5 to 1.5, so values outside the valid range
    // on both sides reach the mesh code.
    std::uniform_int_distribution<int> pick(0, 6), mode(0, 3), kind(0, 4), start(-1, 4), pixels(1, 40);
    std::uniform_real_distribution<float> fraction(-0.5f, 1.5f);
    VelmoEngine_UI_ImageGraphic* image = Image(10, 10);
    UI::RectTransform* rect = lastRect;
    // The settings derived from the round number repeat every 2, 3, 4 and 5 rounds, and 60 is the
    // smallest count that completes all these cycles together.
    for (int round = 0; round < 60; ++round)
    {
        const int w = pixels(random), h = pixels(random);
        // The remainder keeps each border smaller than the sprite, but bottom and top are drawn
        // independently and may overlap: 7 and 8 on a height of 10, for instance. The right border
        // stays 0.
        const Vector4f border(float(pixels(random) % w), float(pixels(random) % h), 0.0f, float(pixels(random) % h));
        // At 100000 pixels per unit one pixel is 100 / 100000 = 0.001 canvas units. Together with
        // the largest rectangles this asks for far more tiles than could ever be built.
        VelmoEngine_UI_ImageGraphic_set_sprite(image, NewSprite(w, h, border, round % 3 == 0 ? 100000.0f : 100.0f, round % 2 == 0), nullptr);
        rect->SetSizeDelta(Vector2f(sizes[pick(random)], sizes[pick(random)]));
        // Fields are written directly so that the setters neither clamp the values nor reset the
        // start when the kind changes; the mesh code has to cope with them as they are.
        image->m_DrawMode = VelmoEngine_UI_ImageDrawMode(mode(random));
        image->m_FillKind = VelmoEngine_UI_ImageFillKind(kind(random));
        image->m_FillStart = start(random);
        image->m_FillFraction = fraction(random);
        image->m_KeepAspect = round % 4 == 1;
        image->m_DrawCenter = round % 5 != 2;
        const MeshRead mesh = Populate(image);
        EXPECT_LE(mesh.vertices.size(), 65000u) << round;
        for (const Vertex& v : mesh.vertices)
            ASSERT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.u) && std::isfinite(v.v)) << round;
        // An index outside the vertices would make the renderer read beyond them, so each one is
        // checked against this mesh's own count.
        for (int32_t index : mesh.indices)
            ASSERT_TRUE(index >= 0 && size_t(index) < mesh.vertices.size()) << round;
    }
}

// The scaler on a root overlay canvas.
class UiCanvasScalerTest : public UiImageTest
{
protected:
    // Hands out the native canvas, on which the results are read, and returns the managed scaler,
    // on which the settings are made. The scaler is attached after the canvas it drives, and the
    // node is activated last.
    VelmoEngine_UI_CanvasScaler* Scaler(UI::Canvas** canvasOut)
    {
        GameObject* go = RectNode("Scaled Canvas", 100, 100);
        auto* canvas = Make<UI::Canvas>();
        canvas->SetRenderMode(0); // an overlay: a new canvas is a world one
        go->AddComponentInternal(canvas);
        *canvasOut = canvas;
        ZiviDozavadod* scaler = Attach(*go, "CanvasScaler", "VelmoEngine.UI");
        go->Activate();
        lastBehaviour = scaler;
        return Managed<VelmoEngine_UI_CanvasScaler>(scaler);
    }
};

TEST_F(UiCanvasScalerTest, TheScreenAgainstTheReferenceResolution)
{
    UI::Canvas* canvas = nullptr;
    VelmoEngine_UI_CanvasScaler* scaler = Scaler(&canvas);
    VelmoEngine_UI_CanvasScaler_set_scaleMode(scaler, VelmoEngine_UI_CanvasScaleMode_ScaleWithScreen, nullptr);
    struct Case
    {
        int width, height;
        VelmoEngine_UI_ScreenMatchMode match;
        float blend, factor;
    };
    // The scaler's reference resolution is left untouched and works out as 800 x 600, so 1600 x
    // 600 has a width ratio of 2 and a height ratio of 1. Fitting takes the smaller, filling the
    // larger. Blending averages logarithms, hence the root of 2 at 0.5. At 1600 x 300 the ratios 2
    // and 0.5 cancel to 1, where a plain average would give 1.25.
    const Case cases[] = {{1600, 1200, VelmoEngine_UI_ScreenMatchMode_BlendWidthHeight, 0.3f, 2.0f},
                          {1600, 1200, VelmoEngine_UI_ScreenMatchMode_FillScreen, 0.0f, 2.0f},
                          {1600, 600, VelmoEngine_UI_ScreenMatchMode_BlendWidthHeight, 0.0f, 2.0f},
                          {1600, 600, VelmoEngine_UI_ScreenMatchMode_BlendWidthHeight, 1.0f, 1.0f},
                          {1600, 600, VelmoEngine_UI_ScreenMatchMode_BlendWidthHeight, 0.5f, std::sqrt(2.0f)},
                          {1600, 600, VelmoEngine_UI_ScreenMatchMode_FitReference, 0.0f, 1.0f},
                          {1600, 600, VelmoEngine_UI_ScreenMatchMode_FillScreen, 0.0f, 2.0f},
                          {1600, 300, VelmoEngine_UI_ScreenMatchMode_BlendWidthHeight, 0.5f, 1.0f}};
    for (const Case& c : cases)
    {
        Screen().width = c.width;
        Screen().height = c.height;
        VelmoEngine_UI_CanvasScaler_set_screenMatchMode(scaler, c.match, nullptr);
        VelmoEngine_UI_CanvasScaler_set_widthHeightBlend(scaler, c.blend, nullptr);
        // The setters store values, and the frame lets the scaler compare the screen with them;
        // the factor is read only after it.
        Frame();
        EXPECT_NEAR(canvas->GetScaleFactor(), c.factor, 1e-4f) << c.width << "x" << c.height << " mode " << int(c.match) << " blend " << c.blend;
    }
    // An unknown match mode keeps the last factor rather than collapsing the canvas to 0.
    VelmoEngine_UI_CanvasScaler_set_screenMatchMode(scaler, VelmoEngine_UI_ScreenMatchMode(7), nullptr);
    Frame();
    // The 1 is the factor of the table's last row. Adding a row at the end with another factor
    // changes what is expected here.
    EXPECT_NEAR(canvas->GetScaleFactor(), 1.0f, 1e-4f);
}

TEST_F(UiCanvasScalerTest, PhysicalSizeStoredLimitsAndDisabling)
{
    UI::Canvas* canvas = nullptr;
    VelmoEngine_UI_CanvasScaler* scaler = Scaler(&canvas);
    VelmoEngine_UI_CanvasScaler_set_scaleMode(scaler, VelmoEngine_UI_CanvasScaleMode_FixedPhysicalSize, nullptr);
    Frame();
    // The screen reports a density of 0, so 96 dots per inch are assumed, and a point is 1 / 72
    // inch. The reference pixels per unit go the other way, 100 * 72 / 96 = 75.
    EXPECT_NEAR(canvas->GetScaleFactor(), 96.0f / 72.0f, 1e-4f);
    EXPECT_NEAR(canvas->GetReferencePixelsPerUnit(), 75.0f, 1e-4f);

    // Values that would later be divided by or would collapse the canvas are limited as they are
    // stored. The resolution keeps its sign: each component too near 0 is moved to 0.00001 on its
    // own side, and 0 itself counts as positive.
    VelmoEngine_UI_CanvasScaler_set_scaleFactor(scaler, 0.0f, nullptr);
    EXPECT_EQ(VelmoEngine_UI_CanvasScaler_get_scaleFactor(scaler, nullptr), 0.01f);
    VelmoEngine_UI_CanvasScaler_set_referenceResolution(scaler, VelmoEngine_Vector2{0.0f, -0.000001f}, nullptr);
    const VelmoEngine_Vector2 stored = VelmoEngine_UI_CanvasScaler_get_referenceResolution(scaler, nullptr);
    EXPECT_EQ(stored.x, 0.00001f);
    EXPECT_EQ(stored.y, -0.00001f);
    VelmoEngine_UI_CanvasScaler_set_spriteDpi(scaler, 0.5f, nullptr);
    EXPECT_EQ(VelmoEngine_UI_CanvasScaler_get_spriteDpi(scaler, nullptr), 1.0f);

    // Disabling gives the canvas its neutral values back at once, without a frame; otherwise the
    // last scale would stay on it.
    lastBehaviour->SetEnabled(false);
    EXPECT_EQ(canvas->GetScaleFactor(), 1.0f);
    EXPECT_EQ(canvas->GetReferencePixelsPerUnit(), 100.0f);
}

TEST_F(UiCanvasScalerTest, AWorldCanvasTakesItsBitmapDensityWhateverTheMode)
{
    UI::Canvas* canvas = nullptr;
    VelmoEngine_UI_CanvasScaler* scaler = Scaler(&canvas);
    // Switched after the scaler is already running, so it has to look at the canvas's mode when it
    // updates. Without that the fixed physical size would give 96 / 72 here instead of 3.
    canvas->SetRenderMode(2);
    VelmoEngine_UI_CanvasScaler_set_scaleMode(scaler, VelmoEngine_UI_CanvasScaleMode_FixedPhysicalSize, nullptr);
    VelmoEngine_UI_CanvasScaler_set_dynamicBitmapPixelsPerUnit(scaler, 3.0f, nullptr);
    Frame();
    EXPECT_EQ(canvas->GetScaleFactor(), 3.0f);
}

// The alpha test reads the sprite's texel under the point: a texture of alpha 0.5 everywhere passes a threshold of
// 0.5 (the comparison is at least) and fails 0.6; 0 or below takes every point, above 1 none. An unreadable texture
// logs and counts the point as a hit.
TEST_F(UiImageTest, TheAlphaHitTestComparesTheTexelUnderThePointWithTheThreshold)
{
    VelmoEngine_UI_ImageGraphic* image = Image(100, 100);
    Texture2D* texture = Make<Texture2D>();
    texture->InitTexture(8, 8, kTexFormatRGBA32, 0, 1, -1, 0);
    made.push_back(texture->GetInstanceID());
    // The texture stores alpha in steps of 1 / 255, so 0.5 itself cannot be held. The threshold of
    // 0.5 passes because the value is rounded up to 128 / 255 = 0.502; 127 / 255 = 0.498 would
    // fail it.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            texture->SetPixel(0, x, y, ColorRGBAf(1.0f, 1.0f, 1.0f, 0.5f));
    Sprite* sprite = Make<Sprite>();
    ASSERT_TRUE(sprite->Initialize(texture, SpriteRect{0, 0, 8, 8}, Vector2f(0.5f, 0.5f), 100.0f, 0, Vector4f(0, 0, 0, 0)));
    sprite->PostLoad(0);
    made.push_back(sprite->GetInstanceID());
    VelmoEngine_UI_ImageGraphic_set_sprite(image, reinterpret_cast<VelmoEngine_Sprite*>(ScriptingWrapperForObject(sprite)), nullptr);
    struct Case
    {
        float threshold;
        bool hit;
    } cases[] = {{0.5f, true}, {0.6f, false}, {0.0f, true}, {-1.0f, true}, {1.5f, false}, {std::nanf(""), true}};
    // A NaN threshold is expected to accept the point, like one of 0 or below, so a damaged
    // setting does not leave an image that cannot be clicked.
    for (const Case& c : cases)
    {
        image->m_AlphaHitTestMinimumThreshold = c.threshold;
        EXPECT_EQ(VelmoEngine_UI_ImageGraphic_AcceptsRaycastAt(image, VelmoEngine_Vector2{50.0f, 50.0f}, nullptr, nullptr), c.hit) << c.threshold;
    }
    texture->SetIsReadable(false);
    // The threshold of 0.6 refused this point while the texture was readable, so a hit now can
    // only come from the handling of unreadable textures.
    image->m_AlphaHitTestMinimumThreshold = 0.6f;
    EXPECT_TRUE(VelmoEngine_UI_ImageGraphic_AcceptsRaycastAt(image, VelmoEngine_Vector2{50.0f, 50.0f}, nullptr, nullptr)) << "unreadable: a hit";
}

// A sliced image twice its sprite's width maps its centre's middle to the sprite centre's middle and a point in its
// right border to the texel it has at native size; a tiled centre repeats every tile.
TEST_F(UiImageTest, PointsMapToTheSpritesPixelsThroughItsBorders)
{
    VelmoEngine_UI_ImageGraphic* image = Image(60, 30);
    VelmoEngine_UI_ImageGraphic_set_sprite(image, NewSprite(30, 30, Vector4f(10, 10, 10, 10)), nullptr);
    const VelmoEngine_Rect rect{0.0f, 0.0f, 60.0f, 30.0f};
    // Captures the image by reference, so each call uses the draw mode set just before it. The
    // height stays at the middle, and only the horizontal result is compared.
    auto map = [&](float x) { return VelmoEngine_UI_ImageGraphic_MapToSpriteTexel(image, VelmoEngine_Vector2{x, 15.0f}, rect, nullptr).x; };
    image->m_DrawMode = VelmoEngine_UI_ImageDrawMode_Sliced;
    // The centre stretches texels 10 to 20 over units 10 to 50, so 30 maps to 10 + 20 / 40 * 10 =
    // 15.
    EXPECT_FLOAT_EQ(map(30.0f), 15.0f);
    // 5 units from the right edge is 5 texels from the sprite's right edge, 30 - 5 = 25. Scaling
    // across the whole width would give 27.5.
    EXPECT_FLOAT_EQ(map(55.0f), 25.0f);
    EXPECT_FLOAT_EQ(map(5.0f), 5.0f);
    image->m_DrawMode = VelmoEngine_UI_ImageDrawMode_Tiled;
    // The tiled centre is 10 units wide and begins at 10, so 13 and 23 lie 3 units into
    // neighbouring tiles and reach the same texel.
    EXPECT_FLOAT_EQ(map(13.0f), map(23.0f));
    EXPECT_FLOAT_EQ(map(13.0f), 13.0f);
    image->m_DrawMode = VelmoEngine_UI_ImageDrawMode_Simple;
    EXPECT_FLOAT_EQ(map(30.0f), 15.0f);
    // An empty rectangle would divide 0 or more by 0; the result has to be a usable texel position
    // all the same.
    EXPECT_FLOAT_EQ(VelmoEngine_UI_ImageGraphic_MapToSpriteTexel(image, VelmoEngine_Vector2{30.0f, 15.0f}, VelmoEngine_Rect{}, nullptr).x, 0.0f) << "no NaN";
}

TEST_F(UiImageTest, NativeSizeAnchorsTheImageAtAPointWithItsSpritesSize)
{
    VelmoEngine_UI_ImageGraphic* image = Image(10, 10);
    // Starts with anchors stretched across the parent's width. In that state the size delta is
    // added to the anchored width, so setting the native size would not be enough without also
    // joining the anchors.
    lastRect->SetAnchorMin(Vector2f(0.0f, 0.5f));
    lastRect->SetAnchorMax(Vector2f(1.0f, 0.5f));
    VelmoEngine_UI_ImageGraphic_SnapToNativeSize(image, nullptr); // no sprite: nothing
    EXPECT_EQ(lastRect->GetAnchorMax().x, 1.0f);
    VelmoEngine_UI_ImageGraphic_set_sprite(image, NewSprite(64, 32, Vector4f(0, 0, 0, 0), 50.0f), nullptr);
    VelmoEngine_UI_ImageGraphic_SnapToNativeSize(image, nullptr);
    // The upper anchor moves to the lower one, and the size delta becomes the real size: 64 * 100
    // / 50 = 128.
    EXPECT_EQ(lastRect->GetAnchorMax().x, 0.0f);
    EXPECT_FLOAT_EQ(lastRect->GetSizeDelta().x, 128.0f) << "100 reference pixels a unit over the sprite's 50";
    EXPECT_FLOAT_EQ(lastRect->GetSizeDelta().y, 64.0f);
}

// The raw image: one quad over its rectangle with the chosen part of the texture, and its native size the texels of
// that part.
TEST_F(UiImageTest, ARawImageDrawsItsTextureAreaAsOneQuad)
{
    GameObject* go = RectNode("Raw", 40, 20);
    auto* raw = Managed<VelmoEngine_UI_RawImage>(Attach(*go, "RawImage", "VelmoEngine.UI"));
    go->Activate();
    auto* vh = corvan::vm::NewObject<VelmoEngine_UI_VertexHelper>(ClassIn("VelmoEngine.UI", "VelmoEngine.UI", "VertexHelper"));
    VelmoEngine_UI_VertexHelper_ctor(vh, nullptr);
    VelmoEngine_UI_RawImage_OnPopulateMesh(raw, vh, nullptr);
    EXPECT_EQ(vh->m_VertexCount, 4) << "without a texture the white one is tinted";

    Texture2D* texture = Make<Texture2D>();
    texture->InitTexture(256, 128, kTexFormatRGBA32, 0, 1, -1, 0);
    made.push_back(texture->GetInstanceID());
    VelmoEngine_UI_RawImage_set_texture(raw, reinterpret_cast<VelmoEngine_Texture*>(ScriptingWrapperForObject(texture)), nullptr);
    VelmoEngine_UI_RawImage_set_uvArea(raw, VelmoEngine_Rect{0.5f, 0.0f, 0.5f, 1.0f}, nullptr);
    // Fills the same builder a second time on purpose: the count must still be 4, so the graphic
    // has to clear what the first run left.
    VelmoEngine_UI_RawImage_OnPopulateMesh(raw, vh, nullptr);
    ASSERT_EQ(vh->m_VertexCount, 4);
    ASSERT_EQ(vh->m_IndexCount, 6);
    // The area begins at u 0.5 with a width of 0.5, so corner 0 has 0.5 and corner 2 has 1. The
    // position of corner 2 stays at the full 40 x 20, as the area selects texels and does not
    // shrink the quad.
    const auto uv0 = corvan::vm::LoadArrayElement<VelmoEngine_Vector2>(vh->m_Uv0, 0);
    const auto uv2 = corvan::vm::LoadArrayElement<VelmoEngine_Vector2>(vh->m_Uv0, 2);
    const auto p2 = corvan::vm::LoadArrayElement<VelmoEngine_Vector3>(vh->m_Positions, 2);
    EXPECT_FLOAT_EQ(uv0.x, 0.5f);
    EXPECT_FLOAT_EQ(uv2.x, 1.0f);
    EXPECT_FLOAT_EQ(uv2.y, 1.0f);
    EXPECT_FLOAT_EQ(p2.x, 40.0f);
    EXPECT_FLOAT_EQ(p2.y, 20.0f);

    VelmoEngine_UI_RawImage_set_uvArea(raw, VelmoEngine_Rect{0.0f, 0.0f, 0.5f, 0.5f}, nullptr);
    VelmoEngine_UI_RawImage_SnapToNativeSize(raw, nullptr);
    // Half of 256 by half of 128 texels.
    EXPECT_FLOAT_EQ(lastRect->GetSizeDelta().x, 128.0f);
    EXPECT_FLOAT_EQ(lastRect->GetSizeDelta().y, 64.0f);
}
// The engine's white texture is one 4 x 4 readable white texture for the whole program, made again when destroyed; a
// graphic's material application gives its renderer one material and its main texture: an image's sprite texture,
// the white texture without a sprite.
TEST_F(UiImageTest, TheRendererGetsTheSpritesTextureOrTheEnginesWhiteOne)
{
    VelmoEngine_Texture2D* white = VelmoEngine_Texture2D_get_whiteTexture(nullptr);
    ASSERT_NE(white, nullptr);
    // Repeated calls have to return the same managed object, not a new wrapper each time, because
    // the comparisons of main textures below are made by pointer.
    EXPECT_EQ(VelmoEngine_Texture2D_get_whiteTexture(nullptr), white);
    auto* texture = corvan::vm::AsBase<VelmoEngine_Texture>(white);
    EXPECT_EQ(VelmoEngine_Texture_Internal_GetWidth(texture, nullptr), 4);
    EXPECT_EQ(VelmoEngine_Texture_Internal_GetHeight(texture, nullptr), 4);
    VelmoEngine_Color texel{};
    VelmoEngine_Texture2D_INTERNAL_CALL_GetPixelBilinear(white, 0.3f, 0.8f, &texel, nullptr);
    EXPECT_EQ(texel.r, 1.0f);
    EXPECT_EQ(texel.a, 1.0f);
    Texture2D* native = BuiltinWhiteTexture();
    ASSERT_NE(native, nullptr);
    // The managed and the native side must reach one and the same texture; equal contents would
    // not show that.
    EXPECT_EQ(VelmoEngine_Object_GetInstanceID(corvan::vm::AsBase<VelmoEngine_Object>(white), nullptr), native->GetInstanceID());

    GameObject* go = RectNode("Image", 40, 20);
    // The renderer is in place before the image is enabled, as the material and texture applied
    // below are handed to it.
    auto* renderer = Make<UI::CanvasRenderer>();
    go->AddComponentInternal(renderer);
    auto* image = Managed<VelmoEngine_UI_ImageGraphic>(Attach(*go, "ImageGraphic", "VelmoEngine.UI"));
    go->Activate();
    auto* graphic = corvan::vm::AsBase<VelmoEngine_UI_Graphic>(image);
    EXPECT_EQ(VelmoEngine_UI_Graphic_get_mainTexture_Virtual(graphic), texture) << "enabling fetched the white texture";
    VelmoEngine_UI_Graphic_ApplyMaterial_Virtual(graphic);
    EXPECT_EQ(renderer->GetMaterialCount(), 1);
    EXPECT_EQ(renderer->GetTextureID(), native->GetTextureID());

    VelmoEngine_Sprite* sprite = NewSprite(8, 8);
    VelmoEngine_UI_ImageGraphic_set_sprite(image, sprite, nullptr);
    // No frame runs in this test, so the material is applied by hand; setting the sprite alone
    // does not show in what the renderer holds here.
    VelmoEngine_UI_Graphic_ApplyMaterial_Virtual(graphic);
    auto* spriteTexture = corvan::vm::AsBase<VelmoEngine_Texture>(VelmoEngine_Sprite_get_texture(sprite, nullptr));
    EXPECT_EQ(VelmoEngine_UI_Graphic_get_mainTexture_Virtual(graphic), spriteTexture);
    EXPECT_NE(renderer->GetTextureID(), native->GetTextureID());

    // A destroyed white texture is made anew: the next graphic enabled fetches a living one.
    const int32_t first = native->GetInstanceID();
    DestroyObjectChecked(native, false);
    Texture2D* again = BuiltinWhiteTexture();
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again->GetInstanceID(), first);
    EXPECT_EQ(again->GetDataWidth(), 4);
}

// The rebuild copies the vertex builder's arrays into the shared work mesh in place: once the builder's arrays are
// large enough, rebuilding simple and nine-sliced sprite meshes takes no collector memory, and the mesh holds what was
// built (36 vertices and 54 indices sliced, 4 and 6 simple).
TEST_F(UiImageTest, RebuildingSpriteMeshesAllocatesNothingOnceWarm)
{
    VelmoEngine_Sprite* sprite = NewSprite(32, 32, Vector4f(8, 8, 8, 8));
    struct Case
    {
        VelmoEngine_UI_ImageDrawMode mode;
        uint32_t vertices, indices;
    };
    std::vector<VelmoEngine_UI_Graphic*> graphics;
    // The sliced case comes first, so the vertex builder reaches its largest size at once and the
    // simple mesh then fits into what is there.
    for (const Case& c : {Case{VelmoEngine_UI_ImageDrawMode_Sliced, 36, 54}, Case{VelmoEngine_UI_ImageDrawMode_Simple, 4, 6}})
    {
        GameObject* go = RectNode("Image", 30, 20);
        go->AddComponentInternal(Make<UI::CanvasRenderer>());
        auto* image = Managed<VelmoEngine_UI_ImageGraphic>(Attach(*go, "ImageGraphic", "VelmoEngine.UI"));
        go->Activate();
        VelmoEngine_UI_ImageGraphic_set_sprite(image, sprite, nullptr);
        VelmoEngine_UI_ImageGraphic_set_drawMode(image, c.mode, nullptr);
        auto* graphic = corvan::vm::AsBase<VelmoEngine_UI_Graphic>(image);
        VelmoEngine_UI_Graphic_GenerateMesh(graphic, nullptr);
        // All graphics share this one work mesh, so it is read right after each rebuild, before
        // the next graphic overwrites it.
        const auto* mesh = static_cast<const Mesh*>(ScriptingObjectToNative(reinterpret_cast<ScriptingObjectPtr>(VelmoEngine_UI_Graphic_get_sharedWorkMesh(nullptr))));
        ASSERT_NE(mesh, nullptr);
        EXPECT_EQ(mesh->GetVertexCount(), c.vertices) << c.mode;
        dynamic_array<int32_t> indices(kMemTempAlloc);
        mesh->GetIndices(indices, 0);
        EXPECT_EQ(indices.size(), c.indices) << c.mode;
        graphics.push_back(graphic);
    }
    // A collection during the passes could lower the used size and hide an allocation. Nothing
    // between this and Enable can leave the test early, so later tests get the collector back
    // running.
    corvan::gc::Disable();
    const size_t before = corvan::gc::GetUsedHeapSize();
    // The graphics alternate, so the builder switches between 36 and 4 vertices on each rebuild.
    // Arrays that were trimmed to fit the small mesh would have to grow again and show up in the
    // heap size.
    for (int pass = 0; pass < 20; ++pass)
        for (VelmoEngine_UI_Graphic* graphic : graphics)
            VelmoEngine_UI_Graphic_GenerateMesh(graphic, nullptr);
    const size_t after = corvan::gc::GetUsedHeapSize();
    corvan::gc::Enable();
    EXPECT_EQ(after, before);
}

} // namespace
} // namespace game_scene_tests
