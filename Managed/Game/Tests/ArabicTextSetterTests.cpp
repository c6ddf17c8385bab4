// The Arabic text setters over real objects: when one starts, its game object's text mesh or GUI text shows the set
// text shaped for display; without that component the start raises the null-reference error and sets nothing.
#include "Managed/Game/Tests/GameSceneTestSupport.h"

#include "Platform/TextShaping/RightToLeftShaping.h"
#include "Runtime/TextRendering/Bindings/TextBindings.h"
#include "Runtime/TextRendering/GUIText.h"
#include "Runtime/TextRendering/TextMesh.h"

#include <string>

namespace game_scene_tests
{
namespace
{
// Starts the Arabic text setters on real game objects and reads back what the native text
// component holds. The tests attach the parts to a deactivated node, fill the setter's fields,
// activate the node and run a frame, because the setter does its work in its start. The expected
// text goes through the same shaping function that the fixture registers as the internal call, so
// the tests check digits and delivery, not the shaping itself.
const bool kTextBindingsInstalled = InstallTextBindings();

ManagedStringHeader* ShapeArabic(ManagedStringHeader* text)
{
    const std::u16string shaped =
        text_shaping::ShapeArabicForDisplay(std::u16string(corvan::vm::StringChars(text), static_cast<size_t>(corvan::vm::StringLength(text))));
    return corvan::vm::NewStringFromUtf16(shaped.data(), static_cast<int64_t>(shaped.size()));
}

// The UTF-8 form of the shaped text, as the native component keeps it.
std::string ShapedUtf8(const std::u16string& text)
{
    // Goes through a managed string so that the expected bytes come from the runtime's own UTF-16
    // to UTF-8 conversion.
    const std::u16string shaped = text_shaping::ShapeArabicForDisplay(text);
    return corvan::vm::StringToUtf8(corvan::vm::NewStringFromUtf16(shaped.data(), static_cast<int64_t>(shaped.size())));
}

ManagedStringHeader* Utf16(const std::u16string& text) { return corvan::vm::NewStringFromUtf16(text.data(), static_cast<int64_t>(text.size())); }

class ArabicTextSetterTest : public GameSceneTest
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(StartGameScriptingRuntime()); }
    void SetUp() override
    {
        ASSERT_TRUE(kTextBindingsInstalled);
        GameSceneTest::SetUp();
        EmbedApiAddInternalCall("Game.RightToLeftShaping::ShapeArabic(System.String)", corvan::vm::InternalCallOf<&ShapeArabic>());
    }
    template <typename Native>
    Native* WithComponent(GameObject& go)
    {
        Native* component = Make<Native>();
        go.AttachComponentQuiet(component);
        return component;
    }
};

// "salaam 25"
const std::u16string kText = u"\u0633\u0644\u0627\u0645 25";

TEST_F(ArabicTextSetterTest, ATextMeshShowsTheShapedTextOnceTheSetterStarts)
{
    GameObject* go = Node("Label");
    // Deactivated before the setter is attached, so it can't start until its fields are filled.
    go->Deactivate(0);
    auto* mesh = WithComponent<TextRenderingPrivate::TextMesh>(*go);
    // A marker text: if it is still there after activation, nothing has been written yet.
    mesh->SetText(core::string("unset"));
    auto* setter = Managed<Game_ArabicTextMeshSetter>(Attach(*go, "ArabicTextMeshSetter", "Game"));
    EXPECT_TRUE(setter->keepDiacritics);
    EXPECT_TRUE(setter->hinduDigits);
    setter->text = Utf16(kText);
    // With Eastern digits off, "25" stays as it is and the expected text is simply kText shaped.
    setter->hinduDigits = false;
    go->Activate();
    EXPECT_EQ(std::string(mesh->GetText().c_str()), "unset") << "nothing before it starts";
    Frame();
    EXPECT_EQ(std::string(mesh->GetText().c_str()), ShapedUtf8(kText));
}

TEST_F(ArabicTextSetterTest, AGuiTextShowsTheShapedTextWithEasternDigits)
{
    GameObject* go = Node("Label");
    go->Deactivate(0);
    auto* text = WithComponent<TextRenderingPrivate::GUIText>(*go);
    auto* setter = Managed<Game_ArabicGUITextSetter>(Attach(*go, "ArabicGUITextSetter", "Game"));
    // The digit setting is left as attached, so 25 is expected as U+0662 U+0665.
    setter->text = Utf16(kText);
    go->Activate();
    Frame();
    EXPECT_EQ(std::string(text->GetText().c_str()), ShapedUtf8(u"\u0633\u0644\u0627\u0645 \u0662\u0665"));
}

TEST_F(ArabicTextSetterTest, WithoutItsTextComponentTheStartRaisesTheNullReferenceError)
{
    GameObject* go = Node("No Text");
    go->Deactivate(0);
    auto* setter = Managed<Game_ArabicTextMeshSetter>(Attach(*go, "ArabicTextMeshSetter", "Game"));
    setter->text = Utf16(kText);
    go->Activate();
    // Opened before the frame, since the error is raised in the start and reaches the test through
    // the log, not as a raise in this call.
    CapturedLog log;
    Frame();
    EXPECT_NE(FindLogged(log, "NullReferenceException"), nullptr);
}
} // namespace
} // namespace game_scene_tests
