// The screen-space GUI text: its place on the screen for a camera's pixel rectangle, and the default
// font's absence reported once.
#include <cmath>
#include <vector>
#include "Runtime/BaseClasses/ComponentAddition.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Graphics/Mesh/MeshMessages.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/TextRendering/GUIText.h"
#include "Runtime/TextRendering/TextMeshCache.h"
#include "Runtime/TextRendering/TextRenderingModule.h"
#include "Runtime/TextRendering/Tests/TextComponentTestSupport.h"

using TextRenderingPrivate::GUIText;

namespace
{
// Adds class registration to the shared text component fixture and helpers to make and measure a
// label. The base's font reaches a label only through SetFont, so a test that leaves that call out
// exercises the default font path.
class GUITextTest : public TextComponentTestBase
{
protected:
    void SetUp() override
    {
        // Must come before NewGUIText, which asks for its components by class name.
        EnsureNativeClassesRegistered();
        TextComponentTestBase::SetUp();
    }
    // Counts the missing default font's reports while a label is measured three times.
    static int MissingFontReportsOverThreeFrames(GUIText& text)
    {
        // Capturing starts before the first measurement, so a report made on any of the three
        // passes is counted.
        LogCapture log;
        const CameraRect screen{0.0f, 0.0f, 1024.0f, 768.0f};
        for (int i = 0; i < 3; ++i)
        {
            const CameraRect rect = text.GetScreenRect(screen);
            // Without a font the label measures zero wide, although its text is not empty.
            EXPECT_EQ(rect.width, 0.0f);
        }
        int reports = 0;
        for (const CapturedLogEntry& entry : log.Take())
            reports += entry.message.find("Couldn't load default font!") != std::string::npos ? 1 : 0;
        return reports;
    }
    GUIText* NewGUIText(float x, float y)
    {
        GameObject* go = CreateGameObject("Label", "Transform", "GUIText", nullptr);
        // Hands the object to the base's list, which TearDown walks to destroy it.
        Keep(go);
        // The position is a fraction of the screen: 0.5 on a screen 1024 wide lands at pixel 512.
        static_cast<Transform*>(go->GetTransformComponent())->SetWorldPositionAndRotation(Vector3f(x, y, 0.0f), Quaternionf::identity());
        return go->FindComponent<GUIText>();
    }
};
}  // namespace

TEST_F(GUITextTest, MiddleCentreSitsOnTheScreenCentreInWholePixels)
{
    GUIText* text = NewGUIText(0.5f, 0.5f);
    Material* material = Produce<Material>();
    text->SetFont(font->GetInstanceID());
    text->SetMaterial(material->GetInstanceID());
    text->SetAnchor(4);
    text->SetAlignment(1);
    text->SetText(core::string("abcd"));
    const CameraRect screen{0.0f, 0.0f, 1024.0f, 768.0f};
    const CameraRect rect = text->GetScreenRect(screen);
    // Four advances of 10 make the text about 40 wide, from 492 to 532. Snapping the corner to a
    // whole pixel can shift the centre by less than one pixel, hence the tolerance.
    EXPECT_NEAR(rect.x + rect.width / 2.0f, 512.0f, 1.0f);
    EXPECT_NEAR(rect.y + rect.height / 2.0f, 384.0f, 1.0f);
    EXPECT_GT(rect.width, 30.0f);
    EXPECT_GT(rect.height, 8.0f);
    EXPECT_EQ(rect.x, std::floor(rect.x));
    EXPECT_EQ(rect.y, std::floor(rect.y));
}

TEST_F(GUITextTest, TheFontsMaterialStandsInForAMissingOne)
{
    GUIText* text = NewGUIText(0.0f, 0.0f);
    Material* material = Produce<Material>();
    // The material is given to the font alone, so the label can only get it through the font.
    font->SetDefaultMaterialID(material->GetInstanceID());
    text->SetFont(font->GetInstanceID());
    Font* usedFont = nullptr;
    Material* usedMaterial = nullptr;
    ASSERT_TRUE(text->GetFontAndMaterial(usedFont, usedMaterial));
    EXPECT_EQ(usedFont, font);
    EXPECT_EQ(usedMaterial, material);
}

TEST_F(GUITextTest, AMissingDefaultFontIsReportedOnceAndDrawsNothing)
{
    TextRenderingModule::Startup();
    GUIText* text = NewGUIText(0.5f, 0.5f);
    text->SetText(core::string("abcd"));
    EXPECT_EQ(MissingFontReportsOverThreeFrames(*text), 1);
    TextRenderingModule::Shutdown();
}

TEST_F(GUITextTest, AMissingDefaultFontIsReportedAgainInTheNextRuntimeRun)
{
    GUIText* text = NewGUIText(0.5f, 0.5f);
    text->SetText(core::string("abcd"));
    // The same label serves both runs: a report remembered by the label, or past Shutdown, would
    // make the second count 0.
    for (int run = 0; run < 2; ++run)
    {
        TextRenderingModule::Startup();
        EXPECT_EQ(MissingFontReportsOverThreeFrames(*text), 1) << "run " << run;
        TextRenderingModule::Shutdown();
    }
}
