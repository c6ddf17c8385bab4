// A light in scene text: the content builder makes the component with the settings the text gives, scripts read them
// through the managed Light, and a value out of its range fails the build naming the field.
#include "Managed/Game/Tests/SceneTextBuilding.h"
#include "Managed/Game/Tests/UiTestSupport.h"

#include "Runtime/Lighting/Bindings/LightBindings.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Scripting/ScriptingObjectBinding.h"
#include "VelmoEngine.gen.h"

#include <string>

namespace game_scene_tests
{
namespace
{
// Before the runtime starts: the light's calls come from a registrar the start runs.
const bool kLightBindingsInstalled = InstallLightBindings();

// The tests feed scene text to the content builder and look at what comes out. The first builds a
// whole light and reads it twice, natively through GetSettings and as a script would through the
// managed getters, so a setting lost on either side shows. The second drives the parser and the
// builder by hand, since BuildSceneText expects success and these builds must fail.
class SceneLightTest : public GameSceneTest
{
protected:
    // Started once for the suite, as both tests share the running runtime.
    static void SetUpTestSuite() { ASSERT_TRUE(StartUiTestRuntime()); }
};

TEST_F(SceneLightTest, ALightInSceneTextCarriesItsSettingsToScripts)
{
    // Stops here if the registration failed, before a managed getter is called.
    ASSERT_TRUE(kLightBindingsInstalled);
    const std::string source = "object lamp \"Lamp\"\ncomponent Light\ntype = 0\ncolor = (1, 0.5, 0.25, 1)\nintensity = 2.5\nrange = 12\n"
                               "spotAngle = 60\nshadows = 1\nshadowStrength = 0.75\ncullingMask = 255\n";
    Light* light = nullptr;
    // The builder returns the game object and its component in one list, so the light is picked
    // out by type.
    for (Object* object : BuildSceneText(source, manager, nodes, made))
        if (object->Is<Light>())
            light = static_cast<Light*>(object);
    ASSERT_NE(light, nullptr);
    const LightSettings& s = light->GetSettings();
    EXPECT_EQ(s.type, 0);
    // Halves and quarters are exact in binary, so the parsed values can be compared for equality
    // with no tolerance.
    EXPECT_EQ(s.color.g, 0.5f);
    EXPECT_EQ(s.range, 12.0f);
    EXPECT_EQ(s.spotAngle, 60.0f);
    EXPECT_EQ(s.shadows.m_Type, 1);
    EXPECT_EQ(s.cullingMask, 255u);
    // The wrapper is the object a script would hold. Its getters take the path through the
    // installed bindings, which the native checks above do not touch.
    auto* managed = reinterpret_cast<VelmoEngine_Light*>(ScriptingWrapperForObject(light));
    EXPECT_EQ(VelmoEngine_Light_get_intensity(managed, nullptr), 2.5f);
    EXPECT_EQ(VelmoEngine_Light_get_shadowStrength(managed, nullptr), 0.75f);
    EXPECT_EQ(VelmoEngine_Light_get_color(managed, nullptr).b, 0.25f);
}

TEST_F(SceneLightTest, ALightSettingOutOfItsRangeFailsTheBuildNamingIt)
{
    struct Case
    {
        const char* field;
        const char* error;
    };
    // Each text breaks one rule: a number above or below its range, a whole number past the last
    // choice, a negative mask, and a field name the component does not have.
    const Case cases[] = {
        {"intensity = 9", "intensity needs a number from 0 to 8"},
        {"spotAngle = 0", "spotAngle needs a number from 1 to 179"},
        {"shadowStrength = 1.5", "shadowStrength needs a number from 0 to 1"},
        {"type = 4", "type needs a whole number from 0 to 3"},
        {"cullingMask = -1", "cullingMask needs a whole number from 0 to 4294967295"},
        {"colour = (1, 1, 1, 1)", "a Light has no field 'colour'"},
    };
    for (const Case& c : cases)
    {
        ObjectText text;
        std::string error;
        ASSERT_TRUE(ParseObjectText(std::string("object lamp \"Lamp\"\ncomponent Light\n") + c.field + "\n", "Lamp.scene", text, error)) << error;
        BuildSetWriter writer;
        dynamic_array<Object*> built(kMemTempAlloc);
        ContentObjects objects;
        ObjectTreeTarget target{writer, "level1", nullptr, built, objects};
        EXPECT_FALSE(BuildObjectTree(text, "Lamp.scene", "Scenes/Lamp", target, error)) << c.field;
        EXPECT_EQ(error, std::string("Lamp.scene:3: ") + c.error) << c.field;
        // A failed build can still leave game objects behind. Their ids go to the fixture's list
        // so that they are cleaned up with the rest.
        for (Object* object : built)
            if (auto* go = dynamic_cast<GameObject*>(object))
                nodes.push_back(go->GetInstanceID());
    }
}
} // namespace
} // namespace game_scene_tests
