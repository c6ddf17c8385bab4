// The toggle's, slider's and scrollbar's value events carry stored listeners set from scene text: a control whose
// event calls another control's setter with the event's own value (mode 0), built by the content builder as a scene
// is, passes each change on; a listener whose method takes another kind of value is skipped.
#include "Managed/Game/Tests/SceneTextBuilding.h"
#include "Managed/Game/Tests/UiTestSupport.h"

#include "Runtime/Scripting/ZiviDozavadod.h"

#include <functional>
#include <map>
#include <string>

namespace game_scene_tests
{
namespace
{
class UiStoredValueEventsTest : public GameSceneTest
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(StartUiTestRuntime()); }

    // The text's controls by their objects' names.
    std::map<std::string, CorvanObject*> Build(const std::string& source)
    {
        std::map<std::string, CorvanObject*> controls;
        for (Object* object : BuildSceneText(source, manager, nodes, made))
            if (auto* behaviour = dynamic_cast<ZiviDozavadod*>(object); behaviour != nullptr && behaviour->GetGameObject() != nullptr)
                controls[behaviour->GetGameObject()->GetObjectName()] = behaviour->Instance();
        return controls;
    }
};

TEST_F(UiStoredValueEventsTest, AControlsStoredListenerPassesItsValueToAnotherControl)
{
    struct Case
    {
        const char* className;
        const char* wrongMethod;  // a setter of another kind of value on the same target: never called
        std::function<void(CorvanObject*)> change;
        std::function<bool(CorvanObject*, CorvanObject*)> passedOn;
    };
    auto toggle = [](CorvanObject* control) { return reinterpret_cast<VelmoEngine_UI_Toggle*>(control); };
    auto slider = [](CorvanObject* control) { return reinterpret_cast<VelmoEngine_UI_Slider*>(control); };
    auto bar = [](CorvanObject* control) { return reinterpret_cast<VelmoEngine_UI_Scrollbar*>(control); };
    const Case cases[] = {
        {"Toggle", "set_group",
         [&](CorvanObject* c) { VelmoEngine_UI_Toggle_set_isOn(toggle(c), !toggle(c)->m_IsOn, nullptr); },
         [&](CorvanObject* source, CorvanObject* copy) { return toggle(copy)->m_IsOn == toggle(source)->m_IsOn; }},
        {"Slider", "set_interactable",
         [&](CorvanObject* c) { VelmoEngine_UI_Slider_set_value(slider(c), 0.25f, nullptr); },
         [&](CorvanObject*, CorvanObject* copy) { return VelmoEngine_UI_Slider_get_value(slider(copy), nullptr) == 0.25f; }},
        {"Scrollbar", "set_interactable",
         [&](CorvanObject* c) { VelmoEngine_UI_Scrollbar_set_value(bar(c), 0.75f, nullptr); },
         [&](CorvanObject*, CorvanObject* copy) { return VelmoEngine_UI_Scrollbar_get_value(bar(copy), nullptr) == 0.75f; }},
    };
    for (const Case& c : cases)
    {
        const std::string name = c.className;
        const std::string source = "object source \"Source\"\nscript VelmoEngine.UI." + name +
                                   "\nm_OnValueChanged = { persistentListeners = { listeners = [ "
                                   "{ target = &follower, methodName = \"" + std::string(name == "Toggle" ? "set_isOn" : "set_value") +
                                   "\", mode = 0 }, { target = &follower, methodName = \"" + c.wrongMethod +
                                   "\", mode = 0 } ] } }\n\nobject other \"Follower\"\nscript VelmoEngine.UI." + name + " follower\n";
        std::map<std::string, CorvanObject*> controls = Build(source);
        ASSERT_NE(controls["Source"], nullptr) << name;
        ASSERT_NE(controls["Follower"], nullptr) << name;
        const bool interactable = reinterpret_cast<VelmoEngine_UI_Selectable*>(controls["Follower"])->m_Interactable;
        c.change(controls["Source"]);
        EXPECT_TRUE(c.passedOn(controls["Source"], controls["Follower"])) << name;
        EXPECT_EQ(reinterpret_cast<VelmoEngine_UI_Selectable*>(controls["Follower"])->m_Interactable, interactable) << name;
        c.change(controls["Source"]);
        EXPECT_TRUE(c.passedOn(controls["Source"], controls["Follower"])) << name << ", second change";
    }
}
} // namespace
} // namespace game_scene_tests
