// An input field placed by scene text keeps the stored listeners of its value-changed and end-edit events: the
// content builder sets them like the button's click, and the field's events call them with its text (or their fixed
// argument). The field is built from object text into objects, as the bundle builder builds a scene.
#include "Managed/Game/Tests/UiTestSupport.h"

#include "Managed/Game/Tests/SceneTextBuilding.h"

#include "Runtime/Bindings/Player/PlayerBindings.h"

#include <string>

namespace game_scene_tests
{
namespace
{
constexpr const char* kFieldText = R"(object field "Stored Field"
script Game.UiStoredTextProbe heard
script VelmoEngine.UI.InputField
m_Text = "first"
m_OnValueChanged = { persistentListeners = { listeners = [ { target = &heard, methodName = "Heard", mode = 0 } ] } }
m_OnEndEdit = { persistentListeners = { listeners = [ { target = &heard, methodName = "Heard", mode = 5, arguments = { stringArgument = "ended" } },
                                                      { target = &heard, methodName = "Heard", mode = 0 } ] } }
)";

class UiStoredFieldEventsTest : public GameSceneTest
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(StartUiTestRuntime());
        RegisterGUIEventInternalCalls();
    }

    // The text's objects built, the field's object woken; its managed field.
    VelmoEngine_UI_InputField* BuildField()
    {
        GameObject* field = nullptr;
        for (Object* object : BuildSceneText(kFieldText, manager, nodes, made))
            if (object->Is<GameObject>())
                field = static_cast<GameObject*>(object);
        if (field == nullptr)
            return nullptr;
        auto* wrapper = reinterpret_cast<VelmoEngine_GameObject*>(ScriptingWrapperForObject(field));
        return reinterpret_cast<VelmoEngine_UI_InputField*>(
            VelmoEngine_GameObject_GetComponent(wrapper, reinterpret_cast<System_Type*>(TypeOf("VelmoEngine.UI", "InputField")), nullptr));
    }
};

TEST_F(UiStoredFieldEventsTest, AFieldPlacedBySceneTextCallsItsStoredListenersWithItsText)
{
    VelmoEngine_UI_InputField* field = BuildField();
    ASSERT_TRUE(field != nullptr);
    EXPECT_EQ(corvan::vm::StringToUtf8(VelmoEngine_UI_InputField_get_text(field, nullptr)), "first");
    ::testing::internal::CaptureStdout();
    VelmoEngine_UI_InputField_set_text(field, corvan::vm::NewStringFromUtf8("second"), nullptr);
    VelmoEngine_UI_InputField_RaiseEndEdit(field, nullptr);
    std::fflush(stdout);
    const std::string printed = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(printed, "UI stored text heard second\nUI stored text heard ended\nUI stored text heard second\n");
}
} // namespace
} // namespace game_scene_tests
