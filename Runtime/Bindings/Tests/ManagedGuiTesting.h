// A managed-runtime test over the GUI state of the displays: the GUI's bindings installed, the display states made,
// and display 0's master event made current, as the dispatcher does before an OnGUI call.
#pragma once
#include "Runtime/Scripting/Tests/ScriptingTestRuntime.h"

#include "VelmoEngine.gen.h"

#include "Runtime/IMGUI/Bindings/IMGUIBindings.h"
#include "Runtime/IMGUI/GUIState.h"

class ManagedGuiTest : public ScriptingRuntimeTest
{
protected:
    void SetUp() override
    {
        static const bool installed = InstallIMGUIBindings();
        ASSERT_TRUE(installed);
        ScriptingRuntimeTest::SetUp();
        CreateGuiStates();
        VelmoEngine_Event_Internal_MakeMasterEventCurrent(0, nullptr);
    }
    void TearDown() override
    {
        DestroyGuiStates();
        ScriptingRuntimeTest::TearDown();
    }
};
