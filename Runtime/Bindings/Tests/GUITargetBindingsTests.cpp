// The displays a behaviour's class draws its OnGUI on: the mask of the GUITargetAttribute on its instance OnGUI, every
// display (-1) without one, and display 0 for no class; the GUI module asks through the same entry point.
#include "Runtime/Scripting/Tests/ScriptingTestRuntime.h"

#include "Runtime/IMGUI/Bindings/IMGUIBindings.h"
#include "Runtime/Scripting/ScriptingClassLookup.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

#include <string>

namespace
{
const bool kGUITargetBindingsIMGUIBindingsInstalled = InstallIMGUIBindings();

class GUITargetBindingsTest : public ScriptingRuntimeTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(kGUITargetBindingsIMGUIBindingsInstalled);
        ScriptingRuntimeTest::SetUp();
    }
    static ScriptingClassPtr Fixture(const char* className)
    {
        const AssemblyRecord* assembly = EmbedApiFindAssembly(EmbedApiDomainGet(), "BindingsTests");
        ScriptingClassPtr klass = assembly != nullptr ? ScriptingClassFromName(EmbedApiAssemblyGetImage(assembly), "BindingsTests", className) : nullptr;
        EXPECT_NE(klass, nullptr) << className;
        return klass;
    }
};

TEST_F(GUITargetBindingsTest, TheMaskComesFromTheAttributeOnTheInstanceOnGUI)
{
    const struct
    {
        const char* className;
        int32_t mask;
    } cases[] = {
        {"GUIOnSecondDisplay", 2},          // a private OnGUI is found
        {"GUIOnFirstAndThirdDisplays", 5},  // two displays
        {"GUIOnEveryDisplay", -1},          // the attribute without displays
        {"GUIUnmarked", -1},                // no attribute: every display
        {"GUIStaticOnly", -1},              // a static OnGUI is not the behaviour's
        {"GUIWindowFixtures", -1},          // no OnGUI at all
    };
    for (const auto& c : cases)
        EXPECT_EQ(ManagedGUITargetDisplays(Fixture(c.className)), c.mask) << c.className;
    EXPECT_EQ(ManagedGUITargetDisplays(nullptr), 1) << "no class: display 0";
}
} // namespace
