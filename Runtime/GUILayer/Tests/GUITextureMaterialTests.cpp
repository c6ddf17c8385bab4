// What DrawGUITexture hands its material: the pass check and its message, the corner radius clamped to half the
// rectangle, and the main texture's scale for an image padded to a larger power-of-two texture.
#include <gtest/gtest.h>
#include "Runtime/BaseClasses/Tests/GameObjectTestSupport.h"
#include "Runtime/GUILayer/GUITextureDrawing.h"
#include "Runtime/GfxDevice/ShaderData/GraphicsCaps.h"
#include "Runtime/GfxDevice/ShaderData/ShaderPropertyNames.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Tests/ShaderTestSupport.h"

namespace
{
class GUITextureMaterialTest : public ShaderRuntimeTest
{
protected:
    void SetUp() override
    {
        ShaderRuntimeTest::SetUp();
        MakeErrorShader();
        MakeShader(FlatShader("Hidden/Internal-GUITexture", "GUITEXTURE"));
        MakeShader(FlatShader("Hidden/Internal-GUIRoundedRect", "ROUNDED"));
        // Without non-power-of-two textures a 100 x 60 image lives in a 128 x 64 texture.
        GraphicsCapsInstance().npotSupport = 0;
        texture = static_cast<Texture2D*>(Object::Produce(Texture2D::GetTypeRecordStatic(), 0, kMemTexture, ObjectCreationMode::Register));
        made.push_back(texture);
        ASSERT_TRUE(texture->InitTexture(100, 60, kTexFormatRGBA32, 0, 1, 1, 0));
        onePass = MakeMaterial(MakeShader(FlatShader("Tests/GUIOnePass", "ONEPASS")));
        onePass->SetObjectName("Tests/GUIOnePass");
    }
    void Draw(const GuiRect& rect, float cornerRadius, int pass)
    {
        DrawGUITexture(rect, texture, GuiRect{0, 0, 1, 1}, GUITextureBorders{}, ColorRGBA32(255, 255, 255, 255), 1.0f, 0.0f, cornerRadius,
                       onePass, pass);
    }
    Texture2D* texture = nullptr;
    Material* onePass = nullptr;
};
}  // namespace

TEST_F(GUITextureMaterialTest, APassPastTheMaterialsPassesIsRefusedWithItsMessage)
{
    ASSERT_EQ(texture->GetGPUWidth(), 128);
    {
        LogRecorder log;
        Draw(GuiRect{0, 0, 40, 10}, 50.0f, 3);
        EXPECT_EQ(log.Count("Invalid pass number (3) for Graphics.DrawTexture. Material=Tests/GUIOnePass, npasses=1"), 1);
    }
    // Refused before anything is handed to the material; its one pass and every pass (-1) draw.
    const int32_t cornerRadius = ShaderPropertyIdForName("_CornerRadius");
    EXPECT_EQ(onePass->GetFloat(cornerRadius), 0.0f);
    for (int pass : {0, -1})
    {
        LogRecorder log;
        onePass->AssignFloat(cornerRadius, 0.0f);
        Draw(GuiRect{0, 0, 40, 10}, 50.0f, pass);
        EXPECT_EQ(onePass->GetFloat(cornerRadius), 5.0f) << pass;
        EXPECT_TRUE(log.entries.empty()) << log.entries.front().message;
    }
}

TEST_F(GUITextureMaterialTest, TheCornerRadiusIsHalfTheShorterSideAtMostAndTheImageScaleItsShareOfTheTexture)
{
    struct Case
    {
        GuiRect rect;
        float radius;
        float expected;
    };
    const Case cases[] = {
        {{0, 0, 40, 10}, 50.0f, 5.0f},   // half the height
        {{0, 0, 40, 11}, 50.0f, 6.0f},   // half of 11 rounds up
        {{0, 0, 9, 40}, 50.0f, 5.0f},    // half the width
        {{0, 0, 40, 10}, 3.7f, 3.0f},    // whole pixels of the radius asked
        {{0, 0, 40, 10}, 0.0f, 0.0f},
    };
    const int32_t cornerRadius = ShaderPropertyIdForName("_CornerRadius");
    for (const Case& c : cases)
    {
        Draw(c.rect, c.radius, 0);
        EXPECT_EQ(onePass->GetFloat(cornerRadius), c.expected) << c.rect.width << " x " << c.rect.height << " at " << c.radius;
    }
    const Vector4f st = onePass->GetTextureScaleAndOffset(ShaderPropertyIdForName("_MainTex"));
    EXPECT_FLOAT_EQ(st.x, 100.0f / 128.0f);
    EXPECT_FLOAT_EQ(st.y, 60.0f / 64.0f);
    EXPECT_EQ(st.z, 0.0f);
    EXPECT_EQ(st.w, 0.0f);
}
