// The managed Sprite, SpriteRenderer and Sprites.DataUtility classes over their internal calls, through the
// generated bodies and wrappers: sprite creation with its defaults and its refusals, the sprite's rectangles, border
// and texture coordinates, and a renderer's sprite, colour and mask interaction.
#include "Runtime/Bindings/Tests/TrackedObjectsTest.h"

#include "Runtime/Bindings/Tests/ManagedCallTesting.h"
#include "VelmoEngine.gen.h"

#include "Runtime/BaseClasses/ComponentAddition.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/GfxDevice/ShaderData/ShaderPropertyNames.h"
#include "Runtime/GfxDevice/ShaderData/ShaderPropertySheet.h"
#include "Runtime/GfxDevice/Tests/RecordingGfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceChoice.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/SpriteBindings/SpriteBindings.h"
#include "Runtime/Sprites/Sprite.h"
#include "Runtime/Sprites/SpriteRenderer.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{
// Registered before the runtime starts, as the player does.
const bool kSpriteBindingsInstalled = InstallSpriteBindings();

// Raised gives the exception's class name, a colon and its message, and the tests compare that
// text whole, so a change to either part fails every null check below.
const char* const kNullReferenceText = "NullReferenceException: Object reference not set to an instance of an object.";

// Both overloads flatten to four floats so that one exact comparison covers a whole value. A Rect
// gives its corner and then its size, not its far corner: a 64x64 rect at (8, 0) reads {8, 0, 64,
// 64}.
std::vector<float> RectFloats(const VelmoEngine_Vector4& v) { return {v.x, v.y, v.z, v.w}; }
std::vector<float> RectFloats(const VelmoEngine_Rect& r) { return {r.m_XMin, r.m_YMin, r.m_Width, r.m_Height}; }

// Shared set-up for these tests. The helpers make native objects, note them in the inherited lists
// objects (by instance id) and gameObjects (by pointer), and hand back what the test needs. An
// object made without a helper has to be noted by the test itself.
class SpriteBindingsTest : public TrackedObjectsTest
{
protected:
    void SetUp() override
    {
        // The constant was set during static initialisation, ahead of any test. A fatal failure
        // here leaves SetUp before the base class's part runs, and the test body is then skipped.
        ASSERT_TRUE(kSpriteBindingsInstalled);
        TrackedObjectsTest::SetUp();
    }
    VelmoEngine_Texture2D* NewTexture(int width, int height)
    {
        // Id 0 is passed in, so the instance id has to be read back from the texture afterwards.
        auto* texture = static_cast<Texture2D*>(Object::Produce(Texture2D::GetTypeRecordStatic(), 0, kMemTexture, ObjectCreationMode::Register));
        texture->InitTexture(width, height, kTexFormatRGBA32, 0, 1, -1, 0);
        objects.push_back(texture->GetInstanceID());
        return Managed<VelmoEngine_Texture2D>(texture);
    }
    // Goes through the short managed overload, so scale, extrusion, mesh type and border are the
    // managed side's defaults. For a refused rect the exception leaves from the first call and
    // nothing is noted.
    VelmoEngine_Sprite* Create(VelmoEngine_Texture2D* texture, VelmoEngine_Rect rect, VelmoEngine_Vector2 pivot = {0.5f, 0.5f})
    {
        VelmoEngine_Sprite* sprite = VelmoEngine_Sprite_Create(texture, rect, pivot, nullptr);
        // Without a texture the call returns null, SpriteOf passes that on, and there is no id to
        // note.
        if (Sprite* native = SpriteOf(sprite))
            objects.push_back(native->GetInstanceID());
        return sprite;
    }
    // A sprite through the full call, with a border.
    VelmoEngine_Sprite* CreateWithBorder(VelmoEngine_Texture2D* texture, VelmoEngine_Rect rect, VelmoEngine_Vector4 border)
    {
        VelmoEngine_Vector2 pivot{0.5f, 0.5f};
        // The internal call takes its structs by address, which is why the pivot needs a named
        // local. FullRect makes the mesh cover the whole rect, so the expected padding and texture
        // rect do not depend on pixels.
        VelmoEngine_Sprite* sprite =
            VelmoEngine_Sprite_INTERNAL_CALL_Create(texture, &rect, &pivot, 100.0f, 0u, VelmoEngine_SpriteMeshType_FullRect, &border, nullptr);
        // The result is used without a null test, so callers must pass a live texture and a rect
        // that fits inside it.
        objects.push_back(SpriteOf(sprite)->GetInstanceID());
        return sprite;
    }
    SpriteRenderer* NewRenderer()
    {
        // The component names form a list ended by the null pointer; leaving it out would make the
        // call read past its arguments.
        GameObject* go = CreateGameObject("Tile", "Transform", "SpriteRenderer", nullptr);
        gameObjects.push_back(go);
        return go->FindComponent<SpriteRenderer>();
    }
    static Sprite* SpriteOf(VelmoEngine_Sprite* managed)
    {
        // The native pointer is taken as Object first and only then as Sprite. Neither cast checks
        // the class at run time, so only a managed sprite may be passed; a null one gives null.
        return managed != nullptr ? static_cast<Sprite*>(static_cast<Object*>(ScriptingObjectToNative(&managed->object))) : nullptr;
    }
    // Counts the sprites registered at this moment. Only the difference between two calls means
    // anything, since sprites made elsewhere are counted too.
    static size_t SpriteCount()
    {
        dynamic_array<Object*> found(kMemTempAlloc);
        CollectObjectsOfType(Sprite::GetTypeRecordStatic(), found, false);
        return found.size();
    }

};

TEST_F(SpriteBindingsTest, CreateMakesATightSpriteOfTheRectWithTheDefaults)
{
    VelmoEngine_Texture2D* texture = NewTexture(64, 64);
    VelmoEngine_Sprite* sprite = Create(texture, VelmoEngine_Rect{0, 0, 64, 64}, VelmoEngine_Vector2{0.25f, 0.5f});
    Sprite* native = SpriteOf(sprite);
    ASSERT_NE(native, nullptr);
    EXPECT_EQ(VelmoEngine_Sprite_get_pixelsPerUnit(sprite, nullptr), 100.0f);
    EXPECT_EQ(native->GetExtrude(), 0u);
    // Only the tight-mesh bit is tested, so other settings may be on without failing this.
    EXPECT_NE(native->GetRenderData().settingsRaw & kSpriteSettingTightMesh, 0u);
    // The pivot is kept as a fraction of the rect: 0.25 comes back as 0.25, not as 16 pixels.
    EXPECT_EQ(native->GetPivot().x, 0.25f);
    EXPECT_EQ(RectFloats(VelmoEngine_Sprite_get_rect(sprite, nullptr)), std::vector<float>({0, 0, 64, 64}));
    EXPECT_EQ(RectFloats(VelmoEngine_Sprite_get_border(sprite, nullptr)), std::vector<float>({0, 0, 0, 0}));
    // Compares addresses: the getter has to return the very wrapper passed in, not a second one
    // for the same texture.
    EXPECT_EQ(reinterpret_cast<ScriptingObjectPtr>(VelmoEngine_Sprite_get_texture(sprite, nullptr)), &texture->object);
    EXPECT_EQ(VelmoEngine_Sprite_get_associatedAlphaSplitTexture(sprite, nullptr), nullptr);
    EXPECT_FALSE(VelmoEngine_Sprite_get_packed(sprite, nullptr));
    // Not packed: the texture rect is the one the mesh covers, inside the sprite's rect.
    const VelmoEngine_Rect textureRect = VelmoEngine_Sprite_get_textureRect(sprite, nullptr);
    // The expected numbers come from the render data because a tight mesh depends on the texture's
    // pixels, which this test never sets.
    EXPECT_EQ(RectFloats(textureRect), std::vector<float>({native->GetRenderData().textureRect.x, native->GetRenderData().textureRect.y,
                                                       native->GetRenderData().textureRect.width, native->GetRenderData().textureRect.height}));
    // No texture given: no sprite and no exception.
    EXPECT_EQ(Create(nullptr, VelmoEngine_Rect{0, 0, 1, 1}), nullptr);
}

TEST_F(SpriteBindingsTest, RefusedRectsAndScalesRaiseAndCreateNothing)
{
    VelmoEngine_Texture2D* texture = NewTexture(64, 64);
    // Each comparison with NaN is false, so a check written as "refuse if x < 0" would let it
    // through. The NaN cases hold the checks to refusing whatever is not known to be good.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        VelmoEngine_Rect rect;
        const char* shown;
    };
    // Past the edge, before it, empty, or not a number: each with the rect's own values in the message.
    const Case cases[] = {
        {{1, 0, 64, 64}, "(1.000000, 0.000000, 64.000000, 64.000000)"},
        {{0, 0.5f, 64, 64}, "(0.000000, 0.500000, 64.000000, 64.000000)"},
        {{-1, 0, 8, 8}, "(-1.000000, 0.000000, 8.000000, 8.000000)"},
        {{0, 0, 0, 8}, "(0.000000, 0.000000, 0.000000, 8.000000)"},
        {{0, 0, 8, -2}, "(0.000000, 0.000000, 8.000000, -2.000000)"},
        {{nan, 0, 8, 8}, "(nan, 0.000000, 8.000000, 8.000000)"},
        {{0, 0, nan, 8}, "(0.000000, 0.000000, nan, 8.000000)"},
    };
    // Taken before the first refusal and compared at the end, so a sprite left behind by any
    // refused call shows up.
    const size_t before = SpriteCount();
    for (const Case& c : cases)
        EXPECT_EQ(Raised([&] { Create(texture, c.rect); }), std::string("ArgumentException: Could not create sprite ") + c.shown + " from a 64x64 texture.")
            << c.shown;
    // Covers the texture exactly, which is allowed, so only the scale is left to be refused in the
    // loop.
    VelmoEngine_Rect fits{0, 0, 64, 64};
    VelmoEngine_Vector2 pivot{0.5f, 0.5f};
    VelmoEngine_Vector4 border{0, 0, 0, 0};
    for (float pixelsPerUnit : {0.0f, -5.0f, nan})
        EXPECT_EQ(Raised([&] {
                      VelmoEngine_Sprite_INTERNAL_CALL_Create(texture, &fits, &pivot, pixelsPerUnit, 0u, VelmoEngine_SpriteMeshType_Tight, &border, nullptr);
                  }),
                  "ArgumentException: PixelToUnits must be set to a positive non-zero value.")
            << pixelsPerUnit;
    // The rect is checked first.
    VelmoEngine_Rect outside{1, 0, 64, 64};
    // Both the rect (1 + 64 = 65, past 64) and the scale are bad here, and the message tells which
    // check came first.
    EXPECT_EQ(Raised([&] { VelmoEngine_Sprite_INTERNAL_CALL_Create(texture, &outside, &pivot, 0.0f, 0u, VelmoEngine_SpriteMeshType_Tight, &border, nullptr); }),
              "ArgumentException: Could not create sprite (1.000000, 0.000000, 64.000000, 64.000000) from a 64x64 texture.");
    EXPECT_EQ(SpriteCount(), before);
}

TEST_F(SpriteBindingsTest, DataUtilityReadsUVsPaddingAndTheBordersLeastSize)
{
    // Twice as wide as high, so dividing by the wrong side shows: the 64-pixel rect ends at 64/128
    // = 0.5 across and 64/64 = 1 up.
    VelmoEngine_Texture2D* texture = NewTexture(128, 64);
    VelmoEngine_Sprite* framed = CreateWithBorder(texture, VelmoEngine_Rect{0, 0, 64, 64}, VelmoEngine_Vector4{4, 5, 6, 7});
    // The border is left, bottom, right, top. The least size adds opposite sides: 4 + 6 = 10
    // across and 5 + 7 = 12 up.
    const VelmoEngine_Vector2 least = VelmoEngine_Sprites_DataUtility_GetMinSize(framed, nullptr);
    EXPECT_EQ(least.x, 10.0f);
    EXPECT_EQ(least.y, 12.0f);
    EXPECT_EQ(RectFloats(VelmoEngine_Sprite_get_border(framed, nullptr)), std::vector<float>({4, 5, 6, 7}));
    EXPECT_EQ(RectFloats(VelmoEngine_Sprites_DataUtility_GetOuterUV(framed, nullptr)), std::vector<float>({0, 0, 0.5f, 1}));
    // The inner edges are the rect less its border, over the texture's size: 64 - 6 = 58 of 128
    // across, 64 - 7 = 57 of 64 up.
    EXPECT_EQ(RectFloats(VelmoEngine_Sprites_DataUtility_GetInnerUV(framed, nullptr)),
              std::vector<float>({4 / 128.0f, 5 / 64.0f, 58 / 128.0f, 57 / 64.0f}));
    EXPECT_EQ(RectFloats(VelmoEngine_Sprites_DataUtility_GetPadding(framed, nullptr)), std::vector<float>({0, 0, 0, 0}));

    // A sprite whose texture is gone maps onto the whole of nothing: (0, 0, 1, 1) outside and in.
    Sprite* native = SpriteOf(framed);
    // Destroys only the native texture; the sprite lives on and its reference then resolves to
    // null, which the next line makes sure of before the fallback is tested.
    DestroyObjectChecked(static_cast<Object*>(ScriptingObjectToNative(&texture->object)), false);
    ASSERT_EQ(static_cast<Texture2D*>(native->GetRenderData().texture), nullptr);
    EXPECT_EQ(RectFloats(VelmoEngine_Sprites_DataUtility_GetOuterUV(framed, nullptr)), std::vector<float>({0, 0, 1, 1}));
    EXPECT_EQ(RectFloats(VelmoEngine_Sprites_DataUtility_GetInnerUV(framed, nullptr)), std::vector<float>({0, 0, 1, 1}));

    // These three share one signature and can go through a loop; GetMinSize returns a Vector2 and
    // is called on its own.
    for (auto call : {&VelmoEngine_Sprites_DataUtility_GetOuterUV, &VelmoEngine_Sprites_DataUtility_GetInnerUV, &VelmoEngine_Sprites_DataUtility_GetPadding})
        EXPECT_EQ(Raised([&] { call(nullptr, nullptr); }), kNullReferenceText);
    EXPECT_EQ(Raised([] { VelmoEngine_Sprites_DataUtility_GetMinSize(nullptr, nullptr); }), kNullReferenceText);
    EXPECT_EQ(Raised([] { VelmoEngine_Sprite_get_rect(nullptr, nullptr); }), kNullReferenceText);
}

TEST_F(SpriteBindingsTest, TightlyPackedSpritesHaveNoTextureRect)
{
    VelmoEngine_Sprite* sprite = CreateWithBorder(NewTexture(32, 32), VelmoEngine_Rect{0, 0, 32, 32}, VelmoEngine_Vector4{0, 0, 0, 0});
    // Held by reference, so the flags set below change the sprite itself, with no atlas needed.
    SpriteRenderData& data = SpriteOf(sprite)->GetRenderData();
    // With the packed bit alone the sprite counts as tightly packed, and asking for its texture
    // rect raises.
    data.settingsRaw |= kSpriteSettingPacked;
    EXPECT_TRUE(VelmoEngine_Sprite_get_packed(sprite, nullptr));
    EXPECT_EQ(Raised([&] { VelmoEngine_Sprite_get_textureRect(sprite, nullptr); }),
              "VelmoException: Sprite is not rectangle-packed. TextureRect is invalid.");
    // Packed as a rectangle: the rect is there.
    data.settingsRaw |= 0x2u;
    EXPECT_EQ(RectFloats(VelmoEngine_Sprite_get_textureRect(sprite, nullptr)), std::vector<float>({0, 0, 32, 32}));
}

TEST_F(SpriteBindingsTest, RendererTakesItsSpriteColourAndMaskInteraction)
{
    SpriteRenderer* renderer = NewRenderer();
    auto* managed = Managed<VelmoEngine_SpriteRenderer>(renderer);
    EXPECT_EQ(VelmoEngine_SpriteRenderer_get_sprite(managed, nullptr), nullptr);

    // Without a sprite only the field changes.
    VelmoEngine_SpriteRenderer_set_maskInteraction(managed, VelmoEngine_SpriteMaskInteraction(2), nullptr);
    EXPECT_EQ(renderer->GetMaskInteraction(), 2);
    const int32_t maskEnabled = ShaderPropertyIdForName("_MaskInteractionEnabled");
    // Fetches the sheet anew on each call, as the renderer may have none at first. The result -1
    // means no sheet or no such property, which keeps it apart from a stored 0.
    auto maskValue = [&]() -> float {
        const ShaderPropertySheet* sheet = renderer->GetProperties();
        const int index = sheet != nullptr ? sheet->FindProperty(maskEnabled, kShaderPropFloat) : -1;
        return index >= 0 ? sheet->FetchFloat(index) : -1.0f;
    };
    EXPECT_NE(maskValue(), 1.0f);

    VelmoEngine_Sprite* sprite = Create(NewTexture(64, 64), VelmoEngine_Rect{0, 0, 64, 64});
    VelmoEngine_SpriteRenderer_set_sprite(managed, sprite, nullptr);
    EXPECT_EQ(renderer->GetSpriteInstanceID(), SpriteOf(sprite)->GetInstanceID());
    EXPECT_EQ(VelmoEngine_SpriteRenderer_get_sprite(managed, nullptr), sprite);
    VelmoEngine_SpriteRenderer_set_maskInteraction(managed, VelmoEngine_SpriteMaskInteraction(2), nullptr);
    // The property is an on/off flag: interaction 2 is stored as 1, not as 2.
    EXPECT_EQ(maskValue(), 1.0f);
    VelmoEngine_SpriteRenderer_set_maskInteraction(managed, VelmoEngine_SpriteMaskInteraction(0), nullptr);
    EXPECT_EQ(maskValue(), 0.0f);

    // The same sprite again changes nothing: the size the renderer took from it stays though changed since.
    renderer->SetSize(Vector2f(3, 4));
    VelmoEngine_SpriteRenderer_set_sprite(managed, sprite, nullptr);
    EXPECT_EQ(renderer->GetSize().x, 3.0f);
    EXPECT_EQ(renderer->GetSize().y, 4.0f);

    // Colours are stored as given, above one included.
    VelmoEngine_SpriteRenderer_set_color(managed, VelmoEngine_Color{2, 0, 0, 1}, nullptr);
    EXPECT_EQ(renderer->GetColor().r, 2.0f);
    const VelmoEngine_Color back = VelmoEngine_SpriteRenderer_get_color(managed, nullptr);
    EXPECT_EQ(std::vector<float>({back.r, back.g, back.b, back.a}), std::vector<float>({2, 0, 0, 1}));

    // Null, or a sprite whose engine object is gone, clears the sprite.
    VelmoEngine_SpriteRenderer_set_sprite(managed, nullptr, nullptr);
    // Instance id 0 stands for no sprite.
    EXPECT_EQ(renderer->GetSpriteInstanceID(), 0);
    EXPECT_EQ(Raised([] { VelmoEngine_SpriteRenderer_get_color(nullptr, nullptr); }), kNullReferenceText);
    // The sprite passed is a live one, so the exception can only come from the null renderer; a
    // null sprite was accepted just above.
    EXPECT_EQ(Raised([&] { VelmoEngine_SpriteRenderer_set_sprite(nullptr, sprite, nullptr); }), kNullReferenceText);
}
} // namespace
