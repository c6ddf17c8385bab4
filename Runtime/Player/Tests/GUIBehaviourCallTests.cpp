// A behaviour's GUI method run between the GUI's BeginGUI and EndGUI on real scripts of the test assembly: the
// order of the GUI's steps, an exception the GUI handles or not, and GUI processing switched off.
#include "Runtime/Scripting/Tests/ScriptBehaviourTestSupport.h"

#include <string>
#include <vector>
#include "Runtime/Player/GUIBehaviourCall.h"
#include "Runtime/Player/GUIEventManager.h"
#include "Runtime/Scripting/ScriptMethodLookupCache.h"
#include "Runtime/Scripting/ScriptingClassLookup.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingMethodCall.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

namespace
{
// Each hook that marks a step appends to this list, so one comparison checks both which steps ran
// and their order.
std::vector<std::string> s_Steps;
bool s_Off = false;
bool s_Handles = false;
int64_t s_EventType = kGuiMouseDown;

// The hooks read s_Off, s_Handles and s_EventType when they are called, so a test can change the
// GUI's answers after SetUp without installing the hooks again.
GUIPassHooks Hooks()
{
    GUIPassHooks hooks = {};
    hooks.isGUIProcessingOff = [] { return s_Off; };
    hooks.openPass = [](int32_t display, void*) { s_Steps.push_back("open " + std::to_string(display)); };
    hooks.closePass = [](int32_t display) { s_Steps.push_back("close " + std::to_string(display)); };
    hooks.currentEventType = [](int32_t) { return s_EventType; };
    // The text puts begin before layout, while CallBehaviourGUI takes layout first: a call with 5,
    // 7 is recorded as "BeginGUI 7 5" and then "EndGUI 5".
    hooks.beginGUI = [](int32_t begin, int32_t, int32_t layout) { s_Steps.push_back("BeginGUI " + std::to_string(begin) + " " + std::to_string(layout)); };
    hooks.endGUI = [](int32_t layout) { s_Steps.push_back("EndGUI " + std::to_string(layout)); };
    hooks.endGUIFromException = [](ScriptingObjectPtr) {
        s_Steps.push_back("EndGUIFromException");
        // The answer tells the caller whether the GUI dealt with the exception; false leaves it to
        // be logged.
        return s_Handles;
    };
    return hooks;
}

class GUIBehaviourCallTest : public ScriptBehaviourTest
{
protected:
    void SetUp() override
    {
        ScriptBehaviourTest::SetUp();
        owner = Node("owner");
        receiver = Attach(*owner, Script("Receiver"));
        owner->Activate();
        s_Steps.clear();
        s_Off = s_Handles = false;
        s_EventType = kGuiMouseDown;
        const GUIPassHooks hooks = Hooks();
        SetGUIPassHooks(&hooks);
        // Cleared last, so that calls made while the receiver was attached and activated don't
        // count as calls of the test.
        ScriptTrace().clear();
    }
    void TearDown() override
    {
        SetGUIPassHooks(nullptr);
        ScriptBehaviourTest::TearDown();
    }
    static ScriptingMethodPtr Method(const char* className, const char* name)
    {
        return FindScriptMethodCached(FindClassInAssembly("ScriptingTests", "ScriptingTests", className), name);
    }
    // A method that raises InvalidOperationException with its text.
    static ScriptingMethodPtr Throwing()
    {
        return ScriptingMethodCall::InClass(FindClassInAssembly("ScriptingTests", "ScriptingTests", "Calls"), "Throw").method.method;
    }
    static ScriptingObjectPtr Text(const char* text) { return reinterpret_cast<ScriptingObjectPtr>(ScriptingStringFromUtf8(text)); }

    GameObject* owner = nullptr;
    ZiviDozavadod* receiver = nullptr;
};

// The return value reports the event and not the success of the method: with a mouse-down event
// the method runs and the answer is false, with a used event it is true.
TEST_F(GUIBehaviourCallTest, TheMethodRunsBetweenBeginAndEndInsideThePass)
{
    EXPECT_FALSE(CallBehaviourGUI(2, nullptr, 5, 7, Method("Receiver", "TakeObject"), Text("argument"), *receiver));
    EXPECT_EQ(CallsOf(*receiver), Names({"TakeObject"}));
    EXPECT_EQ(s_Steps, Names({"open 2", "BeginGUI 7 5", "EndGUI 5", "close 2"}));
    s_EventType = kGuiUsed;
    EXPECT_TRUE(CallBehaviourGUI(0, nullptr, 5, 7, Method("Receiver", "Ping"), nullptr, *receiver)) << "the event was used";
}

TEST_F(GUIBehaviourCallTest, AnExceptionTheGUIDoesNotHandleIsLoggedOnceAndAnswersFalse)
{
    NonFatalExceptions nonFatal;
    ASSERT_NE(Throwing(), nullptr);
    CapturedLog log;
    // The event counts as used, which alone would give true, so the false below can only come from
    // the unhandled exception.
    s_EventType = kGuiUsed;
    EXPECT_FALSE(CallBehaviourGUI(1, nullptr, 0, 0, Throwing(), Text("gui boom"), *receiver));
    // EndGUIFromException takes the place of EndGUI, and the pass is still closed, so an exception
    // does not leave it open.
    EXPECT_EQ(s_Steps, Names({"open 1", "BeginGUI 0 0", "EndGUIFromException", "close 1"}));
    // Only entries carrying the exception's text are counted, so other log lines don't disturb the
    // test. The instance ID ties the entry to the behaviour whose method threw.
    size_t logged = 0;
    for (const CapturedLog::Entry& entry : log.entries)
        if (entry.message.find("gui boom") != std::string::npos)
        {
            ++logged;
            EXPECT_EQ(entry.instanceID, receiver->GetInstanceID());
        }
    EXPECT_EQ(logged, 1u);

    // Handled by the GUI: nothing logged, and the answer is the event's.
    s_Handles = true;
    s_Steps.clear();
    CapturedLog quiet;
    EXPECT_TRUE(CallBehaviourGUI(1, nullptr, 0, 0, Throwing(), Text("handled"), *receiver));
    EXPECT_EQ(s_Steps, Names({"open 1", "BeginGUI 0 0", "EndGUIFromException", "close 1"}));
    for (const CapturedLog::Entry& entry : quiet.entries)
        EXPECT_EQ(entry.message.find("handled"), std::string::npos) << entry.message;
}

TEST_F(GUIBehaviourCallTest, WithGUIProcessingOffOrNoGUIModuleNothingRuns)
{
    s_Off = true;
    EXPECT_FALSE(CallBehaviourGUI(0, nullptr, 0, 0, Method("Receiver", "Ping"), nullptr, *receiver));
    // Without hooks there is nothing to ask whether the GUI is off, so this is a case of its own.
    // The empty s_Steps at the end shows that the first call did not even open a pass.
    SetGUIPassHooks(nullptr);
    EXPECT_FALSE(CallBehaviourGUI(0, nullptr, 0, 0, Method("Receiver", "Ping"), nullptr, *receiver));
    EXPECT_TRUE(CallsOf(*receiver).empty());
    EXPECT_TRUE(s_Steps.empty());
}
}
