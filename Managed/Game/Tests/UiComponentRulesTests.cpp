// The UI package's components on the engine's add path (GameObject.AddComponent): what a class requires is added with
// it, and a class that stands once per object refuses another of its kind with the engine's message.
#include "Managed/Game/Tests/UiTestSupport.h"

#include "Runtime/BaseClasses/Transform/RectTransform.h"
#include "Runtime/Scripting/ManagedAttributeManager.h"

#include <algorithm>
#include <string>
#include <vector>

namespace game_scene_tests
{
namespace
{
class UiComponentRulesTest : public GameSceneTest
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(StartUiTestRuntime()); }
    // The player makes the attribute manager at start-up; the engine asks it when adding scripts.
    void SetUp() override
    {
        GameSceneTest::SetUp();
        CreateManagedAttributeManager();
    }
    void TearDown() override
    {
        GameSceneTest::TearDown();
        DestroyManagedAttributeManager();
    }

    // Adds the class as a script would; false when the engine refused it.
    bool Add(GameObject& go, const char* namespaze, const char* name)
    {
        Script(namespaze, name);
        auto* type = reinterpret_cast<System_Type*>(TypeOf(namespaze, name));
        auto* wrapper = reinterpret_cast<VelmoEngine_GameObject*>(ScriptingWrapperForObject(&go));
        return VelmoEngine_GameObject_AddComponent(wrapper, type, nullptr) != nullptr;
    }
    bool AddUI(GameObject& go, const char* name) { return Add(go, "VelmoEngine.UI", name); }
    // The object's components by class: a native one by its class, a script by its managed class.
    static std::vector<std::string> ClassesOn(const GameObject& go)
    {
        std::vector<std::string> names;
        for (size_t i = 0; i < go.GetComponentCount(); ++i)
        {
            Velmo::Component* component = go.GetComponentAtIndex(i);
            if (component == nullptr)
                continue;
            if (component->Is<ZiviDozavadod>())
            {
                const auto* klass = static_cast<const VmClassRecord*>(static_cast<ZiviDozavadod*>(component)->ScriptClass());
                names.push_back(klass != nullptr ? klass->name : "?");
            }
            else
                names.push_back(component->GetTypeRecord()->className);
        }
        return names;
    }
    static bool Holds(const std::vector<std::string>& names, const char* name)
    {
        return std::find(names.begin(), names.end(), name) != names.end();
    }
};
}  // namespace

TEST_F(UiComponentRulesTest, AddingAComponentAddsWhatItRequires)
{
    struct Case
    {
        const char* added;
        const char* required;
    };
    const Case cases[] = {
        {"ImageGraphic", "CanvasRenderer"},
        {"CanvasScaler", "Canvas"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.added);
        GameObject* go = Rect(c.added)->GetGameObject();
        go->Activate();
        ASSERT_TRUE(AddUI(*go, c.added));
        const std::vector<std::string> names = ClassesOn(*go);
        EXPECT_TRUE(Holds(names, c.required));
        EXPECT_TRUE(Holds(names, c.added));
        // The requirement came first: it was there when the added component woke.
        EXPECT_LT(std::find(names.begin(), names.end(), c.required) - names.begin(),
                  std::find(names.begin(), names.end(), c.added) - names.begin());
        // A present requirement is not added again.
        EXPECT_EQ(std::count(names.begin(), names.end(), "RectTransform"), 1);
    }
}

TEST_F(UiComponentRulesTest, AClassThatStandsOncePerObjectRefusesAnotherOfItsKind)
{
    struct Case
    {
        const char* present;
        const char* added;
        const char* text;
    };
    // The found component's own class carries the rule: one line; a class derived from the one that does: two.
    const Case cases[] = {
        {"Mask", "Mask", "Can't add 'Mask' to Mask because a 'Mask' is already added to the game object!"},
        {"RectMask2D", "RectMask2D", "Can't add 'RectMask2D' to RectMask2D because a 'RectMask2D' is already added to the game object!"},
        {"ScrollRect", "ScrollRect", "Can't add 'ScrollRect' to ScrollRect because a 'ScrollRect' is already added to the game object!"},
        {"AspectRatioFitter", "AspectRatioFitter",
         "Can't add 'AspectRatioFitter' to AspectRatioFitter because a 'AspectRatioFitter' is already added to the game object!"},
        {"HorizontalLayoutGroup", "VerticalLayoutGroup",
         "Can't add 'VerticalLayoutGroup' to HorizontalLayoutGroup because a 'HorizontalLayoutGroup' is already added to the game object!\n"
         "A GameObject can only contain one 'LayoutGroupBase' component."},
        {"ImageGraphic", "Text",
         "Can't add 'Text' to ImageGraphic because a 'ImageGraphic' is already added to the game object!\n"
         "A GameObject can only contain one 'Graphic' component."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.added);
        GameObject* go = Rect(c.present)->GetGameObject();
        go->Activate();
        ASSERT_TRUE(AddUI(*go, c.present));
        const std::vector<std::string> before = ClassesOn(*go);
        CapturedLog log;
        EXPECT_FALSE(AddUI(*go, c.added));
        EXPECT_EQ(ClassesOn(*go), before);
        EXPECT_NE(FindLogged(log, c.text), nullptr);
    }
}

TEST_F(UiComponentRulesTest, ControlsThatStandTwiceOnAnObjectAreAdded)
{
    // Selectables carry no once-per-object rule: a second one joins the first.
    GameObject* go = Rect("Buttons")->GetGameObject();
    go->Activate();
    ASSERT_TRUE(AddUI(*go, "Toggle"));
    EXPECT_TRUE(AddUI(*go, "Toggle"));
    const std::vector<std::string> names = ClassesOn(*go);
    EXPECT_EQ(std::count(names.begin(), names.end(), "Toggle"), 2);
}
}  // namespace game_scene_tests
