// The managed Font and TextMesh classes over their internal calls, through the generated wrappers: fonts made by
// managed code with their name, metrics and material, characters asked into a font, a text mesh's text, font and
// sizes, and refused arguments.
#include "Runtime/Bindings/Tests/TrackedObjectsTest.h"

#include "Runtime/Bindings/Tests/ManagedCallTesting.h"
#include "VelmoEngine.gen.h"
#include "BindingsTests.gen.h"

#include "Runtime/BaseClasses/ComponentAddition.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/TextRendering/Bindings/TextBindings.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/TextRendering/FontImpl.h"
#include "Runtime/TextRendering/TextMesh.h"

#include <cmath>
#include <string>

namespace
{
const bool kTextBindingsInstalled = InstallTextBindings();

const char* const kTextBindingsNullReference = "NullReferenceException: Object reference not set to an instance of an object.";

class TextBindingsTest : public TrackedObjectsTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(kTextBindingsInstalled);
        TrackedObjectsTest::SetUp();
    }
    static ManagedStringHeader* Text(const char* text) { return reinterpret_cast<ManagedStringHeader*>(ScriptingStringFromUtf8(text)); }
    static std::string Utf8(ManagedStringHeader* text) { return ManagedStringRefToUtf8(reinterpret_cast<ScriptingStringPtr>(text)).c_str(); }
    VelmoEngine_Font* NewFont(const char* name)
    {
        auto* managed = reinterpret_cast<VelmoEngine_Font*>(ScriptingObjectNew(FindEngineClassByName("Font")));
        VelmoEngine_Font_Internal_CreateFont(managed, name != nullptr ? Text(name) : nullptr, nullptr);
        Font* font = NativeOf(managed);
        if (font != nullptr)
            objects.push_back(font->GetInstanceID());
        return managed;
    }
    static Font* NativeOf(VelmoEngine_Font* managed) { return static_cast<Font*>(static_cast<Object*>(ScriptingObjectToNative(&managed->object))); }
};
}  // namespace

TEST_F(TextBindingsTest, AFontMadeByManagedCodeHasItsNameAndNoCharacters)
{
    VelmoEngine_Font* managed = NewFont("Label Font");
    Font* font = NativeOf(managed);
    ASSERT_NE(font, nullptr);
    EXPECT_STREQ(font->GetObjectName(), "Label Font");
    EXPECT_FALSE(VelmoEngine_Font_get_dynamic(managed, nullptr));
    EXPECT_FALSE(VelmoEngine_Font_HasCharacter(managed, 'a', nullptr));
    font->SetLineSpacing(12.4f);
    font->SetFontSize(16);
    EXPECT_EQ(VelmoEngine_Font_get_lineHeight(managed, nullptr), 12);
    EXPECT_EQ(VelmoEngine_Font_get_fontSize(managed, nullptr), 16);
    // A static font has every character it will ever have; a null text asks for nothing.
    VelmoEngine_Font_RequestCharactersInTexture(managed, Text("abc"), 0, 0, nullptr);
    VelmoEngine_Font_RequestCharactersInTexture(managed, nullptr, -3, 99, nullptr);
    EXPECT_FALSE(VelmoEngine_Font_HasCharacter(managed, 'a', nullptr));
    EXPECT_NE(NewFont(nullptr), nullptr);
}

TEST_F(TextBindingsTest, TheFontsMaterialIsSetAndCleared)
{
    VelmoEngine_Font* managed = NewFont("Font");
    EXPECT_EQ(VelmoEngine_Font_get_material(managed, nullptr), nullptr);
    Material* material = Material::CreateEmpty();
    objects.push_back(material->GetInstanceID());
    auto* managedMaterial = Managed<VelmoEngine_Material>(material);
    VelmoEngine_Font_set_material(managed, managedMaterial, nullptr);
    EXPECT_EQ(NativeOf(managed)->GetDefaultMaterialID(), material->GetInstanceID());
    EXPECT_EQ(VelmoEngine_Font_get_material(managed, nullptr), managedMaterial);
    VelmoEngine_Font_set_material(managed, nullptr, nullptr);
    EXPECT_EQ(NativeOf(managed)->GetDefaultMaterialID(), 0);
}

TEST_F(TextBindingsTest, ANullFontRaises)
{
    EXPECT_EQ(Raised([&] { VelmoEngine_Font_get_dynamic(nullptr, nullptr); }), kTextBindingsNullReference);
    EXPECT_EQ(Raised([&] { VelmoEngine_Font_Internal_CreateFont(nullptr, nullptr, nullptr); }), kTextBindingsNullReference);
}

TEST_F(TextBindingsTest, ATextMeshsTextFontAndSizes)
{
    GameObject* go = CreateGameObject("Label", "Transform", "TextMesh", nullptr);
    gameObjects.push_back(go);
    auto* text = Managed<VelmoEngine_TextMesh>(go->FindComponent<TextRenderingPrivate::TextMesh>());
    VelmoEngine_TextMesh_set_text(text, Text("Hello"), nullptr);
    EXPECT_EQ(Utf8(VelmoEngine_TextMesh_get_text(text, nullptr)), "Hello");
    VelmoEngine_TextMesh_set_text(text, nullptr, nullptr);
    EXPECT_EQ(Utf8(VelmoEngine_TextMesh_get_text(text, nullptr)), "");
    VelmoEngine_TextMesh_set_fontSize(text, 24, nullptr);
    EXPECT_EQ(VelmoEngine_TextMesh_get_fontSize(text, nullptr), 24);
    VelmoEngine_TextMesh_set_characterSize(text, 0.5f, nullptr);
    EXPECT_EQ(VelmoEngine_TextMesh_get_characterSize(text, nullptr), 0.5f);
    EXPECT_NE(Raised([&] { VelmoEngine_TextMesh_set_characterSize(text, NAN, nullptr); }), "");
    EXPECT_EQ(VelmoEngine_TextMesh_get_characterSize(text, nullptr), 0.5f);
    VelmoEngine_Font* font = NewFont("Font");
    VelmoEngine_TextMesh_set_font(text, font, nullptr);
    EXPECT_EQ(VelmoEngine_TextMesh_get_font(text, nullptr), font);
    VelmoEngine_TextMesh_set_font(text, nullptr, nullptr);
    EXPECT_EQ(VelmoEngine_TextMesh_get_font(text, nullptr), nullptr);
}

// A rebuilt font texture reaches managed code through Font.InvokeTextureRebuilt_Internal: the listeners of every
// font's rebuilds first (with the font), then the font's own callback.
TEST_F(TextBindingsTest, ARebuiltTextureTellsEveryFontsListenersThenTheFontsOwnCallback)
{
    BindingsTests_FontListeners_Reset(nullptr);
    VelmoEngine_Font* managed = NewFont("Label Font");
    BindingsTests_FontListeners_Subscribe(managed, false, nullptr);
    NativeOf(managed)->InvokeTextureRebuilt();
    EXPECT_EQ(BindingsTests_FontListeners_Order(nullptr), 12);
    EXPECT_EQ(BindingsTests_FontListeners_LastFont(nullptr), managed);
    // Another font's rebuild reaches the listeners of every font, not the first font's own callback.
    VelmoEngine_Font* other = NewFont("Other Font");
    NativeOf(other)->InvokeTextureRebuilt();
    EXPECT_EQ(BindingsTests_FontListeners_Order(nullptr), 121);
    EXPECT_EQ(BindingsTests_FontListeners_LastFont(nullptr), other);
    // Called with no font, the listeners still hear of it before the call raises.
    EXPECT_EQ(Raised([&] { VelmoEngine_Font_InvokeTextureRebuilt_Internal(nullptr, nullptr); }), kTextBindingsNullReference);
    EXPECT_EQ(BindingsTests_FontListeners_Order(nullptr), 1211);
    EXPECT_EQ(BindingsTests_FontListeners_LastFont(nullptr), nullptr);
    BindingsTests_FontListeners_Reset(nullptr);
}

// An exception from the font's callback is logged, even while managed exceptions end the process (a script
// subscriber's raise never ends the player); the listeners before it ran.
TEST_F(TextBindingsTest, AnExceptionFromTheRebuiltCallbackIsLogged)
{
    BindingsTests_FontListeners_Reset(nullptr);
    VelmoEngine_Font* managed = NewFont("Label Font");
    BindingsTests_FontListeners_Subscribe(managed, true, nullptr);
    CapturedLog log;
    NativeOf(managed)->InvokeTextureRebuilt();
    EXPECT_EQ(BindingsTests_FontListeners_Order(nullptr), 1);
    ASSERT_EQ(log.entries.size(), 1u);
    EXPECT_EQ(log.entries[0].type, LogType_Exception);
    EXPECT_NE(log.entries[0].message.find("System.InvalidOperationException: no glyphs"), std::string::npos) << log.entries[0].message;
    BindingsTests_FontListeners_Reset(nullptr);
}

namespace
{
// A dynamic font renders what it is asked for on demand, so it has every printable code, and no control character:
// a tab (9) is laid out as a stop, never drawn.
TEST_F(TextBindingsTest, ADynamicFontHasEveryCodeFromTheSpaceOnAndNoControlCharacter)
{
    VelmoEngine_Font* managed = NewFont("Dynamic");
    Font* font = NativeOf(managed);
    ASSERT_NE(font, nullptr);
    font->Impl().m_ConvertCase = FontImpl::kDynamicFont;
    EXPECT_TRUE(VelmoEngine_Font_get_dynamic(managed, nullptr));
    const struct
    {
        uint16_t code;
        bool has;
    } cases[] = {{9, false}, {0, false}, {31, false}, {32, true}, {'a', true}, {0x4E2D, true}, {0xFFFF, true}};
    for (const auto& c : cases)
        EXPECT_EQ(VelmoEngine_Font_HasCharacter(managed, c.code, nullptr), c.has) << c.code;
}
}  // namespace
