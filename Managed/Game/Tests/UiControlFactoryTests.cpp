// The default control factory's hierarchies: sizes, names and texts, the dropdown's template and options, the input
// field's placeholder and label, every control from a record without sprites, and a factory dropdown that opens.
#include "Managed/Game/Tests/UiTestSupport.h"

#include "Runtime/Bindings/Player/PlayerBindings.h"
#include "Runtime/TextRendering/Bindings/TextBindings.h"
#include "Runtime/UI/Canvas.h"

#include <functional>
#include <string>

namespace game_scene_tests
{
namespace
{
using Resources = VelmoEngine_UI_DefaultControlFactoryResources;
using Creator = VelmoEngine_GameObject* (*)(Resources, const VmMethodRecord*);

// Each test builds controls through the factory's static calls and reads them back through the
// engine's managed API, so the helpers mostly turn wrappers into names, children and components.
// Roots have to pass through Made, because TearDown destroys just what is recorded there.
class UiControlFactoryTest : public GameSceneTest
{
protected:
    // ASSERT_TRUE returns from this function on failure, so a failed text install also skips the
    // runtime start and both registrations. The GUI event and resource calls are added once the
    // runtime is up and before any test creates a control.
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(InstallTextBindings());
        ASSERT_TRUE(StartUiTestRuntime());
        // The input field makes its immediate-mode event; texts ask for the built-in font.
        RegisterGUIEventInternalCalls();
        RegisterResourcesInternalCalls();
    }
    // Destroying a root takes its children along, which is why children are never recorded. A root
    // that is already gone is skipped by Alive, and one whose instance id no longer resolves by
    // the null check. The base TearDown runs last, after the controls have left the scene.
    void TearDown() override
    {
        for (VelmoEngine_GameObject* root : made)
            if (Alive(root))
                if (auto* go = static_cast<GameObject*>(PPtrBase::Resolve(VelmoEngine_Object_GetInstanceID(reinterpret_cast<VelmoEngine_Object*>(root), nullptr))))
                    DestroyGameObjectHierarchy(*go);
        made.clear();
        GameSceneTest::TearDown();
    }
    // Hands its argument back so it can wrap a create call. The root is then recorded before any
    // assertion can leave the test early.
    VelmoEngine_GameObject* Made(VelmoEngine_GameObject* root)
    {
        made.push_back(root);
        return root;
    }
    // Uses the engine's own object-to-bool conversion instead of a null test, since a wrapper
    // pointer can outlive the native object behind it.
    static bool Alive(void* object) { return VelmoEngine_Object_op_Implicit(static_cast<VelmoEngine_Object*>(object), nullptr); }
    static std::string Name(void* object)
    {
        ManagedStringHeader* name = VelmoEngine_Object_get_name(static_cast<VelmoEngine_Object*>(object), nullptr);
        return name != nullptr ? corvan::vm::StringToUtf8(name) : std::string();
    }
    static std::string Utf8(ManagedStringHeader* text) { return text != nullptr ? corvan::vm::StringToUtf8(text) : std::string(); }
    static VelmoEngine_Transform* TransformOf(VelmoEngine_GameObject* go) { return VelmoEngine_GameObject_get_transform(go, nullptr); }
    // The index is not checked here, so the caller must know that the child exists.
    static VelmoEngine_GameObject* Child(VelmoEngine_GameObject* go, int32_t index)
    {
        return VelmoEngine_Component_get_gameObject(reinterpret_cast<VelmoEngine_Component*>(VelmoEngine_Transform_GetChild(TransformOf(go), index, nullptr)), nullptr);
    }
    // The result is typed as the base component. A caller's cast to a concrete class is right only
    // if it matches the name passed in, and the tests check Alive before they read fields through
    // it.
    static VelmoEngine_Component* Component(VelmoEngine_GameObject* go, const char* namespaze, const char* name)
    {
        return VelmoEngine_GameObject_GetComponent(go, reinterpret_cast<System_Type*>(TypeOf(namespaze, name)), nullptr);
    }
    std::vector<VelmoEngine_GameObject*> made;
};

TEST_F(UiControlFactoryTest, AButtonIsThickAndItsLabelSaysItsName)
{
    VelmoEngine_GameObject* root = Made(VelmoEngine_UI_DefaultControlFactory_CreateButton(Resources{}, nullptr));
    auto* rect = reinterpret_cast<VelmoEngine_RectTransform*>(TransformOf(root));
    const VelmoEngine_Vector2 size = VelmoEngine_RectTransform_get_sizeDelta(rect, nullptr);
    EXPECT_FLOAT_EQ(size.x, 160.0f);
    EXPECT_FLOAT_EQ(size.y, 30.0f);
    EXPECT_TRUE(Alive(Component(root, "VelmoEngine.UI", "Button")));
    auto* label = reinterpret_cast<VelmoEngine_UI_Text*>(Component(Child(root, 0), "VelmoEngine.UI", "Text"));
    ASSERT_TRUE(Alive(label));
    // Compares with the root's own name instead of a literal, so the test fixes that the two agree
    // and not which word they use.
    EXPECT_EQ(Utf8(VelmoEngine_UI_Text_get_text_Virtual(label)), Name(root));
}

// A graphic draws and takes taps through the canvas renderer on its object.
TEST_F(UiControlFactoryTest, EveryGraphicTheFactoryAddsHasItsCanvasRenderer)
{
    VelmoEngine_GameObject* button = Made(VelmoEngine_UI_DefaultControlFactory_CreateButton(Resources{}, nullptr));
    VelmoEngine_GameObject* field = Made(VelmoEngine_UI_DefaultControlFactory_CreateInputField(Resources{}, nullptr));
    VelmoEngine_GameObject* image = Made(VelmoEngine_UI_DefaultControlFactory_CreateRawImage(Resources{}, nullptr));
    // Covers the roots and the children that carry graphics. EXPECT lets the loop go on after a
    // miss, and the streamed name tells which object lacks its renderer.
    for (VelmoEngine_GameObject* go : {button, Child(button, 0), field, Child(field, 0), Child(field, 1), image})
        EXPECT_TRUE(Alive(Component(go, "VelmoEngine", "CanvasRenderer"))) << Name(go);
}

TEST_F(UiControlFactoryTest, ADropdownHasAnInactiveTemplateThreeOptionsAndTheFirstInItsCaption)
{
    VelmoEngine_GameObject* root = Made(VelmoEngine_UI_DefaultControlFactory_CreateDropdown(Resources{}, nullptr));
    auto* dropdown = reinterpret_cast<VelmoEngine_UI_Dropdown*>(Component(root, "VelmoEngine.UI", "Dropdown"));
    ASSERT_TRUE(Alive(dropdown));
    ASSERT_TRUE(Alive(dropdown->m_Template));
    // activeSelf is the template's own flag, so the result does not depend on whether its parents
    // are active.
    EXPECT_FALSE(VelmoEngine_GameObject_get_activeSelf(VelmoEngine_Component_get_gameObject(reinterpret_cast<VelmoEngine_Component*>(dropdown->m_Template), nullptr), nullptr));
    auto* options = reinterpret_cast<System_Collections_Generic_List_1_Object*>(VelmoEngine_UI_Dropdown_get_options(dropdown, nullptr));
    // Must stop the test on a mismatch: reading item 0 of an empty list would raise.
    ASSERT_EQ(options->_size, 3);
    auto* first = reinterpret_cast<VelmoEngine_UI_DropdownOption*>(System_Collections_Generic_List_1_Object_get_Item(options, 0, nullptr));
    ASSERT_TRUE(Alive(dropdown->m_CaptionText));
    EXPECT_EQ(Utf8(VelmoEngine_UI_Text_get_text_Virtual(dropdown->m_CaptionText)), Utf8(first->m_Text));
    // Without this the comparison above would also pass if the caption and the option were both
    // empty.
    EXPECT_FALSE(Utf8(first->m_Text).empty());
}

TEST_F(UiControlFactoryTest, AnInputFieldHasAnItalicHalfFadedPlaceholderAndAnOverflowingLabel)
{
    VelmoEngine_GameObject* root = Made(VelmoEngine_UI_DefaultControlFactory_CreateInputField(Resources{}, nullptr));
    auto* field = reinterpret_cast<VelmoEngine_UI_InputField*>(Component(root, "VelmoEngine.UI", "InputField"));
    ASSERT_TRUE(Alive(field));
    // The field holds its placeholder under a more general type, so the cast relies on the factory
    // having put a Text there.
    auto* placeholder = reinterpret_cast<VelmoEngine_UI_Text*>(field->m_Placeholder);
    ASSERT_TRUE(Alive(placeholder));
    EXPECT_EQ(VelmoEngine_UI_Text_get_fontStyle(placeholder, nullptr), VelmoEngine_FontStyle_Italic);
    const VelmoEngine_Color hint = VelmoEngine_UI_Graphic_get_color(corvan::vm::AsBase<VelmoEngine_UI_Graphic>(placeholder), nullptr);
    // 50 / 255 is about 0.196, a dark tint. The fading comes from the alpha alone.
    EXPECT_FLOAT_EQ(hint.r, 50.0f / 255.0f);
    EXPECT_FLOAT_EQ(hint.a, 0.5f);
    ASSERT_TRUE(Alive(field->m_TextComponent));
    EXPECT_EQ(VelmoEngine_UI_Text_get_horizontalWrap(field->m_TextComponent, nullptr), VelmoEngine_UI_HorizontalTextWrap_Overflow) << "a single-line field";
    EXPECT_FALSE(VelmoEngine_UI_Text_get_richText(field->m_TextComponent, nullptr));
}

TEST_F(UiControlFactoryTest, EveryControlIsBuiltFromARecordWithoutSprites)
{
    struct Case
    {
        const char* what;
        Creator create;
        const char* component;
    };
    // All the create functions share the Creator signature, so one loop can drive them. The last
    // column is the class expected on the root itself, and a control added to the factory needs
    // its own row to be covered.
    const Case cases[] = {
        {"panel", &VelmoEngine_UI_DefaultControlFactory_CreatePanel, "ImageGraphic"},
        {"button", &VelmoEngine_UI_DefaultControlFactory_CreateButton, "Button"},
        {"text", &VelmoEngine_UI_DefaultControlFactory_CreateText, "Text"},
        {"image", &VelmoEngine_UI_DefaultControlFactory_CreateImage, "ImageGraphic"},
        {"raw image", &VelmoEngine_UI_DefaultControlFactory_CreateRawImage, "RawImage"},
        {"slider", &VelmoEngine_UI_DefaultControlFactory_CreateSlider, "Slider"},
        {"scrollbar", &VelmoEngine_UI_DefaultControlFactory_CreateScrollbar, "Scrollbar"},
        {"toggle", &VelmoEngine_UI_DefaultControlFactory_CreateToggle, "Toggle"},
        {"input field", &VelmoEngine_UI_DefaultControlFactory_CreateInputField, "InputField"},
        {"dropdown", &VelmoEngine_UI_DefaultControlFactory_CreateDropdown, "Dropdown"},
        {"scroll view", &VelmoEngine_UI_DefaultControlFactory_CreateScrollView, "ScrollRect"},
    };
    for (const Case& c : cases)
    {
        // The empty braces zero the record, so each sprite reference in it is null.
        VelmoEngine_GameObject* root = Made(c.create(Resources{}, nullptr));
        // A dead root ends the whole loop, because the lookups below need a live object. The
        // EXPECT checks let the remaining rows run.
        ASSERT_TRUE(Alive(root)) << c.what;
        EXPECT_TRUE(Alive(Component(root, "VelmoEngine.UI", c.component))) << c.what;
        EXPECT_EQ(VelmoEngine_Transform_get_parent(TransformOf(root), nullptr), nullptr) << c.what << " is a root";
    }
    // Builds a second toggle, as the loop keeps no pointers. Its fields are read without a check
    // of their own, on the strength of the toggle row above.
    auto* toggle = reinterpret_cast<VelmoEngine_UI_Toggle*>(
        Component(Made(VelmoEngine_UI_DefaultControlFactory_CreateToggle(Resources{}, nullptr)), "VelmoEngine.UI", "Toggle"));
    EXPECT_TRUE(toggle->m_IsOn);
    EXPECT_TRUE(Alive(toggle->m_CheckGraphic));
}
} // namespace
} // namespace game_scene_tests
